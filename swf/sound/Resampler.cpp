// The resampler's filter: a sinc cut off a little below the lower rate's
// Nyquist frequency, shaped by a Kaiser window, one row of taps per output
// phase, each row scaled so that a constant input stays exactly constant.
#include "swf/sound/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "audio/AudioFormat.h"

namespace show::swf::sound {
namespace {

constexpr int BaseHalfTaps = 24;       // input frames each side when rising in rate
constexpr double CutoffShare = 0.9;    // of the lower rate's Nyquist frequency
constexpr double KaiserBeta = 8.0;
constexpr int MaxHalfTaps = 256;       // when falling in rate (never below a sixth of the rate here)

// The rates a movie's sounds come at, doubled so that the tag's 5512 can be
// the exact 5512.5 it means: the tags' four, the voice codecs' and MPEG's.
constexpr std::array<uint64_t, 10> DoubledRates = {11025, 16000, 22050, 24000, 32000,
                                                   44100, 48000, 64000, 88200, 96000};

// Twice the rate; one no sound has is taken as the nearest that one may have,
// which keeps the table of phases small.
uint64_t DoubledRate(uint32_t rateHz)
{
    const uint64_t doubled = rateHz == 5512 ? 11025 : 2ull * rateHz;
    uint64_t nearest = DoubledRates.front();
    for (const uint64_t rate : DoubledRates)
        if ((rate > doubled ? rate - doubled : doubled - rate) < (nearest > doubled ? nearest - doubled : doubled - nearest))
            nearest = rate;
    return nearest;
}

double BesselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

int16_t ToSample(float value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768l, 32767l));
}

}  // namespace

TResampler::TResampler(uint32_t inputRateHz, int channels) : Channels(channels == 2 ? 2 : 1)
{
    const uint64_t in = DoubledRate(inputRateHz);
    const uint64_t out = 2ull * AudioRate;
    const uint64_t common = std::gcd(in, out);
    Up = out / common;
    Down = in / common;
    if (Up == Down) return;  // the player's rate already: passed through untouched

    const double ratio = std::min(1.0, static_cast<double>(Up) / static_cast<double>(Down));
    const double cutoff = CutoffShare * ratio;  // in cycles per input frame, times two
    HalfTaps = std::min(MaxHalfTaps, static_cast<int>(std::ceil(BaseHalfTaps / ratio)));
    const int taps = 2 * HalfTaps;
    const double windowScale = 1.0 / BesselI0(KaiserBeta);
    PhaseTaps.resize(static_cast<std::size_t>(Up) * static_cast<std::size_t>(taps));
    for (uint64_t phase = 0; phase < Up; ++phase) {
        float* row = &PhaseTaps[phase * static_cast<std::size_t>(taps)];
        const double offset = static_cast<double>(phase) / static_cast<double>(Up);
        double sum = 0;
        for (int j = 0; j < taps; ++j) {
            // Tap j reads the input frame j - HalfTaps + 1 frames from the instant's own.
            const double distance = (j - HalfTaps + 1) - offset;
            const double x = M_PI * cutoff * distance;
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(x) / x;
            const double edge = distance / HalfTaps;
            const double window = std::abs(edge) >= 1 ? 0.0
                                                      : BesselI0(KaiserBeta * std::sqrt(1 - edge * edge)) * windowScale;
            row[j] = static_cast<float>(sinc * window);
            sum += row[j];
        }
        for (int j = 0; j < taps; ++j) row[j] = static_cast<float>(row[j] / sum);
    }
    Input.assign(static_cast<std::size_t>(HalfTaps) * static_cast<std::size_t>(Channels), 0.0f);
}

std::size_t TResampler::OutputFramesFor(std::size_t inputFrames) const
{
    return static_cast<std::size_t>((static_cast<uint64_t>(inputFrames) * Up + Down / 2) / Down);
}

TSamples TResampler::Feed(std::span<const int16_t> samples)
{
    const std::size_t channels = static_cast<std::size_t>(Channels);
    const std::size_t frames = samples.size() / channels;
    TSamples out;
    if (Up == Down) {
        out.resize(frames * 2);
        for (std::size_t f = 0; f < frames; ++f) {
            out[2 * f] = samples[f * channels];
            out[2 * f + 1] = samples[f * channels + channels - 1];
        }
        InputFrames += frames;
        OutputFrames += frames;
        return out;
    }
    Input.insert(Input.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    InputFrames += frames;
    out.reserve(2 * (frames * Up / Down + 2));
    Emit(out, SIZE_MAX);
    DropUsedInput();
    return out;
}

TSamples TResampler::Finish()
{
    TSamples out;
    if (Up == Down) return out;
    const std::size_t target = OutputFramesFor(static_cast<std::size_t>(InputFrames));
    const std::size_t silence = 2 * static_cast<std::size_t>(HalfTaps) + 1;
    Input.insert(Input.end(), silence * static_cast<std::size_t>(Channels), 0.0f);
    InputFrames += silence;
    Emit(out, target);
    DropUsedInput();
    return out;
}

void TResampler::Emit(TSamples& out, std::size_t untilOutputFrame)
{
    const std::size_t taps = 2 * static_cast<std::size_t>(HalfTaps);
    const std::size_t channels = static_cast<std::size_t>(Channels);
    for (; OutputFrames < untilOutputFrame; ++OutputFrames) {
        const uint64_t position = OutputFrames * Down;
        const uint64_t frame = position / Up;  // the real input frame at or before the instant
        if (frame + static_cast<uint64_t>(HalfTaps) >= InputFrames) break;  // its right-hand taps are not here yet
        const float* row = &PhaseTaps[(position % Up) * taps];
        // Counted with the leading silence, tap 0 reads frame + 1.
        const float* first = &Input[(frame + 1 - InputStart) * channels];
        float left = 0, right = 0;
        if (channels == 1) {
            for (std::size_t j = 0; j < taps; ++j) left += row[j] * first[j];
            right = left;
        } else {
            for (std::size_t j = 0; j < taps; ++j) {
                left += row[j] * first[2 * j];
                right += row[j] * first[2 * j + 1];
            }
        }
        out.push_back(ToSample(left));
        out.push_back(ToSample(right));
    }
}

void TResampler::DropUsedInput()
{
    // The next instant's first tap reads frame + 1 (counted with the leading silence).
    const uint64_t firstNeeded = (OutputFrames * Down) / Up + 1;
    if (firstNeeded <= InputStart) return;
    const std::size_t drop = std::min(static_cast<std::size_t>(firstNeeded - InputStart),
                                      Input.size() / static_cast<std::size_t>(Channels));
    Input.erase(Input.begin(), Input.begin() + static_cast<std::ptrdiff_t>(drop * static_cast<std::size_t>(Channels)));
    InputStart += drop;
}

TSamples ResampleWhole(const TNativeSound& sound, std::size_t maxOutputFrames)
{
    TResampler resampler(sound.RateHz, sound.Channels);
    TSamples out = resampler.Feed(sound.Samples);
    const TSamples rest = resampler.Finish();
    out.insert(out.end(), rest.begin(), rest.end());
    if (out.size() > 2 * maxOutputFrames) out.resize(2 * maxOutputFrames);
    return out;
}

}  // namespace show::swf::sound
