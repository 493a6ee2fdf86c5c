// What a WAV file of the sound output holds, as tests read it: its samples
// (16-bit stereo at 44.1 kHz, left and right in turn) and the stretches of
// time in which something is heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace show::test {

// The 16-bit samples of a raw recording (no header), from byte `skip` on;
// none when the file is shorter.
std::vector<std::int16_t> ReadRawSamples(const std::string& path, std::size_t skip = 0);
// The samples after the 44-byte header; none when the file is shorter.
std::vector<std::int16_t> ReadWavSamples(const std::string& path);

// A stretch of time, in seconds from the file's start, with sound above a whisper.
struct TSoundStretch {
    double Start = 0;
    double End = 0;
    double Seconds() const { return End - Start; }
};

// Where sound is heard, stretches closer than `bridge` seconds joined (a
// tune's notes are one stretch, not one each).
std::vector<TSoundStretch> SoundStretches(const std::vector<std::int16_t>& samples, double bridge = 0.25);

}  // namespace show::test
