// The sound output and what it plays, without the toolkit: MIDI files told and
// checked by their bytes (lengths through tempo changes, wrappers, damage),
// what a music item is by its first bytes, mixing, and the output itself
// writing a true time line to a WAV file, playing through a real sound server
// (and going on when it goes away), or keeping time with no sound server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioFormat.h"
#include "audio/AudioMixer.h"
#include "audio/AudioOutput.h"
#include "audio/MidiFile.h"
#include "media/SongKind.h"
#include "tests/support/HeardSound.h"
#include "tests/support/SoundServer.h"
#include "tests/support/StreamBuilder.h"
#include "tools/midiwriter/MidiWriter.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

TEST(MidiFile, LengthsFollowTheTempoMapAndTheWrapper)
{
    TMidiTrack conductor;  // tempo only: 120 bpm, then twice as fast from beat 2
    // At 480 ticks a beat, tick 960 is beat 2. The first 960 ticks take 2 × 0.5 s and the next 960
    // take 2 × 0.25 s, so the melody ends at 1.5 s. The tempos sit in a track without notes, so
    // the length comes out right only if they apply to the whole file.
    conductor.Tempos = {{0, 500000}, {960, 250000}};
    TMidiTrack melody;
    melody.Notes = {{0, 960, 60}, {960, 960, 64}};
    TMidiTrack sameWithRunningStatus = melody;
    // Running status leaves out a status byte that repeats the one before it, so the bytes differ
    // while the timing must not.
    sameWithRunningStatus.RunningStatus = true;
    TMidiTrack heldToTheEnd;  // one half-second note, the end marker at two seconds
    heldToTheEnd.Notes = {{0, 480}};
    // 1920 ticks are four beats, 2.0 s at the default 120 beats a minute. The note itself is over
    // after 0.5 s, so a length taken from the last note would fail.
    heldToTheEnd.EndTick = 1920;
    const std::string tune = MidiTune(2.0);
    struct TCase {
        const char* Name;
        std::string Bytes;
        double Seconds;
        int Tracks;
    };
    const TCase cases[] = {
        {"one track at 120 bpm", tune, 2.0, 1},
        {"tempo change in another track", WriteMidi({1, 480, {conductor, melody}}), 1.5, 2},
        {"running status", WriteMidi({1, 480, {conductor, sameWithRunningStatus}}), 1.5, 2},
        {"RIFF RMID wrapper", WrapAsRmid(tune), 2.0, 1},
        {"end marker after the last note", WriteMidi({0, 480, {heldToTheEnd}}), 2.0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(LooksLikeMidi(c.Bytes));
        const TMidiCheck check = CheckMidi(c.Bytes);
        ASSERT_TRUE(check.Valid) << check.Error;
        EXPECT_NEAR(check.Seconds, c.Seconds, 1e-9);
        EXPECT_EQ(check.Tracks, c.Tracks);
        EXPECT_TRUE(check.Standard.starts_with("MThd"));
    }
    // Unwrapping must give back the tune byte for byte, with nothing of the RIFF container left
    // around it.
    EXPECT_EQ(CheckMidi(WrapAsRmid(tune)).Standard, tune) << "the wrapper's data chunk is the standard file";
}

TEST(MidiFile, DamagedFilesAndWhatTheSynthesizerRefusesAreRefusedWithTheReason)
{
    const std::string tune = MidiTune(1.0);
    // The 14 bytes are the chunk name, a four-byte length, then format, track count and division
    // in two bytes each, high byte first. Offsets 7, 9 and 11 are therefore the low bytes of
    // length, format and track count.
    const std::string header = tune.substr(0, 14);
    auto withHeaderByte = [&](std::size_t at, char value) {
        std::string changed = tune;
        changed[at] = value;
        return changed;
    };
    // In the division 0xE728 the high byte is -25 as a signed value and the low byte is 40, which
    // makes 1000 ticks a second, independent of tempo.
    TMidiTrack timeCode;  // 25 frames a second of 40 ticks
    timeCode.Notes = {{0, 1500, 67}};
    TMidiTrack oneNote;
    oneNote.Notes = {{0, 480}};
    TMidiTrack hourAndAHalf;  // 90 minutes at 120 beats a minute
    hourAndAHalf.Notes = {{0, 480}};
    // 480 ticks × 2 beats a second × 60 × 90 gives 5,184,000 ticks, or 5400 s. Only the end marker
    // lies that far out; the single note ends after half a second.
    hourAndAHalf.EndTick = 480 * 2 * 60 * 90;
    const std::vector<TMidiTrack> manyTracks(129, oneNote);
    // Puts a hand-written track body behind the tune's header, which declares one track. The chunk
    // length matches the body, so the file is sound at chunk level and the refusal has to come
    // from reading the events.
    auto withTrack = [&](const std::string& body) {
        std::string file = header;
        file += "MTrk";
        // Chunk lengths are written high byte first: a body of 3 bytes gives 00 00 00 03.
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>((body.size() >> shift) & 0xFF));
        return file + body;
    };
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Error;
    };
    // Bodies containing zero bytes are built with an explicit length, since a plain literal would
    // end at the first zero. In the event cases the leading 00 is the delta time: 40 then comes
    // with no status before it, 90 lacks its second data byte, and the meta event announces 16
    // bytes where two follow. A delta time may take four bytes at most, so a fourth byte with its
    // high bit set is already too long.
    const TCase cases[] = {
        {"cut short", tune.substr(0, tune.size() - 5), "a chunk runs past the end of the file"},
        {"header alone", header, "the MIDI file has fewer tracks than its header says"},
        {"two tracks declared, one there", withHeaderByte(11, 2), "the MIDI file has fewer tracks than its header says"},
        {"header cut", tune.substr(0, 10), "the MIDI header is missing or short"},
        {"format 7", withHeaderByte(9, 7), "the MIDI header is damaged"},
        {"header of seven bytes", withHeaderByte(7, 7), "the MIDI header is damaged"},
        {"no tracks declared", withHeaderByte(11, 0), "the MIDI header is damaged"},
        {"129 tracks", WriteMidi({1, 480, manyTracks}), "the MIDI header is damaged"},
        {"time-code division", WriteMidi({0, 0xE728, {timeCode}}), "the song keeps time code, which the synthesizer does not play"},
        {"an hour and a half", WriteMidi({0, 480, {hourAndAHalf}}), "the song claims to last longer than an hour"},
        {"data without a status", withTrack(std::string("\x00\x40\x40", 3)), "a track has data without a status"},
        {"note cut", withTrack(std::string("\x00\x90\x40", 3)), "a track has a broken channel message"},
        {"delta of five bytes", withTrack("\xFF\xFF\xFF\xFF\x7F"), "a track ends inside an event"},
        {"meta longer than the track", withTrack(std::string("\x00\xFF\x01\x10te", 6)), "a track ends inside a meta event"},
        {"system message", withTrack(std::string("\x00\xF2\x00\x00", 4)), "a track holds a system message a file may not"},
        {"RIFF without data", std::string("RIFF\x04\x00\x00\x00RMID", 12), "the RIFF file holds no whole MIDI data chunk"},
        {"text", "hello, this is no song", "not a MIDI file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMidiCheck check = CheckMidi(c.Bytes);
        EXPECT_FALSE(check.Valid);
        EXPECT_EQ(check.Error, c.Error);
    }
}

