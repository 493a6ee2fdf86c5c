// The sound decoders: the tags' format byte, uncompressed samples exactly,
// ADPCM exactly as ffmpeg decodes it and close to what it was encoded from,
// the resampler's accuracy and its joins between stream blocks, and damaged
// data giving bounded output.
#include "swf/sound/SoundDecoding.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "swf/sound/Resampler.h"
#include "tests/swf/support/SoundFixtures.h"

namespace show::swf::sound {
namespace {

namespace fs = std::filesystem;
using show::swf::test::BestAlignment;
using show::swf::test::DecodeWithFfmpeg;
using show::swf::test::ReadBytes;
using show::swf::test::ReadFlvAudio;
using show::swf::test::ReadRawSamples;
using show::swf::test::RunFfmpeg;
using show::swf::test::TestToneSource;
using show::swf::test::TFlvAudioPacket;
using show::swf::test::WriteBytes;
using show::swf::test::WriteFlvAudio;

uint8_t FlagsOf(TSoundCodec codec, int rateIndex, bool is16Bit, bool stereo)
{
    return static_cast<uint8_t>((static_cast<int>(codec) << 4) | (rateIndex << 2) | (is16Bit ? 2 : 0) | (stereo ? 1 : 0));
}

int RateIndexOf(uint32_t rateHz)
{
    return rateHz == 44100 ? 3 : rateHz == 22050 ? 2 : rateHz == 11025 ? 1 : 0;
}

TEST(SoundFormat, FlagsByteGivesCodecRateSizeAndChannels)
{
    const struct {
        uint8_t flags;
        TSoundCodec codec;
        uint32_t rateHz;
        bool is16Bit;
        bool stereo;
    } cases[] = {
        {0x00, TSoundCodec::PcmNative, 5512, false, false}, {0x3F, TSoundCodec::PcmLittle, 44100, true, true},
        {0x16, TSoundCodec::Adpcm, 11025, true, false},      {0x2B, TSoundCodec::Mp3, 22050, true, true},
        {0x52, TSoundCodec::Nellymoser8k, 5512, true, false}, {0xB6, TSoundCodec::Speex, 11025, true, false},
    };
    for (const auto& c : cases) {
        const TSoundFormat format = ReadSoundFormat(c.flags);
        EXPECT_EQ(format.Codec, c.codec) << int(c.flags);
        EXPECT_EQ(format.RateHz, c.rateHz) << int(c.flags);
        EXPECT_EQ(format.Is16Bit, c.is16Bit) << int(c.flags);
        EXPECT_EQ(format.Stereo, c.stereo) << int(c.flags);
    }
}

TEST(SoundDecoding, UncompressedSamplesAtTheOutputRateAreExact)
{
    const struct {
        const char* name;
        uint8_t flags;
        uint32_t sampleCount;
        std::vector<uint8_t> data;
        TSamples wanted;
    } cases[] = {
        {"8-bit mono", FlagsOf(TSoundCodec::PcmNative, 3, false, false), 3, {0x80, 0xFF, 0x00},
         {0, 0, 32512, 32512, -32768, -32768}},
        {"8-bit stereo", FlagsOf(TSoundCodec::PcmLittle, 3, false, true), 2, {0x80, 0x00, 0xC0, 0x40},
         {0, -32768, 16384, -16384}},
        {"16-bit mono", FlagsOf(TSoundCodec::PcmLittle, 3, true, false), 2, {0x34, 0x12, 0xFF, 0xFF},
         {0x1234, 0x1234, -1, -1}},
        {"16-bit stereo, native order", FlagsOf(TSoundCodec::PcmNative, 3, true, true), 2,
         {0x01, 0x00, 0x00, 0x80, 0xFE, 0x7F, 0x00, 0x01},
         {1, -32768, 32766, 256}},
        {"count shorter than the data", FlagsOf(TSoundCodec::PcmLittle, 3, true, false), 1, {0x10, 0x00, 0x20, 0x00},
         {16, 16}},
        {"partial last frame", FlagsOf(TSoundCodec::PcmLittle, 3, true, true), 1, {0x10, 0x00, 0x20, 0x00, 0x30},
         {16, 32}},
        // Short of its count: completed with silence, to twice the data at most.
        {"count longer than the data", FlagsOf(TSoundCodec::PcmLittle, 3, true, true), 9,
         {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x00},
         {16, 32, 48, 64, 0, 0, 0, 0}},
        {"count a little longer", FlagsOf(TSoundCodec::PcmLittle, 3, false, false), 4, {0x81, 0x82, 0x83},
         {256, 256, 512, 512, 768, 768, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeEventSound(ReadSoundFormat(c.flags), c.sampleCount, c.data), c.wanted) << c.name;
        // A stream block of the same data gives the samples it holds (no count
        // shortens or completes it), the same as far as both go.
        const auto stream = MakeStreamSoundDecoder(ReadSoundFormat(c.flags));
        ASSERT_NE(stream, nullptr) << c.name;
        const TSamples block = stream->DecodeBlock(c.data);
        ASSERT_FALSE(block.empty()) << c.name;
        const std::size_t common = std::min(block.size(), c.wanted.size());
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(common), c.wanted.begin()))
            << c.name;
    }
}

// 16-bit mono uncompressed data of `frames` samples of a mix of tones at `rate`.
std::vector<uint8_t> TonesAt(double rate, std::size_t frames, double (*tone)(double seconds))
{
    std::vector<uint8_t> data;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(std::lround(tone(static_cast<double>(i) / rate)));
        data.push_back(static_cast<uint8_t>(sample & 0xFF));
        data.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return data;
}

double Tones(double t)
{
    return 9000 * std::sin(2 * M_PI * 440 * t) + 5000 * std::sin(2 * M_PI * 1210 * t + 0.3);
}

TEST(SoundDecoding, ResampledSoundFollowsTheSignalAtTheOutputRate)
{
    for (const uint32_t rateHz : {5512u, 11025u, 22050u}) {
        const double exactRate = rateHz == 5512 ? 5512.5 : rateHz;
        const std::size_t frames = static_cast<std::size_t>(exactRate);  // one second
        const TSamples out = DecodeEventSound(ReadSoundFormat(FlagsOf(TSoundCodec::PcmLittle, RateIndexOf(rateHz), true, false)),
                                              static_cast<uint32_t>(frames), TonesAt(exactRate, frames, Tones));
        const std::size_t wantedFrames = static_cast<std::size_t>(std::lround(static_cast<double>(frames) * 44100.0 / exactRate));
        ASSERT_EQ(out.size(), 2 * wantedFrames) << rateHz;
        // Away from the ends (where the filter meets silence), each output
        // sample is the signal at its instant, to well under a percent.
        double worst = 0;
        for (std::size_t f = 400; f + 400 < wantedFrames; ++f) {
            EXPECT_EQ(out[2 * f], out[2 * f + 1]);
            worst = std::max(worst, std::abs(out[2 * f] - Tones(static_cast<double>(f) / 44100)));
        }
        EXPECT_LT(worst, 60) << rateHz;
    }
}

TEST(SoundDecoding, RatesNoSoundHasAreTakenAsTheNearestOneItMayHave)
{
    const struct {
        uint32_t rateHz;
        std::size_t outputFramesOf1000;
    } cases[] = {
        {5512, 8000}, {8000, 5513}, {0, 8000}, {1, 8000}, {44099, 1000}, {48000, 919}, {1000000, 919}, {16001, 2756},
    };
    for (const auto& c : cases) {
        TResampler resampler(c.rateHz, 1);
        EXPECT_EQ(resampler.OutputFramesFor(1000), c.outputFramesOf1000) << c.rateHz;
        TSamples out = resampler.Feed(std::vector<int16_t>(1000, 1000));
        const TSamples rest = resampler.Finish();
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out.size(), 2 * c.outputFramesOf1000) << c.rateHz;
    }
}

