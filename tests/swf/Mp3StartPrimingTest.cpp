// Priming an MP3 stream cut out of a longer one, on frame starts made here
// bit by bit: which granules are silenced (all channels of each granule whose
// data begins before the stream, the rest as they were), the lead frame's
// size and samples, the CRC made anew, and the starts that need nothing or
// cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/sound/Mp3StartPriming.h"

namespace show::swf::sound {
namespace {

class TBitWriter {
public:
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i, ++Bit) {
            if (Bit % 8 == 0) Bytes.push_back(0);
            if ((value >> i) & 1u) Bytes.back() |= static_cast<uint8_t>(0x80u >> (Bit % 8));
        }
    }
    std::vector<uint8_t> Bytes;

private:
    std::size_t Bit = 0;
};

uint32_t BitsAt(const std::vector<uint8_t>& bytes, std::size_t bit, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    return value;
}

constexpr uint32_t OriginalGain = 0xAB;

struct TFrameStart {
    std::string Name;
    std::vector<uint8_t> Header;  // four bytes; the CRC's two follow when the header says so
    bool Mpeg1 = true;
    bool Mono = true;
    uint32_t ReachBack = 0;
    std::vector<uint32_t> DataBits;  // part2_3_length of each granule and channel, granule by granule
    std::vector<bool> Silenced;      // the same order
    std::size_t LeadBytes = 0;
    std::size_t LeadSamples = 0;
};

int PrivateBits(const TFrameStart& frame) { return frame.Mpeg1 ? (frame.Mono ? 5 : 3) : (frame.Mono ? 1 : 2); }
int GranuleChannelBits(const TFrameStart& frame) { return frame.Mpeg1 ? 59 : 63; }
std::size_t SideInfoStartBit(const TFrameStart& frame) { return 8 * (frame.Header[1] & 1 ? 4 : 6); }

std::vector<uint8_t> MakeFrameStart(const TFrameStart& frame)
{
    TBitWriter writer;
    for (const uint8_t byte : frame.Header) writer.Put(byte, 8);
    if ((frame.Header[1] & 1) == 0) writer.Put(0, 16);  // the CRC, wrong until primed
    writer.Put(frame.ReachBack, frame.Mpeg1 ? 9 : 8);
    writer.Put(0, PrivateBits(frame));
    if (frame.Mpeg1) writer.Put(0b1010, frame.Mono ? 4 : 8);
    for (const uint32_t dataBits : frame.DataBits) {
        writer.Put(dataBits, 12);
        writer.Put(300, 9);  // big_values
        writer.Put(OriginalGain, 8);
        const int rest = GranuleChannelBits(frame) - 29;
        writer.Put(0x2AAAAAAAu & ((1u << 30) - 1), 30);
        writer.Put(0b1011, rest - 30);
    }
    return writer.Bytes;
}

// A CRC without final change, run over the bytes it covers and then itself, leaves nothing.
uint16_t CrcRemainder(const std::vector<uint8_t>& covered)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : covered) {
        for (int i = 7; i >= 0; --i) {
            const bool top = ((crc >> 15) & 1) != (((byte >> i) & 1) != 0);
            crc = static_cast<uint16_t>((crc << 1) ^ (top ? 0x8005 : 0));
        }
    }
    return crc;
}

