// An MP3 file as a movie loads it (Sound.loadSound): where its frames start
// (past an ID3v2 tag), their rate and channels, and how many samples they
// hold, read from the frame headers alone. Decoding is SoundDecoding.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace show::swf::sound {

struct TMp3FileInfo {
    size_t FramesOffset = 0;   // the first frame's byte
    uint32_t RateHz = 44100;
    bool Stereo = false;
    uint32_t SampleCount = 0;  // per channel, at RateHz
    uint32_t FrameCount = 0;
    bool HasId3 = false;       // an ID3v2 tag before the frames
};

// None when no MP3 frame is found.
std::optional<TMp3FileInfo> ReadMp3FileInfo(std::span<const uint8_t> file);

// The whole frames of the file, from the first (offset, bytes each).
struct TMp3Frame {
    size_t Offset = 0, Bytes = 0;
};
std::vector<TMp3Frame> ListMp3Frames(std::span<const uint8_t> file);

}  // namespace show::swf::sound
