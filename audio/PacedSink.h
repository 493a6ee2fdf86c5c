// The sink without a sound device: it takes sound at the rate it would be
// heard, by the monotonic clock, so that a song still lasts its length and
// ends when it would have ended. With a WAV file it writes there what it takes
// (silence included), so the file is the show's sound on a true time line.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "audio/AudioSink.h"
#include "audio/WavFile.h"

namespace show {

class TPacedSink : public TAudioSink {
public:
    explicit TPacedSink(std::unique_ptr<TWavFile> file = nullptr);

    std::size_t WaitForRoom() override;
    void Write(std::span<const std::int16_t> frames) override;
    bool Broken() const override { return false; }
    void Wake() override;

private:
    using TClock = std::chrono::steady_clock;

    std::unique_ptr<TWavFile> File;
    TClock::time_point Start = TClock::now();
    std::uint64_t FramesTaken = 0;
    std::mutex Mutex;
    std::condition_variable Woken;
    bool WakeRequested = false;
};

}  // namespace show
