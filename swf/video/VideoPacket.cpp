#include "swf/video/VideoPacket.h"

#include "swf/BitReader.h"

#include <array>

namespace show::swf {
namespace {

using Kind = TVideoPacketKind;

// Sorenson H.263: a 17-bit start code, version, temporal reference, a size
// code (or a custom size), then the picture type (0 intra, 1 inter, 2 disposable).
TVideoPacketInfo ReadSorenson(std::span<const uint8_t> payload)
{
    BitReader bits(payload);
    if (bits.UB(17) != 1) return {};
    if (bits.UB(5) > 1) return {};
    bits.UB(8);
    constexpr std::array<std::array<int, 2>, 8> StandardSizes = {{
        {0, 0}, {0, 0}, {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}, {0, 0}}};
    const uint32_t sizeCode = bits.UB(3);
    TVideoPacketInfo info;
    if (sizeCode == 0 || sizeCode == 1) {
        const unsigned width = sizeCode == 0 ? 8 : 16;
        info.width = static_cast<int>(bits.UB(width));
        info.height = static_cast<int>(bits.UB(width));
    } else if (sizeCode == 7) {
        return {};
    } else {
        info.width = StandardSizes[sizeCode][0];
        info.height = StandardSizes[sizeCode][1];
    }
    const uint32_t type = bits.UB(2);
    if (bits.Failed() || type > 2) return {};
    info.kind = type == 0 ? Kind::Key : Kind::Inter;
    return info;
}

// Screen video (1 and 2): block and image sizes, then each block's size (0:
// unchanged from the last frame). A frame where every block is given is a key
// frame; in version 2 a block may also lean on the last frame by its flags.
TVideoPacketInfo ReadScreenVideo(std::span<const uint8_t> payload, bool version2)
{
    BitReader bits(payload);
    const uint32_t blockWidth = (bits.UB(4) + 1) * 16;
    const uint32_t width = bits.UB(12);
    const uint32_t blockHeight = (bits.UB(4) + 1) * 16;
    const uint32_t height = bits.UB(12);
    if (bits.Failed() || width == 0 || height == 0) return {};
    bool key = true;
    if (version2) {
        bits.UB(6);
        const bool hasIFrameImage = bits.UB(1) != 0;
        const bool hasPalette = bits.UB(1) != 0;
        if (hasIFrameImage || hasPalette) key = false;  // leans on an image or palette outside this frame
    }
    const uint32_t blocks = ((width + blockWidth - 1) / blockWidth) * ((height + blockHeight - 1) / blockHeight);
    for (uint32_t block = 0; block < blocks && key; ++block) {
        const uint32_t size = bits.UB(16);
        if (bits.Failed()) return {};
        if (size == 0) {
            key = false;
            break;
        }
        if (version2) {
            const uint32_t flags = bits.UB(8);
            if (flags & 0x07) key = false;  // diff blocks, or zlib primed from the last frame
            bits.Skip(size - 1);
        } else {
            bits.Skip(size);
        }
        if (bits.Failed()) return {};
    }
    return {key ? Kind::Key : Kind::Inter, static_cast<int>(width), static_cast<int>(height)};
}

// VP6: the frame mode bit (0: intra), and on key frames the version, an
// optional coefficient offset, then the coded rows and columns of macroblocks.
// With alpha, a 24-bit offset to the alpha frame comes first.
TVideoPacketInfo ReadVp6(std::span<const uint8_t> payload, bool withAlpha)
{
    if (withAlpha) {
        if (payload.size() < 3) return {};
        payload = payload.subspan(3);
    }
    if (payload.size() < 2) return {};
    if (payload[0] & 0x80) return {Kind::Inter, 0, 0};
    const bool separatedCoefficients = (payload[0] & 0x01) != 0;
    const uint8_t version = payload[1];
    if ((version >> 3) > 8 || (version & 0x01)) return {};  // unknown version, or interlaced
    size_t at = 2;
    if (separatedCoefficients || (version & 0x06) == 0) at += 2;
    if (payload.size() < at + 2) return {};
    const int rows = payload[at], columns = payload[at + 1];
    if (rows == 0 || columns == 0) return {};
    return {Kind::Key, columns * 16, rows * 16};
}

// H.264 in AVC packets: a type (0 configuration, 1 pictures), a composition
// time, then length-prefixed units; a picture with an IDR slice is a key frame.
TVideoPacketInfo ReadH264(std::span<const uint8_t> payload)
{
    if (payload.size() < 4) return {};
    if (payload[0] == 0) return {Kind::Config, 0, 0};
    if (payload[0] != 1) return {};
    size_t at = 4;
    bool idr = false;
    while (at + 4 <= payload.size()) {
        const size_t length = (size_t(payload[at]) << 24) | (size_t(payload[at + 1]) << 16) |
                              (size_t(payload[at + 2]) << 8) | payload[at + 3];
        at += 4;
        if (length == 0 || length > payload.size() - at) break;
        if ((payload[at] & 0x1F) == 5) idr = true;
        at += length;
    }
    return {idr ? Kind::Key : Kind::Inter, 0, 0};
}

}  // namespace

TVideoPacketInfo ReadVideoPacketInfo(uint8_t codec, std::span<const uint8_t> payload)
{
    switch (static_cast<TVideoCodec>(codec)) {
    case TVideoCodec::SorensonH263: return ReadSorenson(payload);
    case TVideoCodec::ScreenVideo: return ReadScreenVideo(payload, false);
    case TVideoCodec::ScreenVideo2: return ReadScreenVideo(payload, true);
    case TVideoCodec::Vp6: return ReadVp6(payload, false);
    case TVideoCodec::Vp6Alpha: return ReadVp6(payload, true);
    case TVideoCodec::H264: return ReadH264(payload);
    }
    return {};
}

}  // namespace show::swf