TEST(SongKind, ItemsAreToldByTheirFirstBytes)
{
    const std::string tune = MidiTune(1.0);
    struct TCase {
        const char* Name;
        std::string Head;
        TSongKind Kind;
    };
    // RIFF alone decides nothing; the form name at byte 8 separates RMID from WAVE. SAMI is
    // recognised in either case, after white space, behind a UTF-8 mark and in little-endian
    // UTF-16. What is not recognised, even HTML or an empty head, counts as Media.
    const TCase cases[] = {
        {"standard MIDI", tune, TSongKind::Midi},
        {"RIFF MIDI", WrapAsRmid(tune), TSongKind::Midi},
        {"RIFF WAVE", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), TSongKind::Media},
        {"MP3 with a tag", "ID3\x03\x00\x00\x00", TSongKind::Media},
        {"SAMI", "<SAMI>\r\n<HEAD>", TSongKind::NotSound},
        {"SAMI after blank lines, lower case", "\r\n  \t<sami>", TSongKind::NotSound},
        {"SAMI with a UTF-8 mark", "\xEF\xBB\xBF<SAMI>", TSongKind::NotSound},
        {"SAMI in UTF-16", std::string("\xFF\xFE<\0S\0A\0M\0I\0>\0", 14), TSongKind::NotSound},
        {"HTML", "<html><body>", TSongKind::Media},
        {"empty", "", TSongKind::Media},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SongKindOf(c.Head), c.Kind);
    }
}

