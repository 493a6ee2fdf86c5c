// swfrender: loads a SWF movie, runs a number of frames as the player would
// (actions and sprites running), writes the stage as a PNG and prints the main
// timeline's frame and the movie's facts; with --trace, prints the lines the
// movie's scripts trace instead (the facts go to standard error); with
// --input, feeds recorded mouse and key events between frames; with --audio,
// writes the sound of the frames run (one frame period of it pulled after
// each frame) as a WAV file. The movie may load files from its own folder.
// No display is needed.
#include "audio/WavFile.h"
#include "swf/InputScript.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/ToolkitBitmapPainter.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "swf/sound/FrameSoundClock.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Goes to standard output for --help, and to standard error when an option is unknown or the
// number of paths is wrong.
constexpr const char* Usage =
    "usage: swfrender MOVIE.swf [OUT.png] [--frames N] [--size WxH] [--trace] [--input EVENTS.json]\n"
    "                 [--audio OUT.wav]\n"
    "  Loads MOVIE.swf, runs N frames (1, the default, is the first frame; actions\n"
    "  and sprites run as in play), writes the stage to OUT.png (at the stage's\n"
    "  size unless --size, which is also the area the movie's Stage reports under\n"
    "  \"noScale\"; the stage is shown whole, centred) and prints the main\n"
    "  timeline's current frame (0-based) and the movie's facts. With --trace,\n"
    "  standard output holds exactly the lines the movie's scripts trace, and the\n"
    "  facts go to standard error; OUT.png is then optional. With --input, the\n"
    "  events of EVENTS.json (a JSON array of mouse and key events, {\"type\":\n"
    "  \"Wait\"} between frames) are fed after each frame up to the next Wait.\n"
    "  With --audio, the movie's sound over the frames run (one frame period of\n"
    "  it after each frame, 44.1 kHz 16-bit stereo) is written to OUT.wav.\n"
    "  The movie may load files from its own folder, never from elsewhere.\n";

// An empty path means that the file was not asked for, and a width and height of 0 mean that
// --size was not given. ParseArguments sets both dimensions or neither.
struct Arguments {
    std::string movie, output, input, audio;
    long frames = 1;
    int width = 0, height = 0;
    bool trace = false;
};

// The whole text must be a decimal number from 1 to `most`. "12x" fails because strtol stops at
// the x, not at the end of the string. A number too large for long comes back as LONG_MAX and
// fails the upper limit. Leading blanks and a plus sign pass, since strtol accepts them.
std::optional<long> PositiveNumber(const std::string& text, long most)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > most) return std::nullopt;
    return value;
}

// nullopt after printing the reason; exits for --help and --version.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args)
{
    Arguments parsed;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Arguments are handled in the order they are met, so --help exits with 0 only if nothing
        // before it was rejected: "--frames 0 --help" reports the bad number instead.
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        }
        if (arg == "--version") {
            std::cout << "swfrender 1.0\n";
            std::exit(0);
        }
        if (arg == "--trace") {
            parsed.trace = true;
            continue;
        }
        // The argument after the option is taken as its value and skipped by the loop, even when
        // it begins with a dash. When an option is repeated, the last value stands.
        if (arg == "--input" || arg == "--audio") {
            if (i + 1 >= args.size()) {
                std::cerr << "swfrender: " << arg << " needs a file\n";
                return std::nullopt;
            }
            (arg == "--input" ? parsed.input : parsed.audio) = args[++i];
            continue;
        }
        if (arg == "--frames" || arg == "--size") {
            if (i + 1 >= args.size()) {
                std::cerr << "swfrender: " << arg << " needs a value\n";
                return std::nullopt;
            }
            const std::string value = args[++i];
            if (arg == "--frames") {
                const auto frames = PositiveNumber(value, 1000000);
                if (!frames) {
                    std::cerr << "swfrender: --frames takes a number from 1 to 1000000, not \"" << value << "\"\n";
                    return std::nullopt;
                }
                parsed.frames = *frames;
            } else {
                // Splits at the first x: "640x480" gives 640 and 480. Without an x both halves are
                // nullopt, and in "640x480x2" the second half, "480x2", is not a whole number, so
                // both texts are refused.
                const size_t x = value.find('x');
                const auto w = x == std::string::npos ? std::nullopt : PositiveNumber(value.substr(0, x), 16384);
                const auto h = x == std::string::npos ? std::nullopt : PositiveNumber(value.substr(x + 1), 16384);
                if (!w || !h) {
                    std::cerr << "swfrender: --size takes WIDTHxHEIGHT (1 to 16384 each), not \"" << value << "\"\n";
                    return std::nullopt;
                }
                parsed.width = static_cast<int>(*w);
                parsed.height = static_cast<int>(*h);
            }
            continue;
        }
        // A lone "-" is not an option here and counts as a path.
        if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "swfrender: unknown option " << arg << "\n" << Usage;
            return std::nullopt;
        }
        positional.push_back(arg);
    }
    // Two paths are always accepted. One is enough only with --trace or --audio, as the run then
    // still produces something without a picture.
    if (positional.size() != 2 && !((parsed.trace || !parsed.audio.empty()) && positional.size() == 1)) {
        std::cerr << Usage;
        return std::nullopt;
    }
    parsed.movie = positional[0];
    if (positional.size() == 2) parsed.output = positional[1];
    return parsed;
}

const char* CompressionName(show::swf::Compression c)
{
    switch (c) {
    case show::swf::Compression::None: return "FWS (uncompressed)";
    case show::swf::Compression::Zlib: return "CWS (zlib)";
    case show::swf::Compression::Lzma: return "ZWS (LZMA)";
    }
    // Reached only by a value outside the three enumerators, as each case returns.
    return "?";
}

