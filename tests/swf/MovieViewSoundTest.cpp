// The movie view's sound on a sound output: one voice opened once a movie
// with sound plays, none for a silent movie or without an output, stopped
// when the view hides, loads another movie or goes; and the picture kept with
// the stream sound: on a sound clock that runs ahead of the frame clock (a
// device that fills its buffer at once, then runs fast) and with every draw
// made slow, the frame drawn never lags the sound consumed by more than one
// frame (seen as each draw begins: the frame drawn, against the stream frame
// that the sound consumed has reached).
#include "audio/AudioFormat.h"
#include "audio/AudioOutput.h"
#include "swf/render/MovieView.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace show::swf {
namespace {

using writer::Bytes;
using writer::SwfWriter;

constexpr double FrameRate = 10;  // 100 ms a frame
constexpr uint32_t PeriodMs = 100;
constexpr uint16_t SamplesPerFrame = AudioRate / 10;

// A 550x400 movie of `frames` frames, each with one frame's block of a loud
// square wave on its stream (16-bit mono at 44.1 kHz, uncompressed); without
// `sound`, the same frames silent.
Bytes StreamMovie(uint16_t frames, bool sound)
{
    SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    movie.SetBackgroundColor({0, 0, 128, 255});
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::PcmLittle;
    format.RateHz = AudioRate;
    if (sound) movie.SoundStreamHead(format, SamplesPerFrame);
    Bytes block;
    for (size_t i = 0; i < SamplesPerFrame; ++i) {
        const auto sample = static_cast<uint16_t>((i / 50) % 2 == 0 ? 12000 : -12000);
        block.push_back(static_cast<uint8_t>(sample & 0xFF));
        block.push_back(static_cast<uint8_t>(sample >> 8));
    }
    for (uint16_t frame = 0; frame < frames; ++frame) {
        if (sound) movie.SoundStreamBlock(block);
        movie.ShowFrame();
    }
    return movie.Finish();
}

// A movie that stops on its first frame and plays a 0.3 s sound from script,
// whose onSoundComplete sends the root to its third frame.
Bytes SoundCompletingMovie()
{
    using writer::ActionAssembler;
    using writer::Op;
    SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::PcmLittle;
    format.RateHz = AudioRate;
    constexpr uint32_t samples = AudioRate * 3 / 10;
    movie.DefineSound(1, format, samples, Bytes(samples * 2, 0x10));
    movie.ExportAssets({{1, "tone"}});
    ActionAssembler onComplete;
    onComplete.Push({3.0, 1.0, "_root"}).Do(Op::GetVariable).Push({"gotoAndStop"}).Do(Op::CallMethod).Do(Op::Pop);
    ActionAssembler script;
    script.Do(Op::Stop);
    script.Push({"s", 0.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
    script.Push({"tone", 1.0, "s"}).Do(Op::GetVariable).Push({"attachSound"}).Do(Op::CallMethod).Do(Op::Pop);
    script.Push({"s"}).Do(Op::GetVariable).Push({"onSoundComplete"}).DefineFunction("", {}, onComplete).Do(Op::SetMember);
    script.Push({0.0, "s"}).Do(Op::GetVariable).Push({"start"}).Do(Op::CallMethod).Do(Op::Pop);
    movie.DoAction(script.Bytes()).ShowFrame().ShowFrame().ShowFrame();
    return movie.Finish();
}

// The test's time: milliseconds that a thread of its own counts up in step
// with real time, which the view's frame clock reads and the sink's sound
// clock follows.
class TTestTime {
public:
    TTestTime() : Counter([this] { Count(); }) {}
    ~TTestTime()
    {
        Stopping = true;
        Counter.join();
    }
    std::uint32_t Now() const { return Ms.load(); }

private:
    void Count()
    {
        while (!Stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++Ms;
        }
    }
    std::atomic<std::uint32_t> Ms{0};
    std::atomic<bool> Stopping{false};
    std::thread Counter;
};

// A sink that takes sound by the test's time as a device would: `leadMs` at
// once (a buffer filled when it opens), then `percent` of real speed.
class TTestClockSink : public TAudioSink {
public:
    TTestClockSink(const TTestTime& time, std::uint32_t leadMs, std::uint32_t percent)
        : Time(time), Opened(time.Now()), LeadMs(leadMs), Percent(percent) {}

    std::size_t WaitForRoom() override
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            if (WakeRequested) {
                WakeRequested = false;
                return 0;
            }
            const std::uint64_t elapsed = (Time.Now() - Opened) * std::uint64_t{Percent} / 100 + LeadMs;
            const std::uint64_t due = elapsed * AudioRate / 1000;
            if (due > Taken) return static_cast<std::size_t>(due - Taken);
            Woken.wait_for(lock, std::chrono::milliseconds(1));
        }
    }
    void Write(std::span<const std::int16_t> frames) override
    {
        std::lock_guard lock(Mutex);
        Taken += frames.size() / AudioChannels;
    }
    bool Broken() const override { return false; }
    void Wake() override
    {
        std::lock_guard lock(Mutex);
        WakeRequested = true;
        Woken.notify_all();
    }

private:
    const TTestTime& Time;
    const std::uint32_t Opened, LeadMs, Percent;
    std::mutex Mutex;
    std::condition_variable Woken;
    std::uint64_t Taken = 0;
    bool WakeRequested = false;
};

// What the view draws against the sound consumed, seen as each draw begins.
class TDrawProbe : public QObject {
public:
    explicit TDrawProbe(TMovieView& view) : View(view) { View.installEventFilter(this); }
    struct TDraw {
        int Frame;              // the frame drawn
        double SoundFrame;      // the stream frame the sound consumed has reached
    };
    std::vector<TDraw> Draws;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &View && event->type() == QEvent::Paint && View.LoadState() == TMovieView::TLoadState::Ready)
            Draws.push_back({View.CurrentFrame(), static_cast<double>(View.SoundFramesPlayed()) / SamplesPerFrame});
        return false;
    }

