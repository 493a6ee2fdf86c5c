// A movie's compressed sounds heard as FFmpeg decodes the same data: an
// ADPCM event sound on a button (heard from the frame it is pressed at) and
// an MP3 stream (starting at its frame, keeping with the timeline). The
// sounds (tones at a tenth of full scale) are made by the ffmpeg command, which the test needs (skipped
// without it); the movies around them by the SWF writer. Heard alike means a
// correlation of at least 0.99 once aligned.
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "swf/Player.h"
#include "swf/sound/FrameSoundClock.h"
#include "swf/sound/Mp3File.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

namespace show::swf {
namespace {

namespace fs = std::filesystem;
using writer::Bytes;
using writer::SwfWriter;

bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

struct TScratch {
    fs::path Folder;
    TScratch()
    {
        std::random_device seed;
        Folder = fs::temp_directory_path() / ("swf-sound-codec-" + std::to_string(seed()));
        fs::create_directories(Folder);
    }
    ~TScratch()
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }
};

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FFmpeg's decoding of `file` as 44.1 kHz stereo, the left channel.
std::vector<double> FfmpegDecoding(const fs::path& file, const fs::path& folder)
{
    const fs::path raw = folder / "reference.raw";
    const std::string command = "ffmpeg -v error -y -i '" + file.string() + "' -f s16le -ac 2 -ar 44100 '" + raw.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    const Bytes bytes = ReadAll(raw);
    std::vector<double> left;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return left;
}

// The best normalized correlation of `ours` against `reference` over the lags
// from `minLag` to `maxLag` (ours read that much later), on the reference's
// first `length` frames.
double BestCorrelation(const std::vector<double>& ours, const std::vector<double>& reference, int minLag, int maxLag,
                       size_t length)
{
    double best = -1;
    for (int lag = minLag; lag <= maxLag; lag += 1) {
        double cross = 0, a = 0, b = 0;
        for (size_t i = 0; i < length && i < reference.size(); ++i) {
            const long j = static_cast<long>(i) + lag;
            const double x = j >= 0 && static_cast<size_t>(j) < ours.size() ? ours[static_cast<size_t>(j)] : 0;
            cross += x * reference[i];
            a += x * x;
            b += reference[i] * reference[i];
        }
        if (a > 0 && b > 0) best = std::max(best, cross / std::sqrt(a * b));
    }
    return best;
}

std::unique_ptr<Player> Play(const Bytes& swf)
{
    return std::make_unique<Player>(std::make_shared<const Movie>(test::ParseOk(swf)));
}

// The left channel of `frames` frames, each frame's period after it; `between` after each advance.
std::vector<std::vector<double>> HearFrames(Player& player, size_t frames,
                                            const std::function<void(size_t)>& between = {})
{
    sound::TFrameSoundClock clock(player.GetMovie().header.frameRate);
    std::vector<std::vector<double>> heard;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) player.Advance();
        if (between) between(frame);
        std::vector<int16_t> stereo(clock.NextPeriod() * 2);
        player.RenderSound(stereo);
        std::vector<double> left;
        for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
        heard.push_back(std::move(left));
    }
    return heard;
}

double Loudest(const std::vector<double>& samples)
{
    double most = 0;
    for (const double s : samples) most = std::max(most, std::fabs(s));
    return most;
}

// The first audio tag's data of an FLV file (after its one-byte format header).
Bytes FirstFlvAudio(const Bytes& flv)
{
    size_t at = 9 + 4;
    while (at + 11 <= flv.size()) {
        const uint8_t type = flv[at];
        const size_t size = size_t{flv[at + 1]} << 16 | size_t{flv[at + 2]} << 8 | flv[at + 3];
        if (at + 11 + size > flv.size()) break;
        if (type == 8 && size > 1) return Bytes(flv.begin() + static_cast<long>(at + 12), flv.begin() + static_cast<long>(at + 11 + size));
        at += 11 + size + 4;
    }
    return {};
}