TEST(SoundDecoding, StreamBlocksJoinAsTheWholeSound)
{
    const TSoundFormat format = ReadSoundFormat(FlagsOf(TSoundCodec::PcmLittle, 1, true, false));
    const std::vector<uint8_t> data = TonesAt(11025, 3000, Tones);
    const TSamples whole = DecodeEventSound(format, 3000, data);
    const auto stream = MakeStreamSoundDecoder(format);
    ASSERT_NE(stream, nullptr);
    TSamples joined;
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t size = std::min<std::size_t>(data.size() - at, 2 * (100 + at % 337));
        const TSamples block = stream->DecodeBlock(std::span(data).subspan(at, size));
        joined.insert(joined.end(), block.begin(), block.end());
        at += size;
    }
    // The stream lags by the filter's reach; what it gave is the whole's start.
    ASSERT_GT(joined.size(), whole.size() - 2 * 4 * 64);
    ASSERT_LE(joined.size(), whole.size());
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), whole.begin()));
}

// ADPCM packets made by ffmpeg's encoder into an FLV file, and ffmpeg's own
// decoding of them at the output rate.
struct TEncodedAdpcm {
    std::vector<TFlvAudioPacket> Packets;
    TSamples Reference;
};

TEncodedAdpcm EncodeAdpcm(const fs::path& folder, uint32_t rateHz, bool stereo)
{
    const fs::path flv = folder / ("adpcm-" + std::to_string(rateHz) + (stereo ? "-stereo" : "-mono") + ".flv");
    EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", TestToneSource(rateHz, stereo), "-c:a", "adpcm_swf", flv.string()}));
    TEncodedAdpcm encoded;
    EXPECT_TRUE(DecodeWithFfmpeg(flv, encoded.Reference));
    encoded.Packets = ReadFlvAudio(ReadBytes(flv));
    return encoded;
}

