// A sound that the output plays: it hands out its frames in order, as many as
// the output asks for, from the output's own thread. A source that gives fewer
// frames than asked has ended; it is not asked again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace show {

class TAudioSource {
public:
    virtual ~TAudioSource() = default;
    // Fills the front of `frames` (interleaved stereo, AudioFormat.h) and says
    // how many frames it filled: frames.size() / 2 while the sound goes on.
    virtual std::size_t Render(std::span<std::int16_t> frames) = 0;
};

}  // namespace show