private:
    TMovieView& View;
};

class MovieViewSound : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Folder.isValid()); }

    std::string Write(const Bytes& movie, const char* name)
    {
        const std::string path = Folder.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()),
                                                    static_cast<std::streamsize>(movie.size()));
        return path;
    }

    static void LoadAndWait(TMovieView& view, const std::string& path)
    {
        QSignalSpy ready(&view, &TMovieView::ReadyStateChanged);
        view.LoadMovie(path);
        ASSERT_TRUE(ready.wait(10000));
    }

    QTemporaryDir Folder;
    TTestTime Time;
};

TEST_F(MovieViewSound, AMovieWithSoundPlaysOneVoiceUntilTheViewHidesOrLoadsAnotherOrGoes)
{
    auto output = std::make_shared<TAudioOutput>([this] { return std::make_unique<TTestClockSink>(Time, 0, 100); });
    const std::string sounding = Write(StreamMovie(30, true), "sounding.swf");
    const std::string silent = Write(StreamMovie(30, false), "silent.swf");
    {
        TMovieView view;
        view.resize(550, 400);
        view.SetSoundOutput(output);
        view.show();
        LoadAndWait(view, silent);
        QTest::qWait(5 * PeriodMs);
        EXPECT_GT(view.CurrentFrame(), 0) << "the silent movie plays";
        EXPECT_EQ(output->Destination(), TAudioDestination::NotStarted) << "and the output is not even opened";

        LoadAndWait(view, sounding);
        ASSERT_TRUE(QTest::qWaitFor([&] { return output->VoiceCount() == 1; }, 5000)) << "the movie's voice opens";
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.SoundFramesPlayed() > SamplesPerFrame; }, 5000))
            << "and the output takes its sound";
        QTest::qWait(3 * PeriodMs);
        EXPECT_EQ(output->VoiceCount(), 1U) << "one voice, however many ticks";

        view.hide();
        EXPECT_EQ(output->VoiceCount(), 0U) << "a hidden view is silent";
        const std::uint64_t played = view.SoundFramesPlayed();
        QTest::qWait(3 * PeriodMs);
        EXPECT_EQ(view.SoundFramesPlayed(), played) << "and its movie is no longer asked for sound";
        view.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return output->VoiceCount() == 1; }, 5000)) << "shown again, it sounds again";

        LoadAndWait(view, silent);
        EXPECT_EQ(output->VoiceCount(), 0U) << "the next movie's load stops the voice";
        QTest::qWait(5 * PeriodMs);
        EXPECT_EQ(output->VoiceCount(), 0U) << "and a silent one opens none";

        LoadAndWait(view, sounding);
        EXPECT_TRUE(QTest::qWaitFor([&] { return output->VoiceCount() == 1; }, 5000)) << "a movie with sound again";
    }
    EXPECT_EQ(output->VoiceCount(), 0U) << "a view that goes takes its voice with it";
    EXPECT_EQ(output->Destination(), TAudioDestination::GivenSink);
}

