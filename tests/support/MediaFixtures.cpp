#include "tests/support/MediaFixtures.h"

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

// Codecs of one container, chosen by the file's extension.
struct TContainer {
    std::string_view Extension;
    std::vector<std::string_view> Video;  // -c:v and its options
    std::vector<std::string_view> Audio;  // -c:a and its options
};

const TContainer VideoContainers[] = {
    {".mp4", {"libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"}, {"aac"}},
    {".mkv", {"libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"}, {"libvorbis"}},
    {".avi", {"mpeg4", "-q:v", "3"}, {"libmp3lame"}},
    {".mpg", {"mpeg2video", "-q:v", "3"}, {"mp2"}},
    {".webm", {"libvpx", "-b:v", "1M", "-deadline", "realtime"}, {"libvorbis"}},
    {".wmv", {"wmv2", "-q:v", "3"}, {"wmav2"}},
};

const TContainer SongContainers[] = {
    {".mp3", {}, {"libmp3lame"}},
    {".wav", {}, {"pcm_s16le"}},
    {".ogg", {}, {"libvorbis"}},
    {".wma", {}, {"wmav2"}},
};

std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);  // never localised
    return std::string(text, result.ptr);
}

std::string HexColor(TRgb color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", color.R, color.G, color.B);
    return text;
}

const TContainer* ContainerOf(const std::string& file, const auto& table)
{
    for (const TContainer& container : table)
        if (file.size() > container.Extension.size() && file.ends_with(container.Extension)) return &container;
    std::fprintf(stderr, "media fixture: no container for %s\n", file.c_str());
    return nullptr;
}

void Append(TArgs& args, std::initializer_list<std::string> more) { args.insert(args.end(), more); }

void Append(TArgs& args, std::string_view option, const std::vector<std::string_view>& codec)
{
    if (codec.empty()) return;
    args.emplace_back(option);
    for (const std::string_view part : codec) args.emplace_back(part);
}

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
    Append(args, {"-f", "lavfi", "-i",
                  "color=c=" + HexColor(shape.Color) + ":s=" + std::to_string(shape.Width) + "x" +
                      std::to_string(shape.Height) + ":r=" + Number(shape.FramesPerSecond) + ":d=" +
                      Number(shape.Seconds)});
    if (const auto audio = AudioSource(shape.Audio, shape.Seconds)) Append(args, {"-f", "lavfi", "-i", *audio});
    return args;
}

bool Run(const TArgs& command)
{
    const TRunResult result = RunToEnd(command);
    if (result.ExitCode == 0) return true;
    std::string line;
    for (const std::string& arg : command) line += arg + " ";
    std::fprintf(stderr, "media fixture failed (exit %d): %s\n%s%s", result.ExitCode, line.c_str(), result.Out.c_str(),
                 result.Err.c_str());
    return false;
}

}  // namespace

bool MakeVideoClip(const std::string& file, const TClipShape& shape)
{
    const TContainer* container = ContainerOf(file, VideoContainers);
    if (container == nullptr) return false;
    TArgs args = ClipInputs(shape);
    Append(args, "-c:v", container->Video);
    if (shape.Audio != TAudioTrack::None) Append(args, "-c:a", container->Audio);
    Append(args, {"-t", Number(shape.Seconds), file});
    return Run(args);
}

bool MakeRealClip(const std::string& file, const TClipShape& shape, TRealVideoCodec codec)
{
    TArgs args = ClipInputs(shape);
    Append(args, {"-c:v", codec == TRealVideoCodec::Rv10 ? "rv10" : "rv20", "-q:v", "3"});
    if (shape.Audio != TAudioTrack::None) Append(args, {"-c:a", "ac3"});
    Append(args, {"-t", Number(shape.Seconds), "-f", "rm", file});
    return Run(args);
}

bool MakeRealAudio(const std::string& file, double seconds, TRealAudioCodec codec)
{
    TArgs args = FfmpegStart();
    Append(args, {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + Number(seconds)});
    if (codec == TRealAudioCodec::Real144) Append(args, {"-c:a", "real_144", "-ar", "8000", "-ac", "1"});
    else Append(args, {"-c:a", "ac3"});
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
    for (int line = 0; out && line < 64; ++line)
        out << "line " << line << ": these bytes are no picture, no sound, no stream.\n";
    out.close();
    if (!out) std::fprintf(stderr, "media fixture: cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

}  // namespace show::test
