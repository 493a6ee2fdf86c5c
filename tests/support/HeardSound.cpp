/*
 * Loads 16-bit samples from a file and reduces them to the times at which they are loud enough to
 * hear; either reader's result can go to SoundStretches.
 */
#include "tests/support/HeardSound.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/StreamBuilder.h"

namespace show::test {

namespace {
constexpr std::size_t HeaderBytes = 44;
constexpr int Channels = 2;
constexpr double Rate = 44100;
constexpr int Whisper = 64;
}  // namespace

std::vector<std::int16_t> ReadRawSamples(const std::string& path, std::size_t skip)
{
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < skip) return {};
    // Halving drops an odd last byte.
    std::vector<std::int16_t> samples((bytes.size() - skip) / 2);
    std::memcpy(samples.data(), bytes.data() + skip, samples.size() * 2);
    return samples;
}

std::vector<std::int16_t> ReadWavSamples(const std::string& path) { return ReadRawSamples(path, HeaderBytes); }

std::vector<TSoundStretch> SoundStretches(const std::vector<std::int16_t>& samples, double bridge)
{
    std::vector<TSoundStretch> stretches;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int{samples[i]}) <= Whisper) continue;
        // Integer division gives both channels of a frame one time: samples 88200 and 88201 are
        // both at 1.0 s.
        const double at = static_cast<double>(i / Channels) / Rate;
        // With a bridge of 0.25, sound at 1.0 and 1.2 is one stretch; a gap of exactly 0.25 starts
        // another.
        if (!stretches.empty() && at - stretches.back().End < bridge) stretches.back().End = at;
        else stretches.push_back({at, at});
    }
    return stretches;
}

}  // namespace show::test
