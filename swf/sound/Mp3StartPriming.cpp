// Priming an MP3 stream whose first frame reaches back into a reservoir that
// is not there: reading the first frame's header and side info, making the
// silent lead frame, and silencing the granules whose data lies before the
// stream. Every read is checked against the bytes given.
#include "swf/sound/Mp3StartPriming.h"

#include <array>

namespace show::swf::sound {
namespace {

enum class EMpegVersion { Mpeg1, Mpeg2, Mpeg25 };

struct TLayer3Header {
    EMpegVersion Version = EMpegVersion::Mpeg1;
    bool Mono = false;
    bool HasCrc = false;
    uint32_t RateHz = 0;
};

// Per version: the side info layout and the lead frame's size at the highest bit rate.
struct TSideInfoLayout {
    std::size_t MonoBytes, StereoBytes;
    int MainDataBeginBits, MonoPrivateBits, StereoPrivateBits, ScfsiBitsPerChannel;
    int Granules, GranuleChannelBits;
    uint32_t TopBitRate, SlotsPerBitPerHz;  // frame bytes = SlotsPerBitPerHz * bit rate / rate
    std::size_t SamplesPerFrame;
};

constexpr TSideInfoLayout Mpeg1Layout{17, 32, 9, 5, 3, 4, 2, 59, 320000, 144, 1152};
constexpr TSideInfoLayout Mpeg2Layout{9, 17, 8, 1, 2, 0, 1, 63, 160000, 72, 576};
constexpr int GlobalGainOffsetBits = 12 + 9;  // after part2_3_length and big_values
constexpr int GlobalGainBits = 8;
constexpr uint8_t TopBitRateIndex = 14;

const TSideInfoLayout& LayoutOf(EMpegVersion version)
{
    return version == EMpegVersion::Mpeg1 ? Mpeg1Layout : Mpeg2Layout;
}

std::optional<TLayer3Header> ReadHeader(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    constexpr std::array<std::optional<EMpegVersion>, 4> versions{EMpegVersion::Mpeg25, std::nullopt, EMpegVersion::Mpeg2,
                                                                  EMpegVersion::Mpeg1};
    const auto version = versions[(bytes[1] >> 3) & 3];
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    if (!version || layerBits != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return std::nullopt;
    constexpr std::array<uint32_t, 3> mpeg1Rates{44100, 48000, 32000};
    const uint32_t divisor = *version == EMpegVersion::Mpeg1 ? 1 : *version == EMpegVersion::Mpeg2 ? 2 : 4;
    return TLayer3Header{*version, (bytes[3] >> 6) == 3, (bytes[1] & 1) == 0, mpeg1Rates[rateIndex] / divisor};
}

uint32_t ReadBits(std::span<const uint8_t> bytes, std::size_t bit, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    return value;
}

void WriteBits(std::span<uint8_t> bytes, std::size_t bit, int count, uint32_t value)
{
    for (int i = count - 1; i >= 0; --i, ++bit) {
        const auto mask = static_cast<uint8_t>(0x80u >> (bit % 8));
        if ((value >> i) & 1u)
            bytes[bit / 8] |= mask;
        else
            bytes[bit / 8] &= static_cast<uint8_t>(~mask);
    }
}

// CRC-16 (polynomial 0x8005, from all ones) over the header's last two bytes and the side info.
uint16_t FrameCrc(std::span<const uint8_t> start, std::size_t sideInfoBytes)
{
    uint16_t crc = 0xFFFF;
    auto add = [&crc](uint8_t byte) {
        for (int i = 7; i >= 0; --i) {
            const bool top = ((crc >> 15) & 1) != (((byte >> i) & 1) != 0);
            crc = static_cast<uint16_t>(crc << 1);
            if (top) crc ^= 0x8005;
        }
    };
    add(start[2]);
    add(start[3]);
    for (std::size_t i = 0; i < sideInfoBytes; ++i) add(start[6 + i]);
    return crc;
}

std::vector<uint8_t> SilentLeadFrame(std::span<const uint8_t> header, const TSideInfoLayout& layout, uint32_t rateHz)
{
    std::vector<uint8_t> frame(layout.SlotsPerBitPerHz * layout.TopBitRate / rateHz, 0);
    frame[0] = 0xFF;
    frame[1] = static_cast<uint8_t>(header[1] | 1);                              // no CRC
    frame[2] = static_cast<uint8_t>((TopBitRateIndex << 4) | (header[2] & 0x0C));  // same rate, no padding
    frame[3] = static_cast<uint8_t>(header[3] & 0xC0);                             // same channels
    return frame;  // side info and main data all zero: every granule silent
}

}  // namespace

std::optional<TMp3StartPriming> PrimeMp3Start(std::span<const uint8_t> stream)
{
    const auto header = ReadHeader(stream);
    if (!header) return std::nullopt;
    const TSideInfoLayout& layout = LayoutOf(header->Version);
    const std::size_t sideInfoAt = header->HasCrc ? 6 : 4;
    const std::size_t sideInfoBytes = header->Mono ? layout.MonoBytes : layout.StereoBytes;
    if (stream.size() < sideInfoAt + sideInfoBytes) return std::nullopt;
    const std::size_t sideInfoBit = sideInfoAt * 8;
    const uint32_t reachBack = ReadBits(stream, sideInfoBit, layout.MainDataBeginBits);
    if (reachBack == 0) return std::nullopt;

    TMp3StartPriming priming;
    priming.LeadFrame = SilentLeadFrame(stream, layout, header->RateHz);
    if (priming.LeadFrame.size() < 4 + sideInfoBytes + reachBack) return std::nullopt;
    priming.LeadSamples = layout.SamplesPerFrame;
    priming.FirstFrameStart.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(sideInfoAt + sideInfoBytes));

    // Each granule's data follows the one before; the first begins `reachBack` bytes before the frame's own.
    const int channels = header->Mono ? 1 : 2;
    const int privateBits = header->Mono ? layout.MonoPrivateBits : layout.StereoPrivateBits;
    std::size_t infoBit = sideInfoBit + layout.MainDataBeginBits + privateBits + layout.ScfsiBitsPerChannel * channels;
    long long dataStartBit = -8LL * reachBack;
    // A granule is silenced on all its channels: with mid/side stereo, one channel alone is no sound of the stream.
    for (int granule = 0; granule < layout.Granules; ++granule) {
        const bool beforeStream = dataStartBit < 0;
        for (int channel = 0; channel < channels; ++channel, infoBit += layout.GranuleChannelBits) {
            if (beforeStream) WriteBits(priming.FirstFrameStart, infoBit + GlobalGainOffsetBits, GlobalGainBits, 0);
            dataStartBit += ReadBits(stream, infoBit, 12);  // part2_3_length
        }
    }
    if (header->HasCrc) {
        const uint16_t crc = FrameCrc(priming.FirstFrameStart, sideInfoBytes);
        priming.FirstFrameStart[4] = static_cast<uint8_t>(crc >> 8);
        priming.FirstFrameStart[5] = static_cast<uint8_t>(crc & 0xFF);
    }
    return priming;
}

}  // namespace show::swf::sound
