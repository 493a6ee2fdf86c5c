// MP3 sound: ffmpeg's encoding decoded by us against ffmpeg's own decoding, at
// each MPEG version's rate, mono and stereo; an event sound's seek samples and
// sample count; a stream split into blocks giving the same sound as the whole;
// a sound cut out of a longer one, whose first frame's bit reservoir reaches
// back before it, heard from that frame's first granule that it holds whole.
#include <QTemporaryDir>
#include <algorithm>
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
using show::swf::test::RunFfmpeg;
using show::swf::test::SplitMp3Frames;
using show::swf::test::TestToneSource;
using show::swf::test::TMp3Frame;

struct TEncodedMp3 {
    std::vector<uint8_t> Frames;  // the MPEG frames, no tags
    std::vector<TMp3Frame> Split;
    TSamples Reference;           // ffmpeg's decoding at 44.1 kHz stereo
};

TEncodedMp3 EncodeMp3(const fs::path& folder, uint32_t rateHz, bool stereo)
{
    const fs::path mp3 = folder / ("sound-" + std::to_string(rateHz) + (stereo ? "-stereo" : "-mono") + ".mp3");
    EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", TestToneSource(rateHz, stereo), "-c:a", "libmp3lame", "-b:a",
                           rateHz < 22050 ? "32k" : "64k", "-write_xing", "0", "-id3v2_version", "0", "-f", "mp3",
                           mp3.string()}));
    TEncodedMp3 encoded;
    EXPECT_TRUE(DecodeWithFfmpeg(mp3, encoded.Reference));
    encoded.Frames = ReadBytes(mp3);
    encoded.Split = SplitMp3Frames(encoded.Frames);
    return encoded;
}

uint8_t Mp3Flags(uint32_t rateHz, bool stereo)
{
    const int rateIndex = rateHz == 44100 ? 3 : rateHz == 22050 ? 2 : 1;
    return static_cast<uint8_t>(0x20 | rateIndex << 2 | 2 | (stereo ? 1 : 0));
}

// A DefineSound's MP3 data: the seek samples, then the frames.
std::vector<uint8_t> EventData(const std::vector<uint8_t>& frames, int16_t seek)
{
    std::vector<uint8_t> data = {static_cast<uint8_t>(seek & 0xFF), static_cast<uint8_t>((seek >> 8) & 0xFF)};
    data.insert(data.end(), frames.begin(), frames.end());
    return data;
}