TEST(MovieSoundCodecs, AdpcmButtonSoundIsHeardAsFfmpegDecodesIt)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg command";
    TScratch scratch;
    const fs::path flv = scratch.Folder / "tone.flv";
    // One ADPCM packet's worth (under 4096 samples): the FLV tag holds the data as a DefineSound does.
    const std::string make = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.15' -af volume=0.8 "
                             "-ac 1 -c:a adpcm_swf -f flv '" + flv.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const Bytes adpcm = FirstFlvAudio(ReadAll(flv));
    ASSERT_FALSE(adpcm.empty());
    const std::vector<double> reference = FfmpegDecoding(flv, scratch.Folder);
    ASSERT_GT(reference.size(), 5000u);

    SwfWriter movie(8, {0, 4000, 0, 4000}, 10);
    writer::ShapeBuilder square;
    FillStyle red;
    red.color = {255, 0, 0, 255};
    square.Rectangle({0, 2000, 0, 2000}, square.AddFill(red));
    movie.DefineShape(1, 3, square, {0, 2000, 0, 2000});
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::Adpcm;
    format.RateHz = 22050;
    format.Stereo = false;
    movie.DefineSound(3, format, 3307, adpcm);
    ButtonRecord record;
    record.states = ButtonUp | ButtonOver | ButtonDown | ButtonHit;
    record.characterId = 1;
    record.depth = 1;
    movie.DefineButton2(2, {record}, {});
    ButtonSounds sounds;
    sounds[2].soundId = 3;  // over to down
    movie.DefineButtonSound(2, sounds);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 2;
    movie.PlaceObject2(place);
    for (int frame = 0; frame < 5; ++frame) movie.ShowFrame();
    const auto player = Play(movie.Finish());
    const auto heard = HearFrames(*player, 5, [&](size_t frame) {
        if (frame == 1) player->MouseMove({1000, 1000});
        if (frame == 2) player->MouseDown();
    });
    EXPECT_EQ(Loudest(heard[0]), 0);
    EXPECT_EQ(Loudest(heard[1]), 0) << "over is no sound's change";
    EXPECT_GT(Loudest(heard[2]), 2000) << "heard from the frame it was pressed at";
    std::vector<double> ours;
    for (size_t frame = 2; frame < heard.size(); ++frame) ours.insert(ours.end(), heard[frame].begin(), heard[frame].end());
    EXPECT_GE(BestCorrelation(ours, reference, -64, 64, 6000), 0.99);
}

TEST(MovieSoundCodecs, Mp3StreamStartsAtItsFrameAndSoundsAsFfmpegDecodesIt)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg command";
    TScratch scratch;
    const fs::path mp3 = scratch.Folder / "tone.mp3";
    const std::string make = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=330:sample_rate=44100:duration=1.2' -af volume=0.8 "
                             "-ac 1 -c:a libmp3lame -b:a 96k -write_xing 0 -id3v2_version 0 '" + mp3.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const Bytes file = ReadAll(mp3);
    const auto frames = sound::ListMp3Frames(file);
    ASSERT_GT(frames.size(), 30u);
    const std::vector<double> reference = FfmpegDecoding(mp3, scratch.Folder);
    ASSERT_GT(reference.size(), 40000u);

    // One MP3 frame (1152 samples) a movie frame; the stream starts at frame 2.
    constexpr double Rate = 44100.0 / 1152;
    SwfWriter movie(8, {0, 4000, 0, 4000}, std::round(Rate * 256) / 256);
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::Mp3;
    format.RateHz = 44100;
    format.Stereo = false;
    movie.ShowFrame().ShowFrame();
    movie.SoundStreamHead(format, 1152);
    for (const sound::TMp3Frame& frame : frames) {
        writer::BitWriter block;
        block.U16(1152).S16(0).Append(std::span(file).subspan(frame.Offset, frame.Bytes));
        movie.SoundStreamBlock(block.Data()).ShowFrame();
    }
    movie.ShowFrame();
    const auto player = Play(movie.Finish());
    const auto heard = HearFrames(*player, frames.size() + 2);
    EXPECT_EQ(Loudest(heard[0]), 0);
    EXPECT_EQ(Loudest(heard[1]), 0) << "nothing before the stream's first block";
    std::vector<double> ours;
    for (size_t frame = 2; frame < heard.size(); ++frame) ours.insert(ours.end(), heard[frame].begin(), heard[frame].end());
    EXPECT_GT(Loudest(std::vector<double>(ours.begin(), ours.begin() + 4000)), 2000) << "heard from its first frame on";
    // The decoders' delays differ by at most two MP3 frames; the middle of the tone is compared.
    const std::vector<double> middle(reference.begin() + 8000, reference.begin() + 38000);
    EXPECT_GE(BestCorrelation(ours, middle, 8000 - 2400, 8000 + 2400, middle.size()), 0.99);
}

}  // namespace
}  // namespace show::swf