TEST(AudioMixer, VoicesAddWithTheirGainAndTheSumIsClippedOnce)
{
    const std::vector<std::int16_t> loud = {30000, -30000, 1000, -1000};
    const std::vector<std::int16_t> other = {10000, -10000, 2000, 3};
    // The sum is 32 bits wide so that voices can go past the 16-bit range until all are added.
    // Clipping after each voice would lose the excess that a later voice of opposite sign could
    // cancel.
    std::vector<std::int32_t> sum(4, 0);
    MixVoice(sum, loud, 1);
    MixVoice(sum, other, 0.5F);
    MixVoice(sum, other, 0);
    std::vector<std::int16_t> out(4);
    ClipToSamples(sum, out);
    // 30000 + 5000 is clipped to 32767 and its negative to -32768, while 1000 + 1000 fits. In the
    // last place 3 at half gain adds 1, the fraction being dropped, so -1000 becomes -999.
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768, 2000, -999}));
    std::vector<std::int32_t> partial(4, 0);
    MixVoice(partial, std::vector<std::int16_t>{5, 6}, 1);  // a voice that ended early adds only what it gave
    EXPECT_EQ(partial, (std::vector<std::int32_t>{5, 6, 0, 0}));
}

TEST(AudioOutput, TheSwitchNamesAWavFileOrNothing)
{
    EXPECT_EQ(ParseAudioOutputSwitch("wav:/tmp/out.wav").WavPath, "/tmp/out.wav");
    // An empty path stands for no WAV file. A prefix with nothing behind it, another word and a
    // null pointer all end up there.
    EXPECT_EQ(ParseAudioOutputSwitch("wav:").WavPath, "");
    EXPECT_EQ(ParseAudioOutputSwitch("pulse").WavPath, "");
    EXPECT_EQ(ParseAudioOutputSwitch(nullptr).WavPath, "");
}

// A known signal of a fixed number of frames: sample n of the left channel
// is n % 1000 + 1 (never zero), the right channel its negative.
class TCountingSource : public TAudioSource {
public:
    explicit TCountingSource(std::size_t frames) : Frames(frames) {}
    // Returns frames, not samples: fewer than asked for when the signal runs out, then 0. The rest
    // of the buffer is left as it was. Done carries the position from call to call without a lock,
    // so calls on one source must not overlap.
    std::size_t Render(std::span<std::int16_t> out) override
    {
        // Done never passes Frames, so the subtraction cannot wrap. With room for 8 samples and 3
        // frames left, 4 frames would fit and 3 are written.
        const std::size_t count = std::min(out.size() / AudioChannels, Frames - Done);
        for (std::size_t i = 0; i < count; ++i) {
            // Counting goes on from Done, so the signal does not depend on how it is cut into
            // buffers. Frame 999 gives 1000 and frame 1000 starts again at 1; with no zero in it,
            // the voice can be told from silence.
            const auto value = static_cast<std::int16_t>((Done + i) % 1000 + 1);
            out[2 * i] = value;
            out[2 * i + 1] = static_cast<std::int16_t>(-value);
        }
        Done += count;
        return count;
    }

private:
    const std::size_t Frames;
    std::size_t Done = 0;
};

// Polls every 5 ms and returns as soon as the flag is set, so a generous limit costs time only on
// failure. The flag is atomic because the callback may set it on another thread.
bool WaitFor(const std::atomic<bool>& flag, std::chrono::milliseconds limit)
{
    for (const auto deadline = TClock::now() + limit; !flag && TClock::now() < deadline;) std::this_thread::sleep_for(5ms);
    return flag;
}