TEST(Mp3StartPriming, SilencesTheGranulesWhoseDataIsBeforeTheStream)
{
    const std::vector<TFrameStart> frames = {
        {"mono, second granule in the frame", {0xFF, 0xFB, 0x50, 0xC0}, true, true, 26, {799, 764}, {true, false}, 1044, 1152},
        {"mono, both granules before", {0xFF, 0xFB, 0x50, 0xC0}, true, true, 200, {799, 764}, {true, true}, 1044, 1152},
        {"stereo, a granule's second channel in the frame", {0xFF, 0xFB, 0x90, 0x40}, true, false, 100,
         {500, 500, 400, 400}, {true, true, false, false}, 1044, 1152},
        {"stereo at 32 kHz, both granules before", {0xFF, 0xFB, 0x98, 0x00}, true, false, 300,
         {600, 600, 600, 600}, {true, true, true, true}, 1440, 1152},
        {"MPEG-2 mono, its one granule", {0xFF, 0xF3, 0x50, 0xC0}, false, true, 10, {900}, {true}, 522, 576},
        {"with a CRC", {0xFF, 0xFA, 0x50, 0xC0}, true, true, 26, {799, 764}, {true, false}, 1044, 1152},
    };
    for (const TFrameStart& frame : frames) {
        std::vector<uint8_t> stream = MakeFrameStart(frame);
        const std::size_t startBytes = stream.size();
        stream.resize(startBytes + 200, 0x5A);  // main data
        const auto priming = PrimeMp3Start(stream);
        ASSERT_TRUE(priming.has_value()) << frame.Name;
        EXPECT_EQ(priming->LeadSamples, frame.LeadSamples) << frame.Name;
        ASSERT_EQ(priming->LeadFrame.size(), frame.LeadBytes) << frame.Name;
        // The lead: same version, layer, rate and channels; no CRC; nothing but zeros after its header.
        EXPECT_EQ(priming->LeadFrame[1], frame.Header[1] | 1) << frame.Name;
        EXPECT_EQ(priming->LeadFrame[2] & 0x0C, frame.Header[2] & 0x0C) << frame.Name;
        EXPECT_EQ(priming->LeadFrame[3] >> 6, frame.Header[3] >> 6) << frame.Name;
        EXPECT_TRUE(std::all_of(priming->LeadFrame.begin() + 4, priming->LeadFrame.end(), [](uint8_t b) { return b == 0; }))
            << frame.Name;

        ASSERT_EQ(priming->FirstFrameStart.size(), startBytes) << frame.Name;
        std::size_t info = SideInfoStartBit(frame) + (frame.Mpeg1 ? 9 : 8) + PrivateBits(frame) +
                           (frame.Mpeg1 ? (frame.Mono ? 4 : 8) : 0);
        for (std::size_t i = 0; i < frame.DataBits.size(); ++i, info += GranuleChannelBits(frame)) {
            EXPECT_EQ(BitsAt(priming->FirstFrameStart, info + 21, 8), frame.Silenced[i] ? 0u : OriginalGain)
                << frame.Name << ", granule and channel " << i;
            // Everything but the gains is as it was.
            EXPECT_EQ(BitsAt(priming->FirstFrameStart, info, 21), BitsAt(stream, info, 21)) << frame.Name;
            EXPECT_EQ(BitsAt(priming->FirstFrameStart, info + 29, GranuleChannelBits(frame) - 29),
                      BitsAt(stream, info + 29, GranuleChannelBits(frame) - 29))
                << frame.Name;
        }
        if ((frame.Header[1] & 1) == 0) {
            std::vector<uint8_t> covered = {priming->FirstFrameStart[2], priming->FirstFrameStart[3]};
            covered.insert(covered.end(), priming->FirstFrameStart.begin() + 6, priming->FirstFrameStart.end());
            covered.push_back(priming->FirstFrameStart[4]);
            covered.push_back(priming->FirstFrameStart[5]);
            EXPECT_EQ(CrcRemainder(covered), 0) << frame.Name;
        }
    }
}

TEST(Mp3StartPriming, NothingForStartsThatNeedNoneOrCannotBeRead)
{
    const TFrameStart starts = {"", {0xFF, 0xFB, 0x50, 0xC0}, true, true, 0, {799, 764}, {}, 0, 0};
    EXPECT_FALSE(PrimeMp3Start(MakeFrameStart(starts)).has_value()) << "no reach back";
    TFrameStart reaching = starts;
    reaching.ReachBack = 26;
    const std::vector<uint8_t> whole = MakeFrameStart(reaching);
    ASSERT_TRUE(PrimeMp3Start(whole).has_value());
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(PrimeMp3Start(std::span(whole).first(size)).has_value()) << "cut to " << size;
    const std::vector<std::vector<uint8_t>> headers = {
        {0xFF, 0xFD, 0x50, 0xC0},  // layer II
        {0xFF, 0xFB, 0x00, 0xC0},  // free format
        {0xFF, 0xFB, 0xF0, 0xC0},  // no such bit rate
        {0xFF, 0xFB, 0x5C, 0xC0},  // no such rate
        {0xFF, 0xEB, 0x50, 0xC0},  // no such version
        {0xFE, 0xFB, 0x50, 0xC0},  // no sync
    };
    for (const auto& header : headers) {
        TFrameStart other = reaching;
        other.Header = header;
        std::vector<uint8_t> bytes = MakeFrameStart(other);
        bytes.resize(bytes.size() + 200, 0);
        EXPECT_FALSE(PrimeMp3Start(bytes).has_value()) << int(header[1]) << " " << int(header[2]);
    }
}

}  // namespace
}  // namespace show::swf::sound