TEST(Mp3Decoding, MatchesFfmpegAndKeepsItsLengthWholeOrInBlocks)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const uint32_t rateHz : {11025u, 22050u, 44100u}) {
        for (const bool stereo : {false, true}) {
            const std::string name = std::to_string(rateHz) + (stereo ? " stereo" : " mono");
            const TEncodedMp3 encoded = EncodeMp3(scratch.path().toStdString(), rateHz, stereo);
            ASSERT_GT(encoded.Split.size(), 10u) << name;
            uint32_t frameSamples = 0;
            for (const TMp3Frame& frame : encoded.Split) frameSamples += frame.Samples;
            const TSoundFormat format = ReadSoundFormat(Mp3Flags(rateHz, stereo));
            const double outputPerInput = 44100.0 / rateHz;

            // Whole, all the frames hold: as ffmpeg decodes them.
            const TSamples whole = DecodeEventSound(format, frameSamples, EventData(encoded.Frames, 0));
            EXPECT_EQ(whole.size(), 2 * static_cast<std::size_t>(std::lround(frameSamples * outputPerInput))) << name;
            EXPECT_NEAR(double(whole.size()), double(encoded.Reference.size()), 2 * 64) << name;
            const auto alignment = BestAlignment(encoded.Reference, whole, 300);
            EXPECT_GE(alignment.Correlation, 0.99) << name;
            EXPECT_LE(std::abs(alignment.Lag), 2) << name;

            // A shorter count and a seek: the sound starts later and has the count's length.
            const int16_t seek = 1105;
            const uint32_t count = frameSamples - 3000;
            const TSamples trimmed = DecodeEventSound(format, count, EventData(encoded.Frames, seek));
            EXPECT_EQ(trimmed.size(), 2 * static_cast<std::size_t>(std::lround(count * outputPerInput))) << name;
            const auto shifted = BestAlignment(
                TSamples(whole.begin() + 2 * std::lround(seek * outputPerInput), whole.end()), trimmed, 3);
            EXPECT_GE(shifted.Correlation, 0.999) << name;
            EXPECT_LE(std::abs(shifted.Lag), 1) << name;

            // As a stream: blocks of one to three frames, each with its sample count and seek samples.
            const auto stream = MakeStreamSoundDecoder(format);
            ASSERT_NE(stream, nullptr) << name;
            TSamples streamed;
            for (std::size_t i = 0; i < encoded.Split.size();) {
                const std::size_t take = std::min<std::size_t>(1 + i % 3, encoded.Split.size() - i);
                uint32_t samples = 0;
                for (std::size_t k = 0; k < take; ++k) samples += encoded.Split[i + k].Samples;
                std::vector<uint8_t> block = {static_cast<uint8_t>(samples & 0xFF), static_cast<uint8_t>(samples >> 8), 0, 0};
                const auto first = encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Split[i].Offset);
                const auto last = encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Split[i + take - 1].Offset +
                                                                                      encoded.Split[i + take - 1].Size);
                block.insert(block.end(), first, last);
                const TSamples out = stream->DecodeBlock(block);
                streamed.insert(streamed.end(), out.begin(), out.end());
                i += take;
            }
            // The stream lags by the resampler's reach; the rest is the whole sound's start, sample for sample.
            EXPECT_GE(streamed.size() + 2 * 300, whole.size()) << name;
            ASSERT_LE(streamed.size(), whole.size()) << name;
            EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), whole.begin())) << name;

            // A stream starting at a block whose seek samples say its sound begins later.
            const auto seeking = MakeStreamSoundDecoder(format);
            ASSERT_NE(seeking, nullptr) << name;
            TSamples seeked;
            for (std::size_t i = 0; i < encoded.Split.size(); ++i) {
                std::vector<uint8_t> block = {0, 0, static_cast<uint8_t>(i == 0 ? seek & 0xFF : 0),
                                              static_cast<uint8_t>(i == 0 ? seek >> 8 : 0)};
                const auto first = encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Split[i].Offset);
                block.insert(block.end(), first, first + static_cast<std::ptrdiff_t>(encoded.Split[i].Size));
                const TSamples out = seeking->DecodeBlock(block);
                seeked.insert(seeked.end(), out.begin(), out.end());
            }
            const auto seekedAlignment = BestAlignment(
                TSamples(whole.begin() + 2 * std::lround(seek * outputPerInput), whole.end()), seeked, 3);
            EXPECT_GE(seekedAlignment.Correlation, 0.999) << name;
            EXPECT_LE(std::abs(seekedAlignment.Lag), 1) << name;
            // Cut short, it gives what the frames before the cut hold, then
            // silence to its count's length.
            const std::vector<uint8_t> most(encoded.Frames.begin(),
                                            encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Frames.size() * 6 / 10));
            const TSamples cut = DecodeEventSound(format, frameSamples, EventData(most, 0));
            ASSERT_EQ(cut.size(), whole.size()) << name;
            const auto heard = static_cast<std::ptrdiff_t>(whole.size() / 2);
            EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + heard, whole.begin())) << name;
            EXPECT_TRUE(std::all_of(cut.begin() + heard * 13 / 10, cut.end(), [](int16_t v) { return v == 0; })) << name;
            std::printf("[ mp3 ] %s: correlation with ffmpeg %.5f (lag %ld)\n", name.c_str(), alignment.Correlation,
                        alignment.Lag);
        }
    }
}

TEST(Mp3Decoding, AFileSoundsAsItsFramesWithoutItsTags)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    const TEncodedMp3 bare = EncodeMp3(folder, 22050, true);
    // The same sound as a file with an ID3 tag and an encoder's information frame first.
    const fs::path tagged = folder / "tagged.mp3";
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i",
                           "aevalsrc=0.4*sin(2*PI*440*t)*(1+0.5*sin(2*PI*3*t))|0.3*sin(2*PI*1713*t)+0.2*sin(2*PI*97*t)"
                           ":s=22050:d=1.3",
                           "-c:a", "libmp3lame", "-b:a", "64k", "-metadata", "title=Tagged", "-f", "mp3", tagged.string()}));
    const std::vector<uint8_t> file = ReadBytes(tagged);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
    uint32_t frameSamples = 0;
    for (const TMp3Frame& frame : bare.Split) frameSamples += frame.Samples;
    const TSamples fromFrames = DecodeEventSound(ReadSoundFormat(Mp3Flags(22050, true)), frameSamples, EventData(bare.Frames, 0));
    EXPECT_EQ(DecodeMp3File(file), fromFrames);
}

// The bytes a layer III frame's first granule begins before its own main data
// (main_data_begin), for frames without CRC.
uint32_t ReservoirReachBack(const std::vector<uint8_t>& bytes, const TMp3Frame& frame)
{
    const bool mpeg1 = ((bytes[frame.Offset + 1] >> 3) & 3) == 3;
    return mpeg1 ? (bytes[frame.Offset + 4] << 1 | bytes[frame.Offset + 5] >> 7) : bytes[frame.Offset + 4];
}

