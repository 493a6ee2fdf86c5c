// The sound of a frame clock without an output: how many output frames each
// frame period holds at a movie's frame rate (44100 / rate, the fraction
// carried from one period to the next so no sound is lost or doubled).
#pragma once

#include <cstddef>
#include <cstdint>

namespace show::swf::sound {

class TFrameSoundClock {
public:
    explicit TFrameSoundClock(double frameRate) : Rate(frameRate > 0 ? frameRate : 12) {}
    // The output frames of the next frame period.
    size_t NextPeriod()
    {
        ++Periods;
        const auto end = static_cast<uint64_t>(static_cast<double>(Periods) * 44100.0 / Rate);
        const uint64_t frames = end - Given;
        Given = end;
        return static_cast<size_t>(frames);
    }

private:
    double Rate;
    uint64_t Periods = 0, Given = 0;
};

}  // namespace show::swf::sound