// Reads the player as it stands, so it has to come after the last frame for the frame number to be
// the final one. The movie's notes go to standard error whatever `out` is.
void PrintFacts(const show::swf::Player& player, std::FILE* out)
{
    const show::swf::Movie& movie = player.GetMovie();
    const show::swf::Header& header = movie.header;
    const show::swf::Rgba background = player.Background();
    std::fprintf(out, "frame: %u\n", player.CurrentFrame());
    std::fprintf(out, "signature: %s\n", CompressionName(header.compression));
    std::fprintf(out, "version: %u\n", header.version);
    // The stage is measured in twips, 20 to a pixel: a width of 11000 prints as 550.
    std::fprintf(out, "stage: %gx%g px\n", header.stage.Width() / 20.0, header.stage.Height() / 20.0);
    std::fprintf(out, "frame rate: %g fps\n", header.frameRate);
    std::fprintf(out, "frames: %u\n", player.FrameCount());
    std::fprintf(out, "background: #%02x%02x%02x\n", background.r, background.g, background.b);
    std::fprintf(out, "scripting: %s\n", movie.as3 ? (movie.hasAbc ? "ActionScript 3 (not run)" : "ActionScript 3 flag, no bytecode")
                                            : "ActionScript 1/2");
    for (const std::string& note : movie.notes) std::fprintf(stderr, "swfrender: note: %s\n", note.c_str());
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when a file cannot be read, parsed or written, and 0
// otherwise.
int main(int argc, char** argv)
{
    const auto args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!args) return 2;
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. A platform the caller has set is kept; an empty variable counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const show::swf::MovieBytes bytes = show::swf::ReadMovieBytes(args->movie);
    if (!bytes.error.empty()) {
        std::cerr << "swfrender: " << bytes.error << "\n";
        return 1;
    }
    show::swf::ParseOptions options;
    options.decodeImage = show::swf::DecodeToolkitImage;
    show::swf::ParseResult parsed = show::swf::ParseMovie(bytes.bytes, options);
    if (!parsed.movie) {
        std::cerr << "swfrender: " << args->movie << ": " << parsed.error << "\n";
        return 1;
    }
    // Player and renderer share this one immutable movie; parsed.movie is moved from and must not
    // be used below.
    const auto movie = std::make_shared<const show::swf::Movie>(std::move(*parsed.movie));
    show::swf::TraceLines trace;
    if (args->trace) trace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    show::swf::TInputScript input;
    if (!args->input.empty()) {
        std::string error;
        input = show::swf::ReadInputScript(args->input, error);
        if (!error.empty()) {
            std::cerr << "swfrender: " << args->input << ": " << error << "\n";
            return 1;
        }
    }
    show::swf::TPlayerOptions playerOptions;
    // With an error code, absolute() reports failure without throwing. The path is made absolute
    // first because a bare "movie.swf" has an empty parent path.
    std::error_code noFolder;
    playerOptions.MovieFolder = std::filesystem::absolute(args->movie, noFolder).parent_path().string();
    // The size shown at is the area the movie sees itself shown in.
    playerOptions.ViewportWidth = static_cast<uint32_t>(args->width);
    playerOptions.ViewportHeight = static_cast<uint32_t>(args->height);
    playerOptions.DecodeImage = show::swf::DecodeToolkitImage;
    playerOptions.BitmapPainter = show::swf::MakeToolkitBitmapPainter();
    show::swf::Player player(movie, trace, playerOptions);
    std::unique_ptr<show::TWavFile> wav;
    if (!args->audio.empty()) {
        // Opened before the frame loop, so a path that cannot be written ends the run early. `wav`
        // stays null without --audio, which is what hearFrame tests.
        wav = std::make_unique<show::TWavFile>(args->audio);
        if (!wav->IsOpen()) {
            std::cerr << "swfrender: cannot write " << args->audio << "\n";
            return 1;
        }
    }
    show::swf::sound::TFrameSoundClock soundClock(movie->header.frameRate);
    std::vector<int16_t> sound;
    // A frame's sound is heard after its scripts and events: one frame period of it.
    const auto hearFrame = [&] {
        if (!wav) return;
        // Two values for each sample frame, left and right: at 12 frames a second a period is
        // 44100 / 12 = 3675 sample frames, so 7350 values. Refilling with zeros keeps the previous
        // frame's samples out of the buffer.
        sound.assign(soundClock.NextPeriod() * 2, 0);
        player.RenderSound(sound);
        wav->Append(sound);
    };
    // After each frame (the first one at load), that frame's events.
    size_t nextEvent = show::swf::ApplyInputUntilWait(player, input, 0);
    hearFrame();
    // Starts at 1 because the first frame already ran at load: --frames 3 advances twice and pulls
    // sound three times.
    for (long frame = 1; frame < args->frames; ++frame) {
        player.Advance();
        // `nextEvent` carries the place in the script from frame to frame, so events beyond the
        // last frame's Wait are never fed.
        nextEvent = show::swf::ApplyInputUntilWait(player, input, nextEvent);
        hearFrame();
    }
    // Trace lines may still sit in the stdout buffer; flushing puts them ahead of the facts when
    // both streams end up in the same place.
    std::fflush(stdout);

    if (!args->output.empty()) {
        show::swf::Renderer renderer(movie);
        // Without --size this passes 0x0, which stands for the stage's own size. The picture shows
        // the state after the last frame, its events included.
        const QImage image = show::swf::RenderStage(player, renderer, QSize(args->width, args->height));
        if (!image.save(QString::fromStdString(args->output), "PNG")) {
            std::cerr << "swfrender: cannot write " << args->output << "\n";
            return 1;
        }
    }
    PrintFacts(player, args->trace ? stderr : stdout);
    return 0;
}
