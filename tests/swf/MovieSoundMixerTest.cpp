// The movie's mixer: silence without voices, a voice heard for its length and
// then ended, loops counted by position, an envelope shaping the loudness,
// a scope's levels moving a voice between the channels, the voice cap, and a
// stream's clock that keeps running when its blocks come late, and its blocks
// keeping their time when one before them was dropped.
#include "swf/sound/MovieSoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace show::swf::sound {
namespace {

std::shared_ptr<const TSamples> Constant(size_t frames, int16_t left, int16_t right)
{
    auto samples = std::make_shared<TSamples>();
    for (size_t i = 0; i < frames; ++i) {
        samples->push_back(left);
        samples->push_back(right);
    }
    return samples;
}

std::vector<int16_t> Render(TMovieSoundMixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2, 1234);
    mixer.Render(out);
    return out;
}

size_t HeardFrames(const std::vector<int16_t>& out)
{
    size_t heard = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) heard += out[i] != 0 || out[i + 1] != 0;
    return heard;
}

TEST(MovieSoundMixer, SilenceWithoutVoicesAndAVoiceForItsLength)
{
    TMovieSoundMixer mixer;
    const auto silent = Render(mixer, 100);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));

    TEventVoice voice;
    voice.Samples = Constant(150, 1000, -1000);
    const TVoiceId id = mixer.StartEvent(voice);
    ASSERT_NE(id, 0u);
    const auto first = Render(mixer, 100);
    EXPECT_EQ(HeardFrames(first), 100u);
    EXPECT_EQ(first[0], 1000);
    EXPECT_EQ(first[1], -1000);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.PositionOf(id), 100u);
    const auto second = Render(mixer, 100);
    EXPECT_EQ(HeardFrames(second), 50u) << "the sound's last 50 frames, then silence";
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.TakeFinished(), std::vector<TVoiceId>{id});
    EXPECT_TRUE(mixer.TakeFinished().empty());
}

TEST(MovieSoundMixer, LoopsPlayTheRangeBetweenInAndOutAgain)
{
    TMovieSoundMixer mixer;
    auto samples = std::make_shared<TSamples>();
    for (int16_t i = 0; i < 100; ++i) samples->insert(samples->end(), {static_cast<int16_t>(i + 1), 0});
    TEventVoice voice;
    voice.Samples = samples;
    voice.InPoint = 10;
    voice.OutPoint = 30;
    voice.Loops = 3;
    mixer.StartEvent(voice);
    const auto out = Render(mixer, 100);
    EXPECT_EQ(HeardFrames(out), 60u) << "three loops of 20 frames";
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[19 * 2], 30);
    EXPECT_EQ(out[20 * 2], 11) << "the second loop starts at the in point";
    EXPECT_EQ(mixer.VoiceCount(), 0u);

    // A loop count of a long sound plays by position: nothing is copied.
    TEventVoice endless;
    endless.Samples = Constant(44100, 100, 100);
    endless.Loops = 65535;
    const TVoiceId id = mixer.StartEvent(endless);
    Render(mixer, 44100 * 3 + 5);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.PositionOf(id), 5u);
}

TEST(MovieSoundMixer, EnvelopeShapesTheLoudness)
{
    TMovieSoundMixer mixer;
    TEventVoice voice;
    voice.Samples = Constant(1000, 10000, 10000);
    voice.Loops = 4;
    voice.Envelope = {{0, 0, 1}, {2000, 1, 0}, {4000, 0, 0}};
    mixer.StartEvent(voice);
    const auto out = Render(mixer, 4000);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 10000);
    EXPECT_NEAR(out[1000 * 2], 5000, 10) << "half way up";
    EXPECT_NEAR(out[1000 * 2 + 1], 5000, 10) << "half way down";
    EXPECT_NEAR(out[2000 * 2], 10000, 10);
    EXPECT_NEAR(out[3000 * 2], 5000, 10) << "the envelope runs across the loops";
    EXPECT_NEAR(out[3999 * 2], 0, 10);
}

TEST(MovieSoundMixer, ScopeLevelsApplyToTheVoicesSoundingInThem)
{
    TMovieSoundMixer mixer;
    TEventVoice voice;
    voice.Samples = Constant(1000, 8000, 4000);
    voice.Scopes = {7, 0};
    mixer.StartEvent(voice);
    mixer.SetScopeLevels(7, TSoundLevels{0.5F, 0, 0, 0.5F});
    mixer.SetScopeLevels(0, TSoundLevels{0, 1, 1, 0});  // the channels swapped
    auto out = Render(mixer, 10);
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[1], 4000);
    mixer.Stop({.Scope = 7});
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(MovieSoundMixer, VoicesAreCapped)
{
    TMovieSoundMixer mixer;
    TEventVoice voice;
    voice.Samples = Constant(10, 1, 1);
    for (size_t i = 0; i < TMovieSoundMixer::MaxVoices; ++i) EXPECT_NE(mixer.StartEvent(voice), 0u);
    EXPECT_EQ(mixer.StartEvent(voice), 0u);
    EXPECT_EQ(mixer.StartStream({}), 0u);
    mixer.StopAll();
    EXPECT_NE(mixer.StartEvent(voice), 0u);
}

TEST(MovieSoundMixer, StreamKeepsItsClockWhenABlockComesLate)
{
    TMovieSoundMixer mixer;
    const TVoiceId stream = mixer.StartStream({});
    ASSERT_NE(stream, 0u);
    const auto block = Constant(100, 500, 500);
    mixer.AppendStream(stream, *block);
    EXPECT_EQ(HeardFrames(Render(mixer, 150)), 100u);
    EXPECT_EQ(mixer.StreamClock(stream), 150u);
    // The next block covers clock 100..200: its first 50 frames are already past.
    mixer.AppendStream(stream, *block);
    EXPECT_EQ(HeardFrames(Render(mixer, 100)), 50u);
    EXPECT_EQ(mixer.StreamClock(stream), 250u);
    EXPECT_TRUE(mixer.IsPlaying(stream)) << "a stream ends only when stopped";
}

// Blocks past what a stream may keep ahead are dropped; those that come once
// there is room again still sound at their own time, not where the dropped ones were.
TEST(MovieSoundMixer, StreamBlocksAfterADroppedOneKeepTheirTime)
{
    TMovieSoundMixer mixer;
    const TVoiceId stream = mixer.StartStream({0});
    constexpr size_t Block = 44100;
    constexpr size_t Kept = TMovieSoundMixer::MaxStreamBuffered / 2 / Block;  // blocks that fit
    for (size_t i = 0; i < Kept; ++i) mixer.AppendStream(stream, *Constant(Block, 100, 100));
    mixer.AppendStream(stream, *Constant(Block, 200, 200));  // no room: dropped
    EXPECT_EQ(Render(mixer, Block)[0], 100);                 // room for one block again
    mixer.AppendStream(stream, *Constant(Block, 300, 300));
    for (size_t i = 1; i < Kept; ++i) EXPECT_EQ(Render(mixer, Block)[0], 100);
    const auto dropped = Render(mixer, Block);
    EXPECT_EQ(HeardFrames(dropped), 0u) << "the dropped block's time is silent";
    const auto after = Render(mixer, Block);
    EXPECT_TRUE(after[0] == 0 || after[0] == 300) << "never early";
}

}  // namespace
}  // namespace show::swf::sound
