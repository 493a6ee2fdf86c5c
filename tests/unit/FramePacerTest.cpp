// The frame pacer: frame numbers follow the tick clock, ticks that come while
// a delivery waits in the event queue merge into it, a bounded run delivers
// its last frame exactly once, and nothing is delivered after a stop or once
// the pacer is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FramePacer.h"
#include "tests/support/HoldUntil.h"

namespace show {
namespace {

using TFrames = std::vector<std::int64_t>;

// A tick clock that moves one period further at every reading; the pacer
// reads it once when it starts and once a tick, so it also counts the ticks.
struct TSteppingClock {
    explicit TSteppingClock(std::uint32_t period) : Period(period) {}
    TTickClock Clock()
    {
        return [this] { return Period * Readings++; };
    }
    const std::uint32_t Period;
    std::atomic<std::uint32_t> Readings{0};
};

// Counts the queued calls an object receives.
class TQueuedCallCounter : public QObject {
public:
    int Calls = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) ++Calls;
        return false;
    }
};

TEST(FramePacer, FrameNumbersFollowTheClockAcrossItsWrap)
{
    const std::uint32_t script[] = {0xFFFFFFF0u, 0x0Eu, 0x0Eu, 0x3Bu};  // 30 ms after the start, again, then 75 ms
    std::atomic<std::size_t> readings{0}, answered{2};  // the start's reading and the first tick's
    TFrames frames;
    TFramePacer pacer([&](std::int64_t frame) { frames.push_back(frame); });
    pacer.Clock = [&] {  // reading i waits until the test lets it be answered
        const std::size_t i = readings++;
        test::HoldUntil([&] { return i < answered; });
        return script[std::min(i, std::size(script) - 1)];
    };
    pacer.Start(10);

    // A tick's delivery is queued before the pacer reads the clock again.
    ASSERT_TRUE(test::HoldUntil([&] { return readings >= 3; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames, TFrames{3}) << "30 ms at 10 ms a frame";
    answered = 4;
    ASSERT_TRUE(test::HoldUntil([&] { return readings >= 5; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames, (TFrames{3, 7})) << "a reading with no new frame due delivers nothing";
    answered = SIZE_MAX;
    pacer.Stop();
}

TEST(FramePacer, TicksWhileADeliveryIsQueuedMergeIntoItAndTheLastFrameComesOnce)
{
    TFrames frames;
    TFramePacer pacer([&](std::int64_t frame) { frames.push_back(frame); });
    TQueuedCallCounter queued;
    pacer.installEventFilter(&queued);
    TSteppingClock clock(5);
    pacer.Clock = clock.Clock();
    pacer.Start(5, 8);
    ASSERT_TRUE(test::HoldUntil([&] { return !pacer.Ticking(); })) << "the run posts all its frames while this thread is busy";
    EXPECT_EQ(clock.Readings.load(), 9u) << "the start and one reading a frame";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(queued.Calls, 1) << "eight ticks, one queued call";
    EXPECT_EQ(frames, TFrames{8}) << "one delivery, with the newest frame";

    // Kept up with, a run delivers rising frame numbers up to its last one.
    frames.clear();
    queued.Calls = 0;
    pacer.Clock = MonotonicMilliseconds;
    pacer.Start(1, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.empty() && frames.back() == 20; }, 5000));
    ASSERT_TRUE(test::HoldUntil([&] { return !pacer.Ticking(); })) << "the run ends after its last frame";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames.back(), 20);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1], frames[i]) << "delivery " << i;
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 20), 1);
    EXPECT_LE(queued.Calls, 20) << "never more queued calls than frames";
}

TEST(FramePacer, NothingIsDeliveredAfterAStopOrOnceThePacerIsGone)
{
    int delivered = 0;
    const auto count = [&](std::int64_t) { ++delivered; };
    {
        TFramePacer pacer(count);
        TSteppingClock clock(5);
        pacer.Clock = clock.Clock();
        pacer.Start(5);
        ASSERT_TRUE(test::HoldUntil([&] { return clock.Readings >= 3; })) << "a delivery is queued";
        pacer.Stop();
        EXPECT_FALSE(pacer.Ticking());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(delivered, 0) << "stopped";
    }
    {
        auto pacer = std::make_unique<TFramePacer>(count);
        TSteppingClock clock(5);
        pacer->Clock = clock.Clock();
        pacer->Start(5);
        ASSERT_TRUE(test::HoldUntil([&] { return clock.Readings >= 3; })) << "a delivery is queued";
        pacer.reset();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(delivered, 0) << "destroyed";
    }
    // An hour between frames: the stop must wake the sleeping thread, or the test times out.
    TFramePacer sleeper(count);
    sleeper.Start(3'600'000);
    EXPECT_TRUE(sleeper.Ticking());
    sleeper.Stop();
    EXPECT_FALSE(sleeper.Ticking());
}

}  // namespace
}  // namespace show
