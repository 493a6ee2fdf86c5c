// A Flash item's sound in the show, offscreen: the movie's voice opens on the
// show's sound output only where this instance plays music, and closes when
// the item retires.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <fstream>
#include <vector>

#include "package/ScreenSaverFile.h"
#include "player/FlashPresenter.h"
#include "swf/render/MovieView.h"
#include "tests/support/ScreenContext.h"
#include "tests/support/StreamBuilder.h"
#include "tools/swfwriter/SwfWriter.h"

namespace show {
namespace {

// Two seconds at 10 frames a second with a tone on its stream.
swf::writer::Bytes SoundingMovie()
{
    swf::writer::SwfWriter movie(8, {0, 11000, 0, 8000}, 10);
    swf::sound::TSoundFormat format;
    format.Codec = swf::sound::TSoundCodec::PcmLittle;
    format.RateHz = 44100;
    movie.SoundStreamHead(format, 4410);
    swf::writer::Bytes block;
    for (int sample = 0; sample < 4410; ++sample) block.insert(block.end(), {0x40, 0x1F});  // 8000, little-endian
    for (int frame = 0; frame < 20; ++frame) {
        movie.SoundStreamBlock(block);
        movie.ShowFrame();
    }
    return movie.Finish();
}

TEST(FlashSound, AMovieSoundsOnTheShowsOutputOnlyWhereThisInstancePlaysMusicAndStopsWhenItsItemRetires)
{
    test::TTempFolder folder;
    const std::string path = folder.File("sounding.swf");
    const swf::writer::Bytes bytes = SoundingMovie();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    TItemRecord item;
    item.Kind = 2;
    item.FileName = path;
    item.Position = LocationFullPath;
    item.Width = 550;
    item.Height = 400;
    for (const bool playsMusic : {true, false}) {
        SCOPED_TRACE(playsMusic ? "the music lock's holder" : "an instance beside it");
        test::TScreenContext context;
        context.PlaysMusic = playsMusic;
        context.SoundOutput = std::make_shared<TAudioOutput>(TAudioOutputChoice{folder.File("heard.wav")});
        TSingleFile package;
        QWidget stage;
        stage.resize(800, 600);
        stage.show();
        TFlashPresenter presenter(stage, package, context);
        presenter.BringUp();
        presenter.Play(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.FlashControl()->CurrentFrame() >= 3; }, 10000));
        EXPECT_EQ(context.SoundOutput->VoiceCount(), playsMusic ? 1U : 0U);
        EXPECT_EQ(presenter.FlashControl()->SoundFramesPlayed() > 0, playsMusic);
        presenter.Retire();
        EXPECT_EQ(context.SoundOutput->VoiceCount(), 0U) << "the retired item is silent";
    }
}

}  // namespace
}  // namespace show