// The samples of a WAV file the output wrote, after checking its header.
std::vector<std::int16_t> ReadOutputWav(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    EXPECT_GE(bytes.size(), 44U);
    // EXPECT_GE records the failure but goes on, and ASSERT cannot be used in a function that
    // returns a value. This return keeps the header reads below inside the string.
    if (bytes.size() < 44) return {};
    auto le = [&](std::size_t at, int count) {
        std::uint32_t value = 0;
        // Goes from the last byte down, since WAV numbers are stored low byte first: 44 AC 00 00
        // gives 44100. The cast to unsigned keeps bytes above 7F from spreading their sign over
        // the value.
        for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(20, 2), 1U) << "PCM";
    EXPECT_EQ(le(22, 2), 2U) << "stereo";
    EXPECT_EQ(le(24, 4), 44100U);
    EXPECT_EQ(le(34, 2), 16U);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le(40, 4), bytes.size() - 44) << "the header counts every byte written";
    // The RIFF size leaves out its own first 8 bytes, the data size the whole 44-byte header.
    EXPECT_EQ(le(4, 4), bytes.size() - 8);
    return test::ReadWavSamples(path);
}

TEST(AudioOutput, AWavFileHoldsEachVoiceWhereItPlayedWithSilenceAround)
{
    test::TTempFolder folder;
    const std::string wav = folder.File("out.wav");
    constexpr std::size_t Frames = AudioFramesIn(300);
    // Declared outside the block so that the flags outlive the output whose callbacks write to
    // them.
    std::atomic<bool> heardEnded{false}, mutedEnded{false};
    {
        // The block ends the output's life before the file is read, so the header sizes are
        // compared with a finished file.
        TAudioOutput output({wav});
        EXPECT_EQ(output.Destination(), TAudioDestination::NotStarted) << "nothing is opened before something plays";
        output.Play(std::make_shared<TCountingSource>(Frames), [&] { heardEnded = true; });
        ASSERT_TRUE(WaitFor(heardEnded, 5s));
        EXPECT_EQ(output.Destination(), TAudioDestination::WavFile);
        output.Play(std::make_shared<TCountingSource>(Frames), [&] { mutedEnded = true; }, 0);
        ASSERT_TRUE(WaitFor(mutedEnded, 5s)) << "a silent voice is still consumed to its end";
        // This runs right after the end was reported, so a voice must be off the count before its
        // callback is called.
        EXPECT_EQ(output.VoiceCount(), 0U);
        std::this_thread::sleep_for(100ms);  // silence after it
    }
    const std::vector<std::int16_t> samples = ReadOutputWav(wav);
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    // Two samples make a frame, hence 2 * Frames. The check also keeps the indexes below in range
    // and the subtraction after them from wrapping.
    ASSERT_LT(first + 2 * Frames, samples.size()) << "the voice is in the file";
    for (std::size_t i = 0; i < Frames; ++i) {
        // Compares values by position, so a block that was dropped, repeated or swapped shows up
        // at the first wrong frame.
        ASSERT_EQ(samples[first + 2 * i], static_cast<std::int16_t>(i % 1000 + 1)) << "frame " << i << " in order";
        ASSERT_EQ(samples[first + 2 * i + 1], static_cast<std::int16_t>(-(static_cast<int>(i % 1000) + 1)));
    }
    for (std::size_t i = first + 2 * Frames; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << "silence after the voice, the muted one included, at sample " << i;
    EXPECT_GE(samples.size() - first - 2 * Frames, 2 * AudioFramesIn(300))
        << "the muted voice's time passed in silence";
}

TEST(AudioOutput, AVoiceStoppedWhilePlayingNeverReportsItsEnd)
{
    test::TTempFolder folder;
    const std::string wav = folder.File("out.wav");
    TAudioOutput output({wav});
    std::atomic<bool> stoppedEnded{false}, laterEnded{false};
    const TAudioOutput::TVoiceId voice =
        output.Play(std::make_shared<TCountingSource>(AudioFramesIn(400)), [&] { stoppedEnded = true; });
    // Stopped once it is heard, well before its end.
    for (const auto deadline = TClock::now() + 5s; TClock::now() < deadline;) {
        // Reads the file while the output is still writing it; a sample other than zero means the
        // voice has begun.
        const std::vector<std::int16_t> heard = test::ReadWavSamples(wav);
        if (std::any_of(heard.begin(), heard.end(), [](std::int16_t sample) { return sample != 0; })) break;
        std::this_thread::sleep_for(5ms);
    }
    output.Stop(voice);
    // Checked with no wait, so Stop must have removed the voice by the time it returns.
    EXPECT_EQ(output.VoiceCount(), 0U);
    // At 600 ms this voice outlasts the whole 400 ms of the first. Had the first gone on unheard,
    // its end would have been reported before this one's, so no extra waiting is needed before the
    // flag is checked.
    output.Play(std::make_shared<TCountingSource>(AudioFramesIn(600)), [&] { laterEnded = true; });
    ASSERT_TRUE(WaitFor(laterEnded, 5s)) << "the later voice, longer than the first, has ended";
    EXPECT_FALSE(stoppedEnded);
    const std::vector<std::int16_t> samples = test::ReadWavSamples(wav);
    std::size_t stoppedFrames = 0;  // the first voice's frames, from the file's start, as long as they run on
    // The run breaks at the first left sample that does not continue the count. Cut after 2205
    // frames, for example, the next value would have to be 206, and neither silence nor the later
    // voice's opening 1 matches.
    while (2 * stoppedFrames < samples.size() &&
           samples[2 * stoppedFrames] == static_cast<std::int16_t>(stoppedFrames % 1000 + 1))
        ++stoppedFrames;
    EXPECT_LT(stoppedFrames, AudioFramesIn(400)) << "the stopped voice was cut short";
}

TEST(AudioOutput, WithoutASoundServerSourcesAreConsumedInRealTime)
{
    // Set before the output exists, so it is in force when the first Play looks for somewhere to
    // send the sound.
    test::TPulseServerVariable variable(test::NoSoundServer);
    std::atomic<bool> ended{false};
    TAudioOutput output;
    const auto start = TClock::now();
    output.Play(std::make_shared<TCountingSource>(AudioFramesIn(600)), [&] { ended = true; });
    ASSERT_TRUE(WaitFor(ended, 10s));
    const auto took = TClock::now() - start;
    EXPECT_EQ(output.Destination(), TAudioDestination::Clock);
    // The 50 ms below the nominal length allow for an end reported slightly early. A source
    // drained without pacing would finish far sooner than this.
    EXPECT_GE(took, 550ms) << "0.6 s of sound takes its time to be consumed";
}

TEST(AudioOutput, ThroughARealSoundServerAVoiceIsHeardAndTheServerGoingAwayLeavesTheClock)
{
    test::TSoundServer server;
    ASSERT_TRUE(server.Running()) << "the test's PulseAudio server starts";
    test::TTempFolder folder;
    const std::string recorded = folder.File("heard.raw");
    // Recording starts before the voice does, so its beginning is not missed.
    server.Record(recorded);
    test::TPulseServerVariable variable(server.Address());
    TAudioOutput output;
    constexpr std::size_t Frames = AudioFramesIn(500);
    std::atomic<bool> ended{false};
    output.Play(std::make_shared<TCountingSource>(Frames), [&] { ended = true; });
    ASSERT_TRUE(WaitFor(ended, 5s));
    EXPECT_EQ(output.Destination(), TAudioDestination::SoundServer);
    EXPECT_EQ(server.Streams(), 1) << "one stream on the server";
    std::this_thread::sleep_for(400ms);  // the server plays what it holds, the recorder writes it
    const std::vector<std::int16_t> samples = test::ReadRawSamples(recorded);
    std::size_t voiceFrames = 0;  // frames with the voice's shape: left non-zero, right its negative
    // Silence fails the test for a positive left sample. The bound i + 1 skips a last frame of
    // which only half was written.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        voiceFrames += samples[i] > 0 && samples[i + 1] == -samples[i] ? 1 : 0;
    // Asks for 80 percent of the frames, 17640 of 22050 at 44100 Hz, which leaves room for gaps in
    // live playback. Only the shape of the frames is counted, not their order.
    EXPECT_GE(voiceFrames, Frames * 8 / 10) << "the voice reached the server's sink";

    // The server goes away while the same output lives on, so the next voice must still be
    // consumed and its end reported.
    server.Kill();
    std::atomic<bool> laterEnded{false};
    output.Play(std::make_shared<TCountingSource>(AudioFramesIn(300)), [&] { laterEnded = true; });
    ASSERT_TRUE(WaitFor(laterEnded, 5s)) << "with the server gone, sound is still consumed";
    // Looked at only after the later voice has ended, when the output has had to deal with the
    // lost server.
    EXPECT_EQ(output.Destination(), TAudioDestination::Clock);
}

}  // namespace
}  // namespace show