// Bits of `from`, most significant first, appended to `to` (a bit count kept in `toBits`).
void CopyBits(const std::vector<uint8_t>& from, std::size_t fromBit, std::size_t count, std::vector<uint8_t>& to,
              std::size_t& toBits)
{
    for (std::size_t i = 0; i < count; ++i, ++toBits) {
        if (toBits % 8 == 0) to.push_back(0);
        const std::size_t bit = fromBit + i;
        if ((from[bit / 8] >> (7 - bit % 8)) & 1) to.back() |= static_cast<uint8_t>(0x80 >> (toBits % 8));
    }
}

TEST(SoundDecoding, AdpcmMatchesFfmpegDecodingOfItsEncoding)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const uint32_t rateHz : {11025u, 22050u, 44100u}) {
        for (const bool stereo : {false, true}) {
            const std::string name = std::to_string(rateHz) + (stereo ? " stereo" : " mono");
            const TEncodedAdpcm encoded = EncodeAdpcm(scratch.path().toStdString(), rateHz, stereo);
            ASSERT_GT(encoded.Packets.size(), 2u) << name;
            const TSoundFormat format = ReadSoundFormat(encoded.Packets.front().Flags);
            ASSERT_EQ(format.Codec, TSoundCodec::Adpcm) << name;
            ASSERT_EQ(format.RateHz, rateHz) << name;
            ASSERT_EQ(format.Stereo, stereo) << name;

            // As an event sound: the packets' bits as one stream under one code size.
            const std::size_t channels = stereo ? 2 : 1;
            const std::size_t codeBits = (encoded.Packets.front().Body[0] >> 6) + 2;
            const std::size_t packetBits = 22 * channels + 4095 * codeBits * channels;
            std::vector<uint8_t> data;
            std::size_t dataBits = 0;
            CopyBits(encoded.Packets.front().Body, 0, 2, data, dataBits);
            for (const TFlvAudioPacket& packet : encoded.Packets) {
                ASSERT_GE(packet.Body.size() * 8, 2 + packetBits) << name;
                CopyBits(packet.Body, 2, packetBits, data, dataBits);
            }
            const auto sampleCount = static_cast<uint32_t>(4096 * encoded.Packets.size());
            const TSamples event = DecodeEventSound(format, sampleCount, data);
            const std::size_t referenceFrames = encoded.Reference.size() / 2;
            EXPECT_NEAR(double(event.size() / 2), double(referenceFrames), 64 + static_cast<double>(referenceFrames) * 0.002) << name;
            const auto eventAlignment = BestAlignment(encoded.Reference, event, 200);
            EXPECT_GE(eventAlignment.Correlation, 0.99) << name << " lag " << eventAlignment.Lag;

            // As a stream sound: one packet a block.
            const auto stream = MakeStreamSoundDecoder(format);
            ASSERT_NE(stream, nullptr);
            TSamples streamed;
            for (const TFlvAudioPacket& packet : encoded.Packets) {
                const TSamples block = stream->DecodeBlock(packet.Body);
                streamed.insert(streamed.end(), block.begin(), block.end());
            }
            EXPECT_NEAR(double(streamed.size() / 2), double(referenceFrames), 64 + static_cast<double>(referenceFrames) * 0.002) << name;
            const auto streamAlignment = BestAlignment(encoded.Reference, streamed, 200);
            EXPECT_GE(streamAlignment.Correlation, 0.99) << name << " lag " << streamAlignment.Lag;
            std::printf("[ adpcm ] %s: event correlation %.5f (lag %ld), stream %.5f (lag %ld)\n", name.c_str(),
                        eventAlignment.Correlation, eventAlignment.Lag, streamAlignment.Correlation,
                        streamAlignment.Lag);
        }
    }
}

