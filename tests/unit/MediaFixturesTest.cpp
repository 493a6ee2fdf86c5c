// The test media makers, checked with ffprobe and ffmpeg's own decoders: each
// kind of file has the codecs, size, frame count, colour, tone and length it
// was asked for, the corrupt file is refused, and a maker that cannot make its
// file says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show::test {
namespace {

constexpr int DecodeRate = 8000;  // sound is checked as 16-bit mono at this rate

// What ffprobe reports of a file's first video and first audio stream.
struct TProbed {
    bool Opened = false;
    std::string VideoCodec;
    std::string AudioCodec;
    int Width = 0;
    int Height = 0;
    // Counted by decoding the stream, not taken from the file's header.
    int Frames = 0;
};

// Splits one line of ffprobe's compact output at the bars. From "stream|codec_name=h264|width=320"
// come codec_name and width; the leading "stream" has no equals sign and is dropped.
std::map<std::string, std::string> Fields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) {
        const auto equals = part.find('=');
        if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return fields;
}

TProbed Probe(const std::string& file)
{
    // -count_frames is what fills nb_read_frames. The compact writer prints one line per stream,
    // which the loop below relies on.
    const TRunResult result = RunToEnd({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                        "stream=codec_type,codec_name,width,height,nb_read_frames", "-of", "compact",
                                        file});
    TProbed probed;
    // A file that ffprobe refuses gives a non-zero exit code. The other fields then keep their
    // defaults unless some stream was still printed.
    probed.Opened = result.ExitCode == 0;
    std::istringstream lines(result.Out);
    std::string line;
    while (std::getline(lines, line)) {
        auto fields = Fields(line);
        // A key that is missing from the line reads as an empty string, and atoi turns that into
        // 0. The check for an empty codec name keeps the first stream of each type and passes over
        // later ones.
        if (fields["codec_type"] == "video" && probed.VideoCodec.empty()) {
            probed.VideoCodec = fields["codec_name"];
            probed.Width = std::atoi(fields["width"].c_str());
            probed.Height = std::atoi(fields["height"].c_str());
            probed.Frames = std::atoi(fields["nb_read_frames"].c_str());
        } else if (fields["codec_type"] == "audio" && probed.AudioCodec.empty()) {
            probed.AudioCodec = fields["codec_name"];
        }
    }
    return probed;
}

