// Changing a sound's rate to the player's 44.1 kHz stereo: a windowed-sinc
// filter evaluated at each output instant from a table of phases (the ratio
// of the rates is kept exact as a fraction, so nothing drifts). Mono is given
// to both channels. Fed in pieces, it keeps the input it still needs, so a
// stream's blocks join without clicks; it lags its input by half the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "swf/sound/NativeSound.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

class TResampler {
public:
    // `inputRateHz` 5512 stands for 44100 / 8 (a rate no sound has is taken
    // as the nearest one a sound may have); channels 1 or 2.
    TResampler(uint32_t inputRateHz, int channels);

    // The output that more input completes (interleaved in the resampler's
    // channel count; a partial frame is ignored).
    TSamples Feed(std::span<const int16_t> samples);

    // The rest of the output, as if silence followed the input, so that the
    // whole output is as long as the input lasts.
    TSamples Finish();

    // Frames at 44.1 kHz that `inputFrames` frames at the input rate last.
    std::size_t OutputFramesFor(std::size_t inputFrames) const;

private:
    void Emit(TSamples& out, std::size_t untilOutputFrame);
    void DropUsedInput();

    int Channels;
    uint64_t Up = 1;    // output instants per `Down` input frames
    uint64_t Down = 1;
    int HalfTaps = 0;   // input frames each side of an instant the filter reaches
    std::vector<float> PhaseTaps;  // Up phases of 2 * HalfTaps taps each

    // Input still needed, interleaved. Frames are counted from HalfTaps frames
    // of silence before the first real one, so the first instants have history.
    std::vector<float> Input;
    uint64_t InputStart = 0;   // the frame (so counted) Input starts at
    uint64_t InputFrames = 0;  // real input frames fed so far (and silence after them once finished)
    uint64_t OutputFrames = 0; // output frames emitted so far
};

// A whole decoded sound at 44.1 kHz stereo, `maxOutputFrames` long at most.
TSamples ResampleWhole(const TNativeSound& sound, std::size_t maxOutputFrames);

}  // namespace show::swf::sound
