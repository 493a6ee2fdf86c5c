// The voice codecs, Nellymoser (its 8 kHz, 16 kHz and any-rate forms) and
// Speex: ffmpeg's encoding of a signal, decoded by us whole and as a stream of
// its packets, against ffmpeg's own decoding; damaged data stays bounded.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "swf/sound/SoundDecoding.h"
#include "tests/swf/support/SoundFixtures.h"

namespace show::swf::sound {
namespace {

namespace fs = std::filesystem;
using show::swf::test::BestAlignment;
using show::swf::test::DecodeWithFfmpeg;
using show::swf::test::ReadBytes;
using show::swf::test::ReadFlvAudio;
using show::swf::test::RunFfmpeg;
using show::swf::test::TFlvAudioPacket;

TEST(VoiceSoundDecoding, MatchesFfmpegWholeAndAsAStream)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    const struct {
        const char* encoder;
        uint32_t rateHz;
        TSoundCodec codec;   // as the FLV file marks it
        uint32_t frameSamples;  // samples a codec frame
    } cases[] = {
        {"nellymoser", 8000, TSoundCodec::Nellymoser8k, 256},  {"nellymoser", 16000, TSoundCodec::Nellymoser16k, 256},
        {"nellymoser", 11025, TSoundCodec::Nellymoser, 256},   {"nellymoser", 22050, TSoundCodec::Nellymoser, 256},
        {"nellymoser", 44100, TSoundCodec::Nellymoser, 256},   {"libspeex", 16000, TSoundCodec::Speex, 320},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.encoder) + " " + std::to_string(c.rateHz);
        const fs::path flv = folder / (std::string(c.encoder) + std::to_string(c.rateHz) + ".flv");
        ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i",
                               "aevalsrc=0.4*sin(2*PI*440*t)*(1+0.5*sin(2*PI*3*t))+0.2*sin(2*PI*1213*t):s=" +
                                   std::to_string(c.rateHz) + ":d=1.5",
                               "-c:a", c.encoder, flv.string()}))
            << name;
        // Decoded by the library we decode with, where ffmpeg has a decoder of its own too.
        TSamples reference;
        ASSERT_TRUE(DecodeWithFfmpeg(flv, reference, {"-c:a", c.encoder})) << name;
        const std::vector<TFlvAudioPacket> packets = ReadFlvAudio(ReadBytes(flv));
        ASSERT_GT(packets.size(), 10u) << name;
        const TSoundFormat format = ReadSoundFormat(packets.front().Flags);
        ASSERT_EQ(format.Codec, c.codec) << name;

        std::vector<uint8_t> data;
        for (const TFlvAudioPacket& packet : packets) data.insert(data.end(), packet.Body.begin(), packet.Body.end());
        // Whole: as many samples as the packets hold (and the count given).
        // Nellymoser blocks are 64 bytes; ffmpeg puts one Speex frame in a packet.
        const std::size_t frames = c.codec == TSoundCodec::Speex ? packets.size() : data.size() / 64;
        const auto sampleCount = static_cast<uint32_t>(frames * c.frameSamples);
        const TSamples whole = DecodeEventSound(format, sampleCount, data);
        const double outputPerInput = 44100.0 / c.rateHz;
        EXPECT_EQ(whole.size(), 2 * static_cast<std::size_t>(std::lround(sampleCount * outputPerInput))) << name;
        EXPECT_NEAR(double(whole.size()), double(reference.size()), 2 * 0.01 * double(reference.size())) << name;
        const auto wholeAlignment = BestAlignment(reference, whole, 600);
        EXPECT_GE(wholeAlignment.Correlation, 0.99) << name;

        const auto stream = MakeStreamSoundDecoder(format);
        ASSERT_NE(stream, nullptr) << name;
        TSamples streamed;
        for (const TFlvAudioPacket& packet : packets) {
            const TSamples out = stream->DecodeBlock(packet.Body);
            streamed.insert(streamed.end(), out.begin(), out.end());
        }
        ASSERT_LE(streamed.size(), whole.size()) << name;
        EXPECT_GE(streamed.size() + 2 * 300, whole.size()) << name;
        EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), whole.begin())) << name;

        // Nellymoser blocks cut across stream blocks: the part waits for the rest.
        if (c.codec != TSoundCodec::Speex) {
            const auto cutStream = MakeStreamSoundDecoder(format);
            ASSERT_NE(cutStream, nullptr) << name;
            TSamples cut;
            for (std::size_t at = 0; at < data.size(); at += 50) {
                const TSamples out = cutStream->DecodeBlock(std::span(data).subspan(at, std::min<std::size_t>(50, data.size() - at)));
                cut.insert(cut.end(), out.begin(), out.end());
            }
            EXPECT_EQ(cut, streamed) << name;
        }
        std::printf("[ voice ] %s: correlation with ffmpeg %.5f (lag %ld)\n", name.c_str(), wholeAlignment.Correlation,
                    wholeAlignment.Lag);
    }
}

TEST(VoiceSoundDecoding, DamagedDataGivesBoundedOutput)
{
    std::mt19937 random(3);
    for (const TSoundCodec codec : {TSoundCodec::Nellymoser8k, TSoundCodec::Nellymoser16k, TSoundCodec::Nellymoser,
                                    TSoundCodec::Speex}) {
        for (const std::size_t size : {0, 1, 4, 63, 64, 65, 1000, 20000}) {
            std::vector<uint8_t> data(size);
            for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
            TSoundFormat format;
            format.Codec = codec;
            format.RateHz = 5512;
            const TSamples event = DecodeEventSound(format, 0xFFFFFFFF, data);
            // Nellymoser: 256 samples a 64-byte block; Speex: 320 samples for
            // at least five bits. At least 8 kHz (5.5 for Nellymoser's any-rate form).
            const std::size_t nativeBound = codec == TSoundCodec::Speex ? size * 8 / 5 * 320 : size / 64 * 256;
            const std::size_t bound = 2 * (nativeBound * 8 + 64);
            // An event sound short of its count is completed to twice what it held at most.
            EXPECT_LE(event.size(), 2 * bound) << static_cast<int>(codec) << " " << size;
            const auto stream = MakeStreamSoundDecoder(format);
            ASSERT_NE(stream, nullptr);
            EXPECT_LE(stream->DecodeBlock(data).size(), bound) << static_cast<int>(codec) << " " << size;
        }
    }
}

}  // namespace
}  // namespace show::swf::sound
