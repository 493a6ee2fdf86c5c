// A movie's sound through Player::RenderSound, one frame period pulled after
// each frame as a tool without an output does: an event sound starting at its
// frame for its length, a looped sound following its envelope, a button's
// sound at the frame it is pressed, a timeline's stream keeping with the
// frames and stopping with the clip, and the frames the picture owes a
// stream the output has heard ahead. Fixtures are written with the SWF writer.
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "swf/Player.h"
#include "swf/sound/FrameSoundClock.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace show::swf {
namespace {

using writer::Bytes;
using writer::SwfWriter;

constexpr double FrameRate = 10;  // 4410 output frames a period
constexpr size_t Period = 4410;

sound::TSoundFormat PcmMono()
{
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::PcmLittle;
    format.RateHz = 44100;
    format.Is16Bit = true;
    format.Stereo = false;
    return format;
}

Bytes Constant(size_t samples, int16_t value)
{
    Bytes bytes;
    for (size_t i = 0; i < samples; ++i) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return bytes;
}

std::unique_ptr<Player> Play(const Bytes& swf)
{
    return std::make_unique<Player>(std::make_shared<const Movie>(test::ParseOk(swf)));
}

// Each frame's sound (left channel), `frames` frames; `between` runs after each frame's advance.
std::vector<std::vector<int16_t>> HearFrames(Player& player, size_t frames,
                                             const std::function<void(size_t frame)>& between = {})
{
    sound::TFrameSoundClock clock(player.GetMovie().header.frameRate);
    std::vector<std::vector<int16_t>> heard;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) player.Advance();
        if (between) between(frame);
        std::vector<int16_t> stereo(clock.NextPeriod() * 2, 1);
        player.RenderSound(stereo);
        std::vector<int16_t> left;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            EXPECT_EQ(stereo[i], stereo[i + 1]) << "a mono sound is heard alike on both sides";
            left.push_back(stereo[i]);
        }
        heard.push_back(std::move(left));
    }
    return heard;
}

size_t Heard(const std::vector<int16_t>& samples)
{
    return static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
}

TEST(MovieSound, EventSoundStartsAtItsFrameForItsLength)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.DefineSound(1, PcmMono(), 6615, Constant(6615, 10000));
    movie.ShowFrame().StartSound(1).ShowFrame().ShowFrame().ShowFrame();
    const auto player = Play(movie.Finish());
    EXPECT_TRUE(player->HasSound());
    const auto heard = HearFrames(*player, 4);
    EXPECT_EQ(Heard(heard[0]), 0u) << "nothing before the frame that starts it";
    EXPECT_EQ(Heard(heard[1]), Period) << "from the start of its frame's period";
    EXPECT_EQ(heard[1][0], 10000);
    EXPECT_EQ(Heard(heard[2]), 6615 - Period) << "then the rest of its length";
    EXPECT_EQ(heard[2][6615 - Period - 1], 10000);
    EXPECT_EQ(Heard(heard[3]), 0u);
}

// A frame's start of a sound already playing: again (two voices), not again
// (SyncNoMultiple), by its exported class name (StartSound2), or its stop (SyncStop).
TEST(MovieSound, StartSoundOptionsSayWhetherItStartsAgainOrStops)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.DefineSound(1, PcmMono(), Period * 6, Constant(Period * 6, 5000));
    movie.ExportAssets({{1, "tone"}});
    SoundInfo once;
    once.syncNoMultiple = true;
    SoundInfo stop;
    stop.syncStop = true;
    writer::BitWriter byName;
    byName.String("tone");
    writer::WriteSoundInfo(byName, {});
    movie.StartSound(1).ShowFrame();
    movie.StartSound(1, once).ShowFrame();
    movie.Tag(89, byName.Data()).ShowFrame();
    movie.StartSound(1).ShowFrame();
    movie.StartSound(1, stop).ShowFrame().ShowFrame();
    const auto heard = HearFrames(*Play(movie.Finish()), 6);
    const int16_t expected[] = {5000, 5000, 10000, 15000, 0, 0};
    for (size_t frame = 0; frame < 6; ++frame)
        EXPECT_EQ(heard[frame][Period / 2], expected[frame]) << "frame " << frame;
}

