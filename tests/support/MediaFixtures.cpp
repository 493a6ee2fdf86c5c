/*
 * Builds ffmpeg command lines from small tables and runs them to make media files. A video or song
 * maker first looks up the container by the file's extension, then lists the generated inputs, the
 * codec options and last the output file, and hands the words to Run, which reports a failure on
 * stderr. RealAudio files skip the lookup and name their format outright. The corrupt file is
 * written directly, without ffmpeg.
 */
#include "tests/support/MediaFixtures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/Process.h"

namespace show::test {

namespace {

using TArgs = std::vector<std::string>;

// The encoder of each video codec and its options.
struct TVideoEncoder {
    TVideoCodec Codec;
    std::vector<std::string_view> Options;  // -c:v and its options
};

// Each row holds the words that follow -c:v, encoder name first. EncoderOf dereferences its search
// result unchecked, so a codec added to the enum and to a container needs a row here too.
const TVideoEncoder VideoEncoders[] = {
    {TVideoCodec::H264, {"libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"}},
    {TVideoCodec::Mpeg1, {"mpeg1video", "-q:v", "3"}},
    {TVideoCodec::Mpeg2, {"mpeg2video", "-q:v", "3"}},
    {TVideoCodec::Mpeg4, {"mpeg4", "-q:v", "3"}},
    {TVideoCodec::MotionJpeg, {"mjpeg", "-q:v", "3"}},
    {TVideoCodec::Cinepak, {"cinepak"}},
    {TVideoCodec::Wmv1, {"wmv1", "-q:v", "3"}},
    {TVideoCodec::Wmv2, {"wmv2", "-q:v", "3"}},
    {TVideoCodec::Flv1, {"flv", "-q:v", "3"}},
    {TVideoCodec::Vp8, {"libvpx", "-b:v", "1M", "-deadline", "realtime"}},
    {TVideoCodec::Rv10, {"rv10", "-q:v", "3"}},
    {TVideoCodec::Rv20, {"rv20", "-q:v", "3"}},
};

// One container, chosen by the file's extension, with the video codecs it
// carries (the first is its own) and its audio codec. An extension may have
// more than one entry when the muxer depends on the codec.
struct TContainer {
    std::string_view Extension;
    std::vector<TVideoCodec> Video;
    std::vector<std::string_view> Audio;  // -c:a and its options
    std::vector<std::string_view> Muxer = {};  // -f and its options, where the extension alone picks another
};

// Order matters, because ContainerOf takes the first row that fits. For .mpg, Default and Mpeg2
// stop at the vob row, while Mpeg1 passes it by and reaches the plain one.
const TContainer VideoContainers[] = {
    {".mp4", {TVideoCodec::H264}, {"aac"}},
    {".mov", {TVideoCodec::H264}, {"aac"}},
    {".mkv", {TVideoCodec::H264}, {"libvorbis"}},
    {".avi", {TVideoCodec::Mpeg4, TVideoCodec::MotionJpeg, TVideoCodec::Cinepak}, {"libmp3lame"}},
    // ffmpeg's .mpg muxer writes MPEG-1 system stream packs even around MPEG-2
    // video; its VOB muxer writes the MPEG-2 program stream such video comes in.
    {".mpg", {TVideoCodec::Mpeg2}, {"mp2"}, {"-f", "vob"}},
    {".mpg", {TVideoCodec::Mpeg1}, {"mp2"}},
    {".webm", {TVideoCodec::Vp8}, {"libvorbis"}},
    {".wmv", {TVideoCodec::Wmv2}, {"wmav2"}},
    {".asf", {TVideoCodec::Wmv1}, {"wmav1"}},
    {".flv", {TVideoCodec::Flv1}, {"libmp3lame", "-ar", "44100"}},  // FLV knows 44.1, 22.05 and 11.025 kHz
    {".rm", {TVideoCodec::Rv10, TVideoCodec::Rv20}, {"ac3"}},
};

// The video lists are empty, so these rows match only a search for Default, which is what MakeSong
// asks for.
const TContainer SongContainers[] = {
    {".mp3", {}, {"libmp3lame"}},
    {".wav", {}, {"pcm_s16le"}},
    {".ogg", {}, {"libvorbis"}},
    {".wma", {}, {"wmav2"}},
};

std::string Number(double value)
{
    // The shortest form of a double that reads back exactly takes at most 24 characters, so 32
    // suffice. to_chars writes no closing null, hence the string is built from both ends: 29.97
    // becomes "29.97" and 1.0 becomes "1".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);  // never localised
    return std::string(text, result.ptr);
}

std::string HexColor(TRgb color)
{
    char text[16];
    // Two digits per channel keep the places fixed: 255, 0, 0 gives 0xFF0000.
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", color.R, color.G, color.B);
    return text;
}

bool Carries(const TContainer& container, TVideoCodec codec)
{
    // Default fits any container, even one with no video codecs.
    return codec == TVideoCodec::Default || std::ranges::find(container.Video, codec) != container.Video.end();
}

// The first container of the file's extension that carries `codec`.
const TContainer* ContainerOf(const std::string& file, const auto& table, TVideoCodec codec = TVideoCodec::Default)
{
    // The name must be longer than the extension, so a bare ".mp4" finds nothing. The comparison
    // is case-sensitive: "clip.MP4" is refused as well.
    for (const TContainer& container : table)
        if (file.size() > container.Extension.size() && file.ends_with(container.Extension) && Carries(container, codec))
            return &container;
    if (codec == TVideoCodec::Default) std::fprintf(stderr, "media fixture: no container for %s\n", file.c_str());
    else std::fprintf(stderr, "media fixture: %s cannot carry video codec %d\n", file.c_str(), static_cast<int>(codec));
    return nullptr;
}

const TVideoEncoder& EncoderOf(TVideoCodec codec)
{
    return *std::ranges::find(VideoEncoders, codec, &TVideoEncoder::Codec);  // every codec but Default has one
}

void Append(TArgs& args, std::initializer_list<std::string> more) { args.insert(args.end(), more); }

void Append(TArgs& args, std::string_view option, const std::vector<std::string_view>& codec)
{
    // With no codec words the option is left out too, since a lone -c:a would swallow the next
    // argument as its value.
    if (codec.empty()) return;
    args.emplace_back(option);
    for (const std::string_view part : codec) args.emplace_back(part);
}

// -y overwrites an existing file without asking, and -nostdin keeps ffmpeg from reading the test's
// own input. At log level error, the captured text is little more than the reason for a failure.
TArgs FfmpegStart() { return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"}; }

// The lavfi source of the audio track, or nothing for none.
std::optional<std::string> AudioSource(TAudioTrack track, double seconds)
{
    if (track == TAudioTrack::None) return std::nullopt;
    if (track == TAudioTrack::Silent) return "anullsrc=r=48000:cl=stereo:d=" + Number(seconds);
    return "sine=frequency=440:sample_rate=48000:duration=" + Number(seconds);
}

// ffmpeg's inputs for a clip: the solid picture first, the audio second.
TArgs ClipInputs(const TClipShape& shape)
{
    TArgs args = FfmpegStart();
    // The default shape gives color=c=0xFF0000:s=320x240:r=25:d=1.
    Append(args, {"-f", "lavfi", "-i",
                  "color=c=" + HexColor(shape.Color) + ":s=" + std::to_string(shape.Width) + "x" +
                      std::to_string(shape.Height) + ":r=" + Number(shape.FramesPerSecond) + ":d=" +
                      Number(shape.Seconds)});
    // Without an audio track there is no second input, and MakeVideoClip then leaves out -c:a as
    // well.
    if (const auto audio = AudioSource(shape.Audio, shape.Seconds)) Append(args, {"-f", "lavfi", "-i", *audio});
    return args;
}

bool Run(const TArgs& command)
{
    const TRunResult result = RunToEnd(command);
    if (result.ExitCode == 0) return true;
    std::string line;
    // The words are joined by spaces without quoting, so an argument that itself contains spaces
    // needs quotes before the line is pasted into a shell.
    for (const std::string& arg : command) line += arg + " ";
    std::fprintf(stderr, "media fixture failed (exit %d): %s\n%s%s", result.ExitCode, line.c_str(), result.Out.c_str(),
                 result.Err.c_str());
    return false;
}

}  // namespace

bool MakeVideoClip(const std::string& file, const TClipShape& shape, TVideoCodec codec)
{
    const TContainer* container = ContainerOf(file, VideoContainers, codec);
    if (container == nullptr) return false;
    TArgs args = ClipInputs(shape);
    // ContainerOf has already made sure that the container carries an explicit codec. For Default
    // the first codec of the row is used, such as MPEG-4 for .avi.
    Append(args, "-c:v", EncoderOf(codec == TVideoCodec::Default ? container->Video.front() : codec).Options);
    if (shape.Audio != TAudioTrack::None) Append(args, "-c:a", container->Audio);
    // ffmpeg applies options to the file named after them, so the length and the muxer words must
    // come after the inputs and before the output name.
    Append(args, {"-t", Number(shape.Seconds)});
    for (const std::string_view part : container->Muxer) args.emplace_back(part);
    args.push_back(file);
    return Run(args);
}

bool MakeRealClip(const std::string& file, const TClipShape& shape, TRealVideoCodec codec)
{
    // The file name must still end in .rm: no other container row carries these two codecs, so
    // MakeVideoClip returns false for other names.
    return MakeVideoClip(file, shape, codec == TRealVideoCodec::Rv10 ? TVideoCodec::Rv10 : TVideoCodec::Rv20);
}

bool MakeRealAudio(const std::string& file, double seconds, TRealAudioCodec codec)
{
    TArgs args = FfmpegStart();
    Append(args, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + Number(seconds)});
    // The source is generated at 48 kHz, so this branch has ffmpeg resample it to 8 kHz mono for
    // the encoder.
    if (codec == TRealAudioCodec::Real144) Append(args, {"-c:a", "real_144", "-ar", "8000", "-ac", "1"});
    else Append(args, {"-c:a", "ac3"});
    // The format is forced, so the extension is not checked here.
    Append(args, {"-f", "rm", file});
    return Run(args);
}

bool MakeSong(const std::string& file, double frequency, double seconds)
{
    const TContainer* container = ContainerOf(file, SongContainers);
    if (container == nullptr) return false;
    TArgs args = FfmpegStart();
    Append(args, {"-f", "lavfi", "-i",
                  "sine=frequency=" + Number(frequency) + ":sample_rate=44100:duration=" + Number(seconds)});
    Append(args, "-c:a", container->Audio);
    args.push_back(file);
    return Run(args);
}

bool MakeCorruptMedia(const std::string& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The loop ends early once a write fails. All 64 lines come to 3702 bytes: ten of 57 and
    // fifty-four of 58.
    for (int line = 0; out && line < 64; ++line)
        out << "line " << line << ": these bytes are no picture, no sound, no stream.\n";
    // Closing flushes the buffer, so a write error that shows up only then is still caught by the
    // check below.
    out.close();
    if (!out) std::fprintf(stderr, "media fixture: cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

}  // namespace show::test