TEST(SoundDecoding, AdpcmOfEveryCodeSizeIsExactlyFfmpegsDecoding)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    std::mt19937 random(7);
    for (int codeBits = 2; codeBits <= 5; ++codeBits) {
        for (const bool stereo : {false, true}) {
            const std::string name = std::to_string(codeBits) + (stereo ? "-bit stereo" : "-bit mono");
            // Two whole packets and part of a third, of random codes from a random start.
            const std::size_t channels = stereo ? 2 : 1;
            const std::size_t bits = 2 + 3 * 22 * channels + (2 * 4095 + 1000) * codeBits * channels;
            std::vector<uint8_t> data((bits + 7) / 8);
            for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
            data[0] = static_cast<uint8_t>((codeBits - 2) << 6 | (data[0] & 0x3F));
            const uint8_t flags = FlagsOf(TSoundCodec::Adpcm, 3, true, stereo);
            const fs::path flv = folder / ("random-" + name + ".flv");
            const fs::path raw = folder / ("random-" + name + ".raw");
            WriteBytes(flv, WriteFlvAudio({{flags, data}}));
            ASSERT_TRUE(RunFfmpeg({"-i", flv.string(), "-f", "s16le", raw.string()})) << name;
            const TSamples reference = ReadRawSamples(raw);
            const std::size_t frames = 2 * 4096 + 1001;
            const TSamples ours = DecodeEventSound(ReadSoundFormat(flags), static_cast<uint32_t>(frames), data);
            ASSERT_EQ(ours.size(), 2 * frames) << name;
            // Mono comes out on both channels; ffmpeg gives it once.
            TSamples wanted;
            for (std::size_t f = 0; f < std::min(frames, reference.size() / channels); ++f) {
                wanted.push_back(reference[f * channels]);
                wanted.push_back(reference[f * channels + channels - 1]);
            }
            ASSERT_GE(wanted.size(), 2 * 2 * 4096) << name;
            EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), ours.begin())) << name;
        }
    }
}

TEST(SoundDecoding, DamagedDataGivesBoundedOutput)
{
    std::mt19937 random(11);
    std::vector<uint8_t> garbage(5000);
    for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(random());
    const struct {
        const char* name;
        uint8_t flags;
        uint32_t sampleCount;
        std::size_t bytes;
        std::size_t maxOutputFrames;  // of the stream block; an event sound may be completed to twice it
    } cases[] = {
        // 2-bit ADPCM at 5.5 kHz: at most four frames a byte, eight times over.
        {"adpcm, huge count", FlagsOf(TSoundCodec::Adpcm, 0, true, false), 0xFFFFFFFF, 5000, 5000 * 4 * 8},
        {"adpcm, truncated", FlagsOf(TSoundCodec::Adpcm, 1, true, true), 4096, 30, 30 * 4},
        {"adpcm, one byte", FlagsOf(TSoundCodec::Adpcm, 2, true, false), 100, 1, 0},
        {"adpcm, nothing", FlagsOf(TSoundCodec::Adpcm, 2, true, false), 100, 0, 0},
        {"uncompressed, huge count", FlagsOf(TSoundCodec::PcmLittle, 0, false, false), 0xFFFFFFFF, 5000, 5000 * 8},
        {"uncompressed, odd bytes", FlagsOf(TSoundCodec::PcmLittle, 3, true, true), 1000, 3, 0},
        {"unknown format", 0xF3, 1000, 5000, 0},
    };
    for (const auto& c : cases) {
        const std::span<const uint8_t> data(garbage.data(), c.bytes);
        const TSamples event = DecodeEventSound(ReadSoundFormat(c.flags), c.sampleCount, data);
        EXPECT_LE(event.size(), 2 * 2 * c.maxOutputFrames) << c.name;
        EXPECT_EQ(event.size() % 2, 0u) << c.name;
        if (const auto stream = MakeStreamSoundDecoder(ReadSoundFormat(c.flags))) {
            EXPECT_LE(stream->DecodeBlock(data).size(), 2 * c.maxOutputFrames) << c.name;
        }
    }
}

}  // namespace
}  // namespace show::swf::sound
