// MP3 frame headers walked from the first to the last whole frame: the
// tables of the MPEG audio header (versions 1, 2 and 2.5, layer III).
#include "swf/sound/Mp3File.h"

#include <algorithm>

namespace show::swf::sound {
namespace {

constexpr uint16_t BitratesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint16_t BitratesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr uint32_t RatesV1[3] = {44100, 48000, 32000};

struct TFrameHeader {
    uint32_t RateHz = 0;
    uint32_t Bytes = 0;
    uint32_t Samples = 0;
    bool Stereo = false;
};

std::optional<TFrameHeader> ReadFrameHeader(std::span<const uint8_t> file, size_t at)
{
    if (at + 4 > file.size()) return std::nullopt;
    const uint32_t header = uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
    if ((header >> 21) != 0x7FF) return std::nullopt;
    const uint32_t version = (header >> 19) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const uint32_t layer = (header >> 17) & 3;    // 1: layer III
    const uint32_t bitrateIndex = (header >> 12) & 15;
    const uint32_t rateIndex = (header >> 10) & 3;
    if (version == 1 || layer != 1 || rateIndex == 3) return std::nullopt;
    const uint32_t kbps = version == 3 ? BitratesV1[bitrateIndex] : BitratesV2[bitrateIndex];
    if (kbps == 0) return std::nullopt;
    const uint32_t divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    TFrameHeader frame;
    frame.RateHz = RatesV1[rateIndex] / divisor;
    frame.Samples = version == 3 ? 1152 : 576;
    frame.Bytes = (version == 3 ? 144 : 72) * kbps * 1000 / frame.RateHz + ((header >> 9) & 1);
    frame.Stereo = ((header >> 6) & 3) != 3;
    return frame;
}

}  // namespace

std::optional<TMp3FileInfo> ReadMp3FileInfo(std::span<const uint8_t> file)
{
    TMp3FileInfo info;
    size_t at = 0;
    if (file.size() >= 10 && file[0] == 'I' && file[1] == 'D' && file[2] == '3') {
        const size_t tagBytes = size_t{file[6] & 0x7Fu} << 21 | size_t{file[7] & 0x7Fu} << 14 |
                                size_t{file[8] & 0x7Fu} << 7 | (file[9] & 0x7Fu);
        info.HasId3 = true;
        at = 10 + tagBytes + ((file[5] & 0x10) ? 10 : 0);  // a footer follows when the flag says so
    }
    // The first frame: the next sync a second frame header follows (or that ends the file).
    std::optional<TFrameHeader> first;
    for (; at + 4 <= file.size(); ++at) {
        first = ReadFrameHeader(file, at);
        if (!first) continue;
        const size_t next = at + first->Bytes;
        if (next >= file.size() || ReadFrameHeader(file, next)) break;
        first.reset();
    }
    if (!first) return std::nullopt;
    info.FramesOffset = at;
    info.RateHz = first->RateHz;
    info.Stereo = first->Stereo;
    uint64_t samples = 0;
    while (const auto frame = ReadFrameHeader(file, at)) {
        if (frame->RateHz != info.RateHz || at + frame->Bytes > file.size()) break;
        samples += frame->Samples;
        ++info.FrameCount;
        at += frame->Bytes;
    }
    info.SampleCount = static_cast<uint32_t>(std::min<uint64_t>(samples, UINT32_MAX));
    return info;
}

std::vector<TMp3Frame> ListMp3Frames(std::span<const uint8_t> file)
{
    std::vector<TMp3Frame> frames;
    const auto info = ReadMp3FileInfo(file);
    if (!info) return frames;
    size_t at = info->FramesOffset;
    for (uint32_t i = 0; i < info->FrameCount; ++i) {
        const auto frame = ReadFrameHeader(file, at);
        if (!frame) break;
        frames.push_back({at, frame->Bytes});
        at += frame->Bytes;
    }
    return frames;
}

}  // namespace show::swf::sound