TEST(MovieSound, LoopedSoundFollowsItsEnvelope)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.DefineSound(1, PcmMono(), 4410, Constant(4410, 20000));
    SoundInfo info;
    info.loops = 3;
    info.envelope = {{0, 0, 0}, {13230, 32768, 32768}};  // up from silence over the three loops
    movie.StartSound(1, info).ShowFrame().ShowFrame().ShowFrame().ShowFrame();
    const auto heard = HearFrames(*Play(movie.Finish()), 4);
    for (const size_t at : {size_t{1000}, size_t{2205}, size_t{6615}, size_t{11025}, size_t{13000}}) {
        const double expected = 20000.0 * static_cast<double>(at) / 13230;
        EXPECT_NEAR(heard[at / Period][at % Period], expected, 60) << "at output frame " << at;
    }
    EXPECT_EQ(Heard(heard[3]), 0u) << "three loops of one period";
}

TEST(MovieSound, ButtonSoundIsHeardAtTheFrameItIsPressed)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    writer::ShapeBuilder square;
    FillStyle red;
    red.color = {255, 0, 0, 255};
    square.Rectangle({0, 2000, 0, 2000}, square.AddFill(red));
    movie.DefineShape(1, 3, square, {0, 2000, 0, 2000});
    movie.DefineSound(3, PcmMono(), 4410, Constant(4410, 7000));
    ButtonRecord record;
    record.states = ButtonUp | ButtonOver | ButtonDown | ButtonHit;
    record.characterId = 1;
    record.depth = 1;
    movie.DefineButton2(2, {record}, {});
    ButtonSounds sounds;
    sounds[2].soundId = 3;  // over to down
    movie.DefineButtonSound(2, sounds);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 2;
    movie.PlaceObject2(place);
    for (int frame = 0; frame < 5; ++frame) movie.ShowFrame();
    const auto player = Play(movie.Finish());
    const auto heard = HearFrames(*player, 5, [&](size_t frame) {
        if (frame == 1) player->MouseMove({1000, 1000});  // over: no sound for that change
        if (frame == 3) player->MouseDown();
    });
    for (size_t frame = 0; frame < 3; ++frame) EXPECT_EQ(Heard(heard[frame]), 0u) << "frame " << frame;
    EXPECT_EQ(Heard(heard[3]), Period) << "pressed after frame 3's advance: heard in its period";
    EXPECT_EQ(heard[3][0], 7000);
    EXPECT_EQ(Heard(heard[4]), 0u);
}

// Frames each with its own block of the stream: frame f sounds (f + 1) * 1000
// for a period (the last one for two, so that it is still heard after its frame).
SwfWriter StreamMovie(uint16_t frames, const writer::Bytes& lastFrameActions = {})
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.SoundStreamHead(PcmMono(), Period);
    for (uint16_t frame = 0; frame < frames; ++frame) {
        const size_t length = frame + 1 == frames ? 2 * Period : Period;
        movie.SoundStreamBlock(Constant(length, static_cast<int16_t>((frame + 1) * 1000)));
        if (frame + 1 == frames && !lastFrameActions.empty()) movie.DoAction(lastFrameActions);
        movie.ShowFrame();
    }
    return movie;
}

TEST(MovieSound, StreamKeepsWithTheTimelineAndStopsWithTheClip)
{
    // The fourth frame stops the timeline.
    const auto player = Play(StreamMovie(4, writer::ActionBytes().Stop().Finish()).Finish());
    EXPECT_TRUE(player->HasSound());
    const auto heard = HearFrames(*player, 6);
    for (size_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(Heard(heard[frame]), Period) << "frame " << frame;
        EXPECT_EQ(heard[frame][0], static_cast<int16_t>((frame + 1) * 1000)) << "frame " << frame << " plays its own block";
    }
    EXPECT_EQ(Heard(heard[4]), 0u) << "the stopped timeline's stream stops, the rest of its block unheard";
    EXPECT_EQ(Heard(heard[5]), 0u);

    // Going to a frame starts the stream again at that frame's block.
    player->GotoFrame(1);
    player->Play();
    std::vector<int16_t> stereo(Period * 2);
    player->RenderSound(stereo);
    EXPECT_EQ(stereo[0], 2000);
    EXPECT_EQ(stereo[Period * 2 - 2], 2000);
}

// A sprite's own stream plays while the sprite is there and goes with it.
TEST(MovieSound, SpriteStreamEndsWhenTheSpriteIsRemoved)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    writer::TagWriter inner(8);
    inner.SoundStreamHead(PcmMono(), Period);
    for (int frame = 0; frame < 8; ++frame) inner.SoundStreamBlock(Constant(2 * Period, 4000)).ShowFrame();
    movie.DefineSprite(5, inner);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 5;
    movie.PlaceObject2(place).ShowFrame().ShowFrame();
    movie.RemoveObject2(1).ShowFrame().ShowFrame();
    const auto player = Play(movie.Finish());
    EXPECT_TRUE(player->HasSound());
    const auto heard = HearFrames(*player, 4);
    EXPECT_EQ(Heard(heard[0]), Period);
    EXPECT_EQ(heard[1][0], 4000);
    EXPECT_EQ(Heard(heard[2]), 0u) << "removed: its stream stops, the rest of its block unheard";
    EXPECT_EQ(Heard(heard[3]), 0u);
}