TEST(Mp3Decoding, ASoundCutFromALongerOneStartsWhereItsFirstFrameHasData)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path folder = scratch.path().toStdString();
    struct TCase {
        uint32_t RateHz;
        bool Stereo;
        bool FirstFrameHeard;  // MPEG-1 frames have two granules, the second's data may all be in the frame
    };
    for (const TCase& cut : {TCase{44100, false, true}, TCase{44100, true, true}, TCase{22050, true, false},
                             TCase{11025, false, false}}) {
        const std::string name = std::to_string(cut.RateHz) + (cut.Stereo ? " stereo" : " mono");
        const TEncodedMp3 encoded = EncodeMp3(folder, cut.RateHz, cut.Stereo);
        // The stream from the first frame past the start whose data reaches back into the frames before it.
        std::size_t from = 1;
        while (from < encoded.Split.size() && ReservoirReachBack(encoded.Frames, encoded.Split[from]) == 0) ++from;
        ASSERT_LT(from + 10, encoded.Split.size()) << name;
        const std::vector<uint8_t> frames(encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Split[from].Offset),
                                          encoded.Frames.end());
        const fs::path cutFile = folder / "cut.mp3";
        show::swf::test::WriteBytes(cutFile, frames);
        TSamples reference;
        ASSERT_TRUE(DecodeWithFfmpeg(cutFile, reference, {"-f", "mp3"})) << name;
        uint32_t frameSamples = 0;
        for (std::size_t i = from; i < encoded.Split.size(); ++i) frameSamples += encoded.Split[i].Samples;
        const TSoundFormat format = ReadSoundFormat(Mp3Flags(cut.RateHz, cut.Stereo));
        const TSamples whole = DecodeEventSound(format, frameSamples, EventData(frames, 0));

        // The first frame's output (at 44.1 kHz, stereo) is where the cut shows.
        const auto firstFrame = static_cast<std::ptrdiff_t>(2 * encoded.Split[from].Samples * 44100 / cut.RateHz);
        ASSERT_GT(reference.size(), static_cast<std::size_t>(2 * firstFrame)) << name;
        ASSERT_GT(whole.size(), static_cast<std::size_t>(2 * firstFrame)) << name;
        if (cut.FirstFrameHeard) {
            const TSamples referenceStart(reference.begin(), reference.begin() + firstFrame);
            ASSERT_TRUE(std::any_of(referenceStart.begin(), referenceStart.end(), [](int16_t v) { return std::abs(v) > 1000; }))
                << name << ": the cut frame holds sound of its own";
            const auto start = BestAlignment(referenceStart, TSamples(whole.begin(), whole.begin() + firstFrame), 2);
            EXPECT_GE(start.Correlation, 0.99) << name;
        }
        const auto all = BestAlignment(reference, whole, 2);
        EXPECT_GE(all.Correlation, 0.99) << name;
        EXPECT_LE(std::abs(all.Lag), 2) << name;

        // As a file (Sound.loadSound) behind an ID3v2 tag of padding alone: the same sound.
        std::vector<uint8_t> file = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
        file.resize(file.size() + 20, 0);
        file.insert(file.end(), frames.begin(), frames.end());
        const auto fromFile = BestAlignment(whole, DecodeMp3File(file), 0);
        EXPECT_GE(fromFile.Correlation, 0.9999) << name;

        // As a stream of one frame a block: the same sound's start.
        const auto stream = MakeStreamSoundDecoder(format);
        ASSERT_NE(stream, nullptr) << name;
        TSamples streamed;
        for (std::size_t i = from; i < encoded.Split.size(); ++i) {
            const uint32_t samples = encoded.Split[i].Samples;
            std::vector<uint8_t> block = {static_cast<uint8_t>(samples & 0xFF), static_cast<uint8_t>(samples >> 8), 0, 0};
            const auto first = encoded.Frames.begin() + static_cast<std::ptrdiff_t>(encoded.Split[i].Offset);
            block.insert(block.end(), first, first + static_cast<std::ptrdiff_t>(encoded.Split[i].Size));
            const TSamples out = stream->DecodeBlock(block);
            streamed.insert(streamed.end(), out.begin(), out.end());
        }
        EXPECT_GE(streamed.size() + 2 * 300, whole.size()) << name;
        ASSERT_LE(streamed.size(), whole.size()) << name;
        EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), whole.begin())) << name;
    }
}

TEST(Mp3Decoding, GarbageGivesBoundedOutput)
{
    std::mt19937 random(5);
    for (const std::size_t size : {0, 1, 2, 3, 5, 100, 5000, 50000}) {
        std::vector<uint8_t> data(size);
        for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
        // Frame sync patterns among the garbage, so the decoder tries frames too.
        for (std::size_t i = 0; i + 1 < size; i += 97) {
            data[i] = 0xFF;
            data[i + 1] = 0xFB;
        }
        const TSoundFormat format = ReadSoundFormat(Mp3Flags(44100, true));
        const TSamples event = DecodeEventSound(format, 0xFFFFFFFF, data);
        // No MPEG frame holds more than 1152 samples, nor is under 24 bytes; at
        // 44.1 kHz or above; an event sound completed to twice that at most.
        EXPECT_LE(event.size(), 2 * 2 * (size / 24 + 1) * 1152) << size;
        EXPECT_LE(DecodeMp3File(data).size(), 2 * (size / 24 + 1) * 1152) << size;
        const auto stream = MakeStreamSoundDecoder(format);
        ASSERT_NE(stream, nullptr);
        std::size_t streamed = 0;
        for (int i = 0; i < 3; ++i) streamed += stream->DecodeBlock(data).size();
        EXPECT_LE(streamed, 3 * 2 * (size / 24 + 1) * 1152 * 6) << size;
    }
}

}  // namespace
}  // namespace show::swf::sound
