// Sound data for the decoders' tests, made and decoded by ffmpeg at test time:
// running it, reading and writing the FLV audio packets it stores a movie's
// sound formats in, reading its raw 16-bit output, and comparing two sounds by
// their correlation at the best alignment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace show::swf::test {

// Runs ffmpeg quietly with `arguments`; true when it succeeded.
bool RunFfmpeg(const std::vector<std::string>& arguments);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Interleaved 16-bit samples of a raw little-endian file (ffmpeg's -f s16le).
std::vector<int16_t> ReadRawSamples(const std::filesystem::path& path);

// ffmpeg's decoding of `input` as interleaved 16-bit stereo at 44.1 kHz (the
// decoders' output form), through a scratch file beside it; `inputOptions`
// (a decoder to use, say) go before the input. False when ffmpeg fails.
bool DecodeWithFfmpeg(const std::filesystem::path& input, std::vector<int16_t>& samples,
                      const std::vector<std::string>& inputOptions = {});

// The tone the decoders' tests encode, as an ffmpeg lavfi source: a beating
// 440 Hz tone with a higher one mixed in (mono) or on the second channel
// with a low one (stereo), 1.3 seconds at `rateHz`.
std::string TestToneSource(uint32_t rateHz, bool stereo);

// One audio tag of an FLV file: its flags byte (the SWF sound format's) and its body.
struct TFlvAudioPacket {
    uint8_t Flags = 0;
    std::vector<uint8_t> Body;
};

std::vector<TFlvAudioPacket> ReadFlvAudio(const std::vector<uint8_t>& file);
std::vector<uint8_t> WriteFlvAudio(const std::vector<TFlvAudioPacket>& packets);

// The MPEG audio frames of an MP3 file without tags: where each starts, its
// size and how many samples it holds.
struct TMp3Frame {
    std::size_t Offset = 0;
    std::size_t Size = 0;
    uint32_t Samples = 0;
};
std::vector<TMp3Frame> SplitMp3Frames(const std::vector<uint8_t>& file);

struct TAlignment {
    double Correlation = 0;  // normalised, of the overlap
    long Lag = 0;            // frames `ours` is late against `reference`
};

// The best normalised correlation of two interleaved stereo sounds over lags
// of up to `maxLagFrames` either way.
TAlignment BestAlignment(const std::vector<int16_t>& reference, const std::vector<int16_t>& ours, long maxLagFrames);

}  // namespace show::swf::test
