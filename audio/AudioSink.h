// Where mixed sound goes: the desktop's sound server, or the clock alone (no
// server, no device), optionally writing a WAV file of what would be heard.
// A sink also paces the output: WaitForRoom returns when it takes more sound,
// so sources are consumed in real time whatever the sink is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace show {

class TAudioSink {
public:
    virtual ~TAudioSink() = default;
    // Blocks until the sink takes more sound or Wake is called; the frames it
    // takes now (0 when woken, or when it has broken).
    virtual std::size_t WaitForRoom() = 0;
    // Takes interleaved stereo frames, at most as many as WaitForRoom said.
    virtual void Write(std::span<const std::int16_t> frames) = 0;
    // The sink can no longer play (its server went away).
    virtual bool Broken() const = 0;
    // From any thread: a WaitForRoom in progress returns soon.
    virtual void Wake() = 0;
};

}  // namespace show
