// swfrender as a user runs it: the picture it writes, the frame and facts it
// prints, its options, and clear failures for what it cannot read.
#include "tests/support/Process.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace show::swf {
namespace {

using writer::Bytes;

// 200x100 on blue, a yellow square from (20,20) to (60,60); five frames, the
// square moving 10 px right each frame; the fourth frame stops.
Bytes MovingSquare()
{
    writer::SwfWriter movie(8, {0, 4000, 0, 2000}, 12);
    movie.SetBackgroundColor({0, 0, 255, 255});
    writer::ShapeBuilder square;
    FillStyle yellow;
    yellow.color = {255, 255, 0, 255};
    square.Rectangle({400, 1200, 400, 1200}, square.AddFill(yellow));
    movie.DefineShape(1, 3, square, {400, 1200, 400, 1200});
    for (int frame = 0; frame < 5; ++frame) {
        PlaceObject place;
        place.depth = 1;
        place.move = frame > 0;
        if (frame == 0) place.characterId = 1;
        place.matrix = Matrix{1, 0, 0, 1, frame * 200.0, 0};
        movie.PlaceObject2(place);
        if (frame == 3) movie.DoAction(writer::ActionBytes().Stop().Finish());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Zws, 5);
}

class SwfRenderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Movie = Folder.filePath("movie.swf").toStdString();
        const Bytes bytes = MovingSquare();
        std::ofstream(Movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Png = Folder.filePath("out.png").toStdString();
    }
    show::test::TRunResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), SWFRENDER_PATH);
        return show::test::RunToEnd(args);
    }
    QTemporaryDir Folder;
    std::string Movie, Png;
};

TEST_F(SwfRenderTool, WritesTheStageAfterTheFramesRun)
{
    struct Case { std::vector<std::string> options; int frame; QSize size; QPoint square, background; } cases[] = {
        {{}, 0, {200, 100}, {40, 40}, {150, 40}},
        {{"--frames", "3"}, 2, {200, 100}, {60, 40}, {30, 40}},
        {{"--frames", "9"}, 3, {200, 100}, {70, 40}, {40, 40}},  // stopped on the fourth frame
        {{"--size", "400x400"}, 0, {400, 400}, {80, 180}, {200, 50}},  // shown whole: 2x, centred vertically
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{Movie, Png};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const show::test::TRunResult result = Run(args);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_NE(result.Out.find("frame: " + std::to_string(c.frame) + "\n"), std::string::npos) << result.Out;
        EXPECT_NE(result.Out.find("ZWS"), std::string::npos) << result.Out;
        EXPECT_NE(result.Out.find("stage: 200x100 px"), std::string::npos) << result.Out;
        const QImage image(QString::fromStdString(Png));
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(c.square) & 0xFFFFFF, 0xFFFF00u) << c.square.x() << "," << c.square.y();
        EXPECT_EQ(image.pixel(c.background) & 0xFFFFFF, 0x0000FFu);
    }
}

// With --trace, standard output holds the lines the scripts trace and nothing
// else; the facts go to standard error and a picture only when named.
TEST_F(SwfRenderTool, TracePrintsWhatTheScriptsTraceAndNothingElse)
{
    const auto push = [](const std::string& text) {
        Bytes payload{0};  // a string
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
        return payload;
    };
    writer::SwfWriter movie(6, {0, 4000, 0, 2000}, 12);
    for (const char* line : {"first frame", "second frame", "third frame"}) {
        movie.DoAction(writer::ActionBytes().Op(0x96, push(line)).Op(0x26).Op(0x96, Bytes{3}).Op(0x26).Finish());
        movie.ShowFrame();
    }
    const Bytes bytes = movie.Finish(writer::Signature::Fws);
    const std::string traced = Folder.filePath("traced.swf").toStdString();
    std::ofstream(traced, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const show::test::TRunResult result = Run({traced, "--trace", "--frames", "2"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "first frame\nundefined\nsecond frame\nundefined\n") << "undefined traces as its name in any version";
    EXPECT_NE(result.Err.find("frame: 1\n"), std::string::npos) << result.Err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Png)));

    const show::test::TRunResult withPicture = Run({traced, Png, "--trace"});
    ASSERT_EQ(withPicture.ExitCode, 0) << withPicture.Err;
    EXPECT_EQ(withPicture.Out, "first frame\nundefined\n");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Png)));
}

// --audio: the sound of the frames run, one frame period of it a frame, as a
// 44.1 kHz 16-bit stereo WAV file; a sound the second frame starts is heard
// from that frame's period on, for its length.
TEST_F(SwfRenderTool, AudioWritesTheSoundOfTheFramesRun)
{
    writer::SwfWriter movie(8, {0, 4000, 0, 2000}, 10);
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::PcmLittle;
    format.RateHz = 22050;  // heard at 44.1 kHz: twice as many frames
    format.Stereo = false;
    Bytes samples;
    for (int i = 0; i < 1000; ++i) {  // 10000 each
        samples.push_back(0x10);
        samples.push_back(0x27);
    }
    movie.DefineSound(1, format, 1000, samples);
    movie.ShowFrame().StartSound(1).ShowFrame().ShowFrame();
    const std::string path = Folder.filePath("sound.swf").toStdString();
    const Bytes bytes = movie.Finish();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string wav = Folder.filePath("sound.wav").toStdString();

    const auto result = Run({path, "--frames", "3", "--audio", wav});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::ifstream in(wav, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 44u + 3 * 4410 * 4) << "three frame periods at 10 frames a second";
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    std::vector<int16_t> left;
    for (size_t at = 44; at + 3 < file.size(); at += 4) left.push_back(static_cast<int16_t>(file[at] | file[at + 1] << 8));
    const auto heard = [&](size_t from, size_t to) {
        return static_cast<size_t>(std::count_if(left.begin() + static_cast<long>(from), left.begin() + static_cast<long>(to),
                                                 [](int16_t s) { return std::abs(s) > 5000; }));
    };
    EXPECT_EQ(heard(0, 4410), 0u) << "the first frame is silent";
    EXPECT_NEAR(static_cast<double>(heard(4410, 4410 * 3)), 2000, 8) << "1000 samples at 22.05 kHz from the second frame";
    EXPECT_GT(heard(4410, 4420), 5u) << "from the start of the second frame's period";
}

TEST_F(SwfRenderTool, SaysWhatItCannotReadOrUse)
{
    const std::string text = Folder.filePath("text.swf").toStdString();
    std::ofstream(text) << "plain words";
    struct Case { std::vector<std::string> args; int status; std::string says; } cases[] = {
        {{Folder.filePath("missing.swf").toStdString(), Png}, 1, "No such file"},
        {{text, Png}, 1, "not a SWF"},
        {{Folder.path().toStdString(), Png}, 1, "not a regular file"},
        {{Movie, Folder.filePath("no/such/folder/out.png").toStdString()}, 1, "cannot write"},
        {{Movie}, 2, "usage"},
        {{Movie, Png, "--frames", "0"}, 2, "--frames"},
        {{Movie, Png, "--size", "12"}, 2, "--size"},
        {{Movie, Png, "--colour"}, 2, "unknown option"},
    };
    for (const auto& c : cases) {
        const show::test::TRunResult result = Run(c.args);
        EXPECT_EQ(result.ExitCode, c.status) << c.args[0];
        EXPECT_NE(result.Err.find(c.says), std::string::npos) << result.Err;
    }
    const show::test::TRunResult help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("usage: swfrender"), std::string::npos);
}

}  // namespace
}  // namespace show::swf