TEST_F(MovieViewSound, WithoutAnOutputAMovieWithSoundOpensNothing)
{
    auto output = std::make_shared<TAudioOutput>([this] { return std::make_unique<TTestClockSink>(Time, 0, 100); });
    TMovieView view;
    view.resize(550, 400);
    view.show();
    view.SetSoundOutput(output);
    view.SetSoundOutput(nullptr);  // taken back before the movie plays
    LoadAndWait(view, Write(StreamMovie(30, true), "sounding.swf"));
    QTest::qWait(5 * PeriodMs);
    EXPECT_GT(view.CurrentFrame(), 0) << "the movie plays";
    EXPECT_EQ(view.SoundFramesPlayed(), 0U);
    EXPECT_EQ(output->Destination(), TAudioDestination::NotStarted) << "the output was never opened";
}

// An instance that does not sound the show (no output) still runs its movie's
// sound on the frame clock: the sound ends and the script waiting for it goes on.
TEST_F(MovieViewSound, WithoutAnOutputASoundStillEndsOnTheFrameClock)
{
    TMovieView view;
    view.resize(550, 400);
    view.show();
    LoadAndWait(view, Write(SoundCompletingMovie(), "completing.swf"));
    EXPECT_EQ(view.CurrentFrame(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.CurrentFrame() == 2; }, 5000))
        << "onSoundComplete ran: frame " << view.CurrentFrame();
    EXPECT_EQ(view.SoundFramesPlayed(), 0U) << "nothing was heard";
}

TEST_F(MovieViewSound, WithDrawingMadeSlowThePictureKeepsWithTheSound)
{
    // The sound clock takes 200 ms at once, then runs 5% fast: on the frame
    // clock alone the picture would be two frames behind it, and ever more.
    auto output = std::make_shared<TAudioOutput>([this] { return std::make_unique<TTestClockSink>(Time, 200, 105); });
    TMovieView view;
    view.resize(550, 400);
    view.Clock = [this] { return Time.Now(); };
    view.SlowDrawMs = 120;  // more than a frame
    view.SetSoundOutput(output);
    view.show();
    TDrawProbe probe(view);
    LoadAndWait(view, Write(StreamMovie(60, true), "sounding.swf"));
    const std::uint32_t end = Time.Now() + 35 * PeriodMs;
    while (Time.Now() < end) QTest::qWait(5);
    view.hide();

    ASSERT_GE(probe.Draws.size(), 8U) << "the slow view still draws";
    EXPECT_GT(probe.Draws.back().SoundFrame, 30) << "the sound played";
    int worst = 0;
    for (const TDrawProbe::TDraw& draw : probe.Draws) {
        const int lag = static_cast<int>(draw.SoundFrame) - draw.Frame;
        worst = std::max(worst, lag);
        EXPECT_LE(lag, 1) << "frame " << draw.Frame << " drawn with the sound at frame " << draw.SoundFrame;
    }
    EXPECT_GE(probe.Draws.back().Frame, 30) << "worst lag " << worst;
}

}  // namespace
}  // namespace show::swf