// The centre pixel of the first frame, decoded to RGB.
TRgb CentrePixel(const std::string& file, int width, int height)
{
    const TRunResult result = RunToEnd({"ffmpeg", "-v", "error", "-i", file, "-map", "0:v:0", "-frames:v", "1", "-f",
                                        "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Three bytes per pixel, row after row. For 320 x 240 the centre is row 120, column 160: (120
    // * 320 + 160) * 3 = 115680.
    const std::size_t at = (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(width / 2)) * 3;
    // A failed or short decode must not be indexed. The default colour goes back instead, and the
    // caller's colour check judges that.
    if (result.ExitCode != 0 || result.Out.size() < at + 3) return {};
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(result.Out[at + i]); };
    return {byte(0), byte(1), byte(2)};
}

bool Near(TRgb a, TRgb b)
{
    constexpr int Tolerance = 12;  // YUV 4:2:0 coding moves a solid colour a few levels
    return std::abs(a.R - b.R) <= Tolerance && std::abs(a.G - b.G) <= Tolerance && std::abs(a.B - b.B) <= Tolerance;
}

std::string Hex(TRgb c)
{
    // Six hex digits and the terminating null take seven of the eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

// The first audio stream decoded: its length in seconds, and its pitch from
// the zero crossings (0 for silence).
struct TSound {
    double Seconds = 0;
    double Frequency = 0;
};

// Decodes to raw mono samples at DecodeRate and measures those, so length and pitch come from the
// sound itself and not from what the container claims. A file without a decodable audio stream
// gives 0 seconds and 0 Hz.
TSound DecodedSound(const std::string& file)
{
    const TRunResult result = RunToEnd({"ffmpeg", "-v", "error", "-i", file, "-map", "0:a:0", "-f", "s16le", "-ac",
                                        "1", "-ar", std::to_string(DecodeRate), "-"});
    if (result.ExitCode != 0) return {};
    // Two bytes make a sample; an odd last byte would be dropped by the division.
    std::vector<std::int16_t> samples(result.Out.size() / 2);
    // The low byte comes first: 0x34 0x12 is 0x1234. Each byte passes through uint8_t because a
    // negative char would spread its sign bits over the other half.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(result.Out[2 * i]) |
                                               static_cast<std::uint8_t>(result.Out[2 * i + 1]) << 8);
    int crossings = 0;
    constexpr std::int16_t Floor = 500;  // below this a sample is silence or encoder noise
    int lastSign = 0;
    for (const std::int16_t sample : samples) {
        // Samples within the floor count as no sign and leave lastSign as it was. A wave passing
        // slowly through zero is therefore one crossing, and noise around zero is none.
        const int sign = sample > Floor ? 1 : sample < -Floor ? -1 : 0;
        if (sign != 0 && lastSign != 0 && sign != lastSign) ++crossings;
        if (sign != 0) lastSign = sign;
    }
    const double seconds = static_cast<double>(samples.size()) / DecodeRate;
    // A tone crosses zero twice in each cycle: 440 Hz for 1.5 s makes about 1320 crossings, and
    // 1320 / 2 / 1.5 is 440 again.
    return {seconds, seconds > 0 ? crossings / 2.0 / seconds : 0};
}

void ExpectSound(const std::string& file, double seconds, double frequency)
{
    const TSound sound = DecodedSound(file);
    EXPECT_NEAR(sound.Seconds, seconds, 0.1) << file;  // encoders pad to whole frames
    // Five percent and one hertz more: 440 Hz may be off by 23. The extra hertz keeps a margin for
    // silence, where five percent of 0 would leave none.
    EXPECT_NEAR(sound.Frequency, frequency, frequency * 0.05 + 1) << file;
}

struct TClipCase {
    // Also the name of the file made. Its extension tells the maker which container to write, and
    // which codecs when the case asks for none.
    std::string Name;
    TClipShape Shape;
    std::string VideoCodec;
    std::string AudioCodec;  // empty: no audio stream
};

// `made` is the maker's answer. The callers run the maker in the argument list, so the file is
// finished before the checks here begin. The assertion leaves only this function when it fails, so
// the caller's loop goes on to its next clip.
void ExpectClip(const TTempFolder& folder, const TClipCase& c, bool made)
{
    const std::string file = folder.File(c.Name);
    ASSERT_TRUE(made) << c.Name;
    const TProbed probed = Probe(file);
    EXPECT_TRUE(probed.Opened) << c.Name;
    EXPECT_EQ(probed.VideoCodec, c.VideoCodec) << c.Name;
    EXPECT_EQ(probed.AudioCodec, c.AudioCodec) << c.Name;
    EXPECT_EQ(probed.Width, c.Shape.Width) << c.Name;
    EXPECT_EQ(probed.Height, c.Shape.Height) << c.Name;
    // Rounded because length times rate need not come out whole in floating point: 2.002 s at
    // 30000/1001 frames a second is 60 frames, 0.8 s at 25 is 20.
    EXPECT_EQ(probed.Frames, std::lround(c.Shape.Seconds * c.Shape.FramesPerSecond)) << c.Name;
    const TRgb pixel = CentrePixel(file, c.Shape.Width, c.Shape.Height);
    EXPECT_TRUE(Near(pixel, c.Shape.Color)) << c.Name << ": " << Hex(pixel) << " for " << Hex(c.Shape.Color);
    // A silent track still has to be there with the right length, but its pitch must be 0. That is
    // how it differs from a clip without an audio stream, which is settled by the empty codec name
    // above.
    if (!c.AudioCodec.empty())
        ExpectSound(file, c.Shape.Seconds, c.Shape.Audio == TAudioTrack::Sine ? 440 : 0);
}

TEST(MediaFixtures, VideoClipsHaveTheAskedShape)
{
    // No codec is passed for these clips, so the names on the right are what the maker chooses for
    // each extension.
    const TClipCase cases[] = {
        {"red.mp4", {320, 240, 1.5, 10, {255, 0, 0}, TAudioTrack::Sine}, "h264", "aac"},
        {"green.avi", {176, 144, 1, 25, {0, 200, 0}, TAudioTrack::Silent}, "mpeg4", "mp3"},
        {"blue.mpg", {352, 288, 0.8, 25, {0, 0, 255}, TAudioTrack::None}, "mpeg2video", ""},
        {"background.webm", {320, 180, 1, 30, {0x33, 0x66, 0xCC}, TAudioTrack::Sine}, "vp8", "vorbis"},
        {"grey.wmv", {320, 240, 1, 25, {128, 128, 128}, TAudioTrack::Sine}, "wmv2", "wmav2"},
        {"ntsc.mkv", {640, 360, 2.002, 30000.0 / 1001, {255, 255, 0}, TAudioTrack::None}, "h264", ""},
    };
    TTempFolder folder;
    for (const TClipCase& c : cases) ExpectClip(folder, c, MakeVideoClip(folder.File(c.Name), c.Shape));
}

TEST(MediaFixtures, ClipsAskedForInACodecHaveIt)
{
    // Here the codec is asked for. The same extension .mpg has to give MPEG-1 in one row and
    // MPEG-2 in the next, so the extension alone cannot decide it.
    const std::pair<TClipCase, TVideoCodec> cases[] = {
        {{"one.mpg", {352, 240, 1, 25, {255, 0, 0}, TAudioTrack::Sine}, "mpeg1video", "mp2"}, TVideoCodec::Mpeg1},
        {{"two.mpg", {352, 288, 1, 25, {0, 0, 255}, TAudioTrack::Sine}, "mpeg2video", "mp2"}, TVideoCodec::Mpeg2},
        {{"motion.avi", {320, 240, 1, 25, {0, 200, 0}, TAudioTrack::Sine}, "mjpeg", "mp3"}, TVideoCodec::MotionJpeg},
        {{"cinepak.avi", {176, 144, 0.6, 15, {0, 0, 255}, TAudioTrack::Sine}, "cinepak", "mp3"}, TVideoCodec::Cinepak},
        {{"seven.asf", {320, 240, 1, 25, {128, 128, 128}, TAudioTrack::Sine}, "wmv1", "wmav1"}, TVideoCodec::Wmv1},
        {{"apple.mov", {320, 240, 1, 25, {255, 255, 0}, TAudioTrack::Sine}, "h264", "aac"}, TVideoCodec::H264},
        {{"flash.flv", {320, 240, 1, 25, {255, 0, 255}, TAudioTrack::Sine}, "flv1", "mp3"}, TVideoCodec::Flv1},
    };
    TTempFolder folder;
    for (const auto& [c, codec] : cases) ExpectClip(folder, c, MakeVideoClip(folder.File(c.Name), c.Shape, codec));
    // MPEG-2 video comes in an MPEG-2 program stream: its pack header's marker bits are 01, MPEG-1's 0010.
    for (const auto& [name, marker] : {std::pair{"one.mpg", 0x20}, {"two.mpg", 0x40}}) {
        const std::string bytes = ReadBytes(folder.File(name));
        // The marker is read from the fifth byte, so a shorter file has to stop the test here.
        ASSERT_GT(bytes.size(), 4u) << name;
        // The length is given because the text starts with null bytes; without it the string would
        // end up empty.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\xBA", 4)) << name << ": a pack header first";
        // MPEG-1's marker fills the upper four bits, so the mask is 0xF0. MPEG-2's is only the
        // upper two, so the mask is 0xC0: the bits after it already belong to the clock value and
        // may differ from file to file.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]) & (marker == 0x40 ? 0xC0 : 0xF0), marker) << name;
    }
}

TEST(MediaFixtures, RealMediaClipsHaveTheAskedShape)
{
    const std::pair<TClipCase, TRealVideoCodec> cases[] = {
        {{"one.rm", {320, 240, 1, 25, {255, 0, 0}, TAudioTrack::None}, "rv10", ""}, TRealVideoCodec::Rv10},
        {{"two.rm", {176, 144, 1.2, 15, {0, 0, 255}, TAudioTrack::Sine}, "rv20", "ac3"}, TRealVideoCodec::Rv20},
        {{"quiet.rm", {320, 180, 1, 25, {0, 255, 0}, TAudioTrack::Silent}, "rv20", "ac3"}, TRealVideoCodec::Rv20},
    };
    TTempFolder folder;
    for (const auto& [c, codec] : cases) ExpectClip(folder, c, MakeRealClip(folder.File(c.Name), c.Shape, codec));
}

TEST(MediaFixtures, SoundFilesHaveTheAskedToneAndLength)
{
    TTempFolder folder;
    // The name serves twice, as the file's name and as the codec ffprobe must report.
    const std::pair<TRealAudioCodec, const char*> realCases[] = {
        {TRealAudioCodec::Real144, "ra_144"},
        {TRealAudioCodec::Ac3, "ac3"},
    };
    for (const auto& [codec, name] : realCases) {
        const std::string file = folder.File(std::string(name) + ".ra");
        ASSERT_TRUE(MakeRealAudio(file, 1.5, codec)) << name;
        const TProbed probed = Probe(file);
        EXPECT_EQ(probed.AudioCodec, name);
        EXPECT_EQ(probed.VideoCodec, "");
        // The maker takes no frequency; its tone is expected at 440 Hz.
        ExpectSound(file, 1.5, 440);
    }
    const std::tuple<const char*, double, double, const char*> songCases[] = {
        {"song.mp3", 440, 1.5, "mp3"},
        {"song.wav", 1000, 0.5, "pcm_s16le"},
        {"song.ogg", 220, 1, "vorbis"},
        {"song.wma", 660, 1, "wmav2"},
    };
    for (const auto& [name, frequency, seconds, codec] : songCases) {
        ASSERT_TRUE(MakeSong(folder.File(name), frequency, seconds)) << name;
        EXPECT_EQ(Probe(folder.File(name)).AudioCodec, codec) << name;
        ExpectSound(folder.File(name), seconds, frequency);
    }
}

TEST(MediaFixtures, CorruptMediaIsRefusedByTheProber)
{
    TTempFolder folder;
    ASSERT_TRUE(MakeCorruptMedia(folder.File("broken.mp4")));
    // The file has real content, so the refusal below is not just that of an empty file.
    EXPECT_GT(std::filesystem::file_size(folder.File("broken.mp4")), 1000u);
    EXPECT_FALSE(Probe(folder.File("broken.mp4")).Opened);
}

TEST(MediaFixtures, MakersSayWhenTheyCannotMakeTheFile)
{
    TTempFolder folder;
    EXPECT_FALSE(MakeVideoClip(folder.File("clip.xyz"), {}));
    EXPECT_FALSE(MakeVideoClip(folder.File("clip.mp4"), {}, TVideoCodec::Cinepak)) << "a codec the container does not carry";
    EXPECT_FALSE(MakeSong(folder.File("song.flac"), 440, 1));
    // Rv10 itself can be made, as the 320 x 240 clip above shows; it is the 200 x 150 size that
    // has to be turned down.
    EXPECT_FALSE(MakeRealClip(folder.File("odd.rm"), {200, 150, 1, 25, {}, TAudioTrack::None}, TRealVideoCodec::Rv10));
    // The folder in this path was never created, so the file cannot be written.
    EXPECT_FALSE(MakeCorruptMedia(folder.File("missing-folder/broken.mp4")));
}

}  // namespace
}  // namespace show::test
