/*
 * Paces output by comparing the frames taken with the time passed since Start. WaitForRoom sleeps
 * until a period's worth is due and offers what the clock has run ahead by; Write then counts the
 * frames and passes them to the file, if there is one. Wake sets a flag under the mutex, which the
 * next wait consumes.
 */
#include "audio/PacedSink.h"

#include <utility>

#include "audio/AudioFormat.h"

namespace show {

namespace {
constexpr auto Period = std::chrono::milliseconds(20);
// Behind by more than this (the machine was suspended, the thread starved),
// the clock starts again from now rather than rushing through the backlog.
constexpr std::uint64_t MaxBacklogFrames = AudioFramesIn(250);
}  // namespace

TPacedSink::TPacedSink(std::unique_ptr<TWavFile> file) : File(std::move(file)) {}

std::size_t TPacedSink::WaitForRoom()
{
    std::unique_lock lock(Mutex);
    // One period after the moment when the frames already taken would have been heard, so each
    // wait gathers about 20 ms of room.
    const auto due = Start + std::chrono::duration_cast<TClock::duration>(
                                 std::chrono::duration<double>(static_cast<double>(FramesTaken) / AudioRate)) + Period;
    Woken.wait_until(lock, due, [this] { return WakeRequested; });
    if (std::exchange(WakeRequested, false)) return 0;
    const double elapsed = std::chrono::duration<double>(TClock::now() - Start).count();
    const auto heard = static_cast<std::uint64_t>(elapsed * AudioRate);
    if (heard > FramesTaken + MaxBacklogFrames) {
        Start = TClock::now();
        FramesTaken = 0;
        return AudioFramesIn(Period.count());
    }
    return heard > FramesTaken ? static_cast<std::size_t>(heard - FramesTaken) : 0;
}

void TPacedSink::Write(std::span<const std::int16_t> frames)
{
    FramesTaken += frames.size() / AudioChannels;
    if (File) File->Append(frames);
}

void TPacedSink::Wake()
{
    {
        std::lock_guard lock(Mutex);
        WakeRequested = true;
    }
    Woken.notify_all();
}

}  // namespace show