TEST(MovieSound, FramesBehindSoundCountsTheFramesTheStreamIsAhead)
{
    const auto player = Play(StreamMovie(20).Finish());
    EXPECT_EQ(player->FramesBehindSound(), 0u);
    std::vector<int16_t> period(Period * 2);
    player->RenderSound(period);
    EXPECT_EQ(player->FramesBehindSound(), 0u) << "one period pulled for the frame shown";
    for (int i = 0; i < 3; ++i) player->RenderSound(period);
    EXPECT_EQ(player->FramesBehindSound(), 3u) << "the output pulled three periods more than the frames shown";
    for (int i = 0; i < 3; ++i) player->Advance();
    EXPECT_EQ(player->FramesBehindSound(), 0u) << "the host advanced the frames it owed";
    player->Advance();
    player->RenderSound(period);
    EXPECT_EQ(player->FramesBehindSound(), 0u) << "never behind while the frames keep up";

    // Without a stream there is nothing to keep up with.
    SwfWriter silent(8, {0, 4000, 0, 4000}, FrameRate);
    silent.ShowFrame().ShowFrame();
    const auto quiet = Play(silent.Finish());
    EXPECT_FALSE(quiet->HasSound());
    for (int i = 0; i < 3; ++i) quiet->RenderSound(period);
    EXPECT_EQ(quiet->FramesBehindSound(), 0u);
    EXPECT_EQ(Heard(period), 0u);
}

// Sound tags cut short or out of place, sounds of no length, a hostile loop
// count and in point: what can be read plays, the rest is skipped, nothing crashes.
TEST(MovieSound, DamagedSoundTagsPlayWhatCanBeReadAndNoMore)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.Tag(14, Bytes{1, 0, 0x3E});                        // DefineSound cut in its sample count
    movie.DefineSound(2, PcmMono(), 0, {});                   // no samples
    movie.DefineSound(3, PcmMono(), 100, Constant(100, 3000));
    movie.Tag(15, Bytes{3, 0, 0x08, 0xFF, 0, 0});             // an envelope of 255 points, two bytes of them
    movie.Tag(17, Bytes{9, 0, 3, 0});                         // button sounds for no button, cut short
    movie.SoundStreamBlock(Constant(Period, 100));            // a block before any stream head
    SoundInfo hostile;
    hostile.loops = 65535;
    hostile.inPoint = 1000000;  // past the sound's end: nothing to loop
    movie.StartSound(3, hostile).StartSound(2).StartSound(77);
    SoundInfo looping;
    looping.loops = 65535;
    movie.StartSound(3, looping).ShowFrame().ShowFrame().ShowFrame().ShowFrame();
    const auto player = Play(movie.Finish());
    const auto heard = HearFrames(*player, 3);
    EXPECT_EQ(heard[0][0], 3000) << "the whole sound, looped by position";
    EXPECT_EQ(heard[2][Period - 1], 3000) << "its loops go on";
}

// A Sound started far past its end (a start offset whose frame count does not
// fit 32 bits) is silent from the first frame, not started somewhere inside.
TEST(MovieSound, StartOffsetFarPastTheEndIsSilent)
{
    SwfWriter movie(8, {0, 4000, 0, 4000}, FrameRate);
    movie.DefineSound(1, PcmMono(), Period * 3, Constant(Period * 3, 4000));
    movie.ExportAssets({{1, "tone"}});
    writer::ActionAssembler script;
    script.Push({"s", 0.0, "Sound"}).Do(writer::Op::NewObject).Do(writer::Op::SetVariable);
    script.Push({"tone", 1.0, "s"}).Do(writer::Op::GetVariable).Push({"attachSound"}).Do(writer::Op::CallMethod).Do(writer::Op::Pop);
    // 97391.6 s is 2^32 + 2264 output frames.
    script.Push({97391.6, 1.0, "s"}).Do(writer::Op::GetVariable).Push({"start"}).Do(writer::Op::CallMethod).Do(writer::Op::Pop);
    movie.DoAction(script.Bytes()).ShowFrame().ShowFrame();
    const auto player = Play(movie.Finish());
    const auto heard = HearFrames(*player, 2);
    EXPECT_EQ(Heard(heard[0]), 0u);
    EXPECT_EQ(Heard(heard[1]), 0u);
}

}  // namespace
}  // namespace show::swf
