// The player's media playback measured from outside on an Xvfb of its own
// (1920x1080), by sampling screen pixels with XGetImage and reading /proc:
// - step to the first video frame: a show whose first item is an embedded
//   1.5 GiB video against the same show with a 2 MB one. The big video is the
//   small one's MPEG-TS stream written over and over (the demuxer plays such a
//   stream from its start), so both begin with the same frames and only the
//   size of the range handed to the engine differs: a player that read or
//   copied the range before playing would be seconds late. Goal: at most 1.2
//   times the small show's time; the bytes the player has read by its first
//   frame (/proc/PID/io rchar) are printed beside;
// - a 1920x1080 30 fps H.264 clip played full screen: the player's CPU time and
//   the frames it never put on screen, against the `mpv` command-line player
//   playing the same file on the same server (goal: at most 1.2 times mpv's
//   CPU, at most 1 % of the frames dropped). The clip carries its frame number
//   as a row of black and white blocks in its top-left corner, read from the
//   screen every 2 ms for both players alike; a frame never seen counts as
//   dropped only when the looks around it were never a frame's time apart
//   (else the sampler itself was held up: unobserved). mpv's own drop counter
//   is printed beside, as a check of the method;
// - the proportional memory (PSS, /proc/PID/smaps_rollup) of a show playing
//   that clip with a song beside it, after settling, against the sum of two
//   mpv processes playing the same clip and song at the same time (goal: at
//   most 1.1 times), with the empty show for scale;
// - the time from a key pressed (through the XTest extension, as a keyboard
//   would) during the playing clip to the moment no window of the player is
//   on screen, against mpv quitting on the same key (goal: at most 100 ms).
// The play, memory and key parts run twice: on a quiet machine, and loaded
// (a niced process of the bench's keeps one core busy for both alike).
// SHOW_BENCH_ONLY=step, play, memory or key runs some parts (a comma between
// two); SHOW_BENCH_TRACE=1 prints the frames never seen in each play.
#include "tests/support/MediaFixtures.h"  // before Xlib, whose macros (None) clash with its names
#include "bench/ScreenBench.h"
#include "tests/support/Process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace show {
namespace {

using show::bench::Best;
using show::bench::Median;
using show::bench::ScreenPixel;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using show::test::Spawn;

constexpr unsigned long BackgroundPixel = 0x3366CC;   // the shows' solid background, as the screen shows it
constexpr std::int32_t BackgroundColorRef = 0xCC6633;  // the same colour as the package stores it (BGR)
constexpr int StepRounds = 7;
constexpr int PlayRounds = 5;
constexpr int MemoryRounds = 5;
constexpr int KeyRounds = 7;
constexpr double StepGoal = 1.2;   // the big video's first frame at most this many times the small one's
constexpr double CpuGoal = 1.1;    // the player's CPU at most this many times mpv's
constexpr double DropGoal = 0.01;  // at most this share of the frames never on screen
constexpr double MemoryGoal = 1.1; // the show's PSS at most this many times the two mpv processes' sum
constexpr double KeyGoal = 100;    // ms from a key press to the window's end
constexpr std::uint64_t BigVideoBytes = 1536ull << 20;  // 1.5 GiB: inside the package's 32-bit ranges
constexpr std::uintmax_t SpaceNeeded = 4ull << 30;      // the big video and its show at once, and some margin

// The step clip: 640x360 moving test pictures with a box of one colour over its
// centre, which is the screen's centre while the clip shows at its own size.
constexpr int StepClipSeconds = 8;
constexpr int BoxR = 0x20, BoxG = 0xC0, BoxB = 0x40;
constexpr int BoxTolerance = 40;  // lossy coding shifts the colour a little

// The play clip and its frame-number marker: block 0 white, blocks 1 to 10 the
// frame number's bits (white for 1), block 11 black; one row of the blocks'
// centres read in one request.
constexpr int PlayClipSeconds = 20;
constexpr int PlayClipRate = 30;
constexpr int PlayClipFrames = PlayClipSeconds * PlayClipRate;
constexpr int MarkerBlock = 32;
constexpr int MarkerBits = 10;
constexpr int MarkerBlocks = MarkerBits + 2;
constexpr int MarkerRow = MarkerBlock / 2;
constexpr std::chrono::milliseconds SettleTime{5000};

// What has to go when the program ends, however it ends.
struct TLeftovers {
    fs::path Folder;
    pid_t Server = -1;
} Leftovers;

void RemoveLeftovers()
{
    if (Leftovers.Server > 0) {
        ::kill(Leftovers.Server, SIGTERM);
        ::waitpid(Leftovers.Server, nullptr, 0);
        Leftovers.Server = -1;
    }
    std::error_code ignored;
    if (!Leftovers.Folder.empty()) fs::remove_all(Leftovers.Folder, ignored);
}

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "media_bench: %s\n", message.c_str());
    std::exit(1);
}

void RunToEnd(const std::vector<std::string>& command)
{
    const auto result = show::test::RunToEnd(command);
    if (result.ExitCode != 0) Fail("failed: " + command[0] + "\n" + result.Err);
}

// ffmpeg encodes can take longer than RunToEnd's limit on a busy machine.
void Encode(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int exitCode = -1;
    const pid_t encoder = Spawn(command);
    if (encoder < 0 || !show::test::WaitForExit(encoder, std::chrono::minutes(10), &exitCode) || exitCode != 0)
        Fail("ffmpeg failed: " + arguments.back());
}

void Stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    if (!show::test::WaitForExit(pid, std::chrono::seconds(10))) std::fprintf(stderr, "killed %d\n", pid);
}

unsigned long CentrePixel(Display* display) { return ScreenPixel(display, 960, 540); }

int Channel(unsigned long pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool IsBoxColour(unsigned long pixel)
{
    return std::abs(Channel(pixel, 16) - BoxR) <= BoxTolerance && std::abs(Channel(pixel, 8) - BoxG) <= BoxTolerance &&
           std::abs(Channel(pixel, 0) - BoxB) <= BoxTolerance;
}

// The frame number the marker row shows, or nothing when no marker is on screen.
std::optional<int> FrameOnScreen(Display* display)
{
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, MarkerRow, MarkerBlocks * MarkerBlock, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    int bits[MarkerBlocks];
    for (int block = 0; block < MarkerBlocks; ++block) {
        const unsigned long pixel = XGetPixel(image, block * MarkerBlock + MarkerBlock / 2, 0);
        const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
        bits[block] = std::max({r, g, b}) < 64 ? 0 : std::min({r, g, b}) > 192 ? 1 : -1;
    }
    XDestroyImage(image);
    if (bits[0] != 1 || bits[MarkerBlocks - 1] != 0) return std::nullopt;
    int frame = 0;
    for (int bit = 0; bit < MarkerBits; ++bit) {
        if (bits[bit + 1] < 0) return std::nullopt;
        frame |= bits[bit + 1] << bit;
    }
    return frame;
}

// utime + stime of a process, or of one of its threads, in seconds.
double CpuSeconds(pid_t pid, pid_t thread = 0)
{
    std::ifstream file("/proc/" + std::to_string(pid) + (thread > 0 ? "/task/" + std::to_string(thread) : "") + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return -1;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {  // the state is field 3
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A "Name:  value" line of a /proc file, as a number; -1 when missing.
long long ProcValue(pid_t pid, const std::string& file, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
    return -1;
}

// The thread of `pid` whose name is `name`; 0 when there is none.
pid_t ThreadNamed(pid_t pid, const std::string& name)
{
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name) return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

long long ResidentKilobytes(pid_t pid) { return ProcValue(pid, "status", "VmRSS"); }
long long BytesRead(pid_t pid) { return ProcValue(pid, "io", "rchar"); }

std::string BuildShow(const fs::path& folder, const std::string& name, const std::string& settings)
{
    const fs::path manifest = folder / (name + ".json");
    std::ofstream(manifest) << R"({"BackgroundSolidColor": )" << BackgroundColorRef << settings << "}";
    const std::string show = (folder / name).string();
    RunToEnd({SHOWPACK_PATH, "build", manifest.string(), "-o", show, "--player", SHOWPLAYER_PATH});
    return show;
}

std::string VideoItem(const fs::path& file) { return R"({"Kind": 3, "File": ")" + file.string() + R"("})"; }

// ---- step to the first video frame ----

struct TStepRun {
    double Milliseconds = -1;   // exec to the box colour at the centre; -1 when it never came
    double BytesAtFrame = -1;   // what the player had read by then
    double BytesSecondLater = -1;
};

TStepRun StepToFirstFrame(Display* display, const std::string& show)
{
    while (IsBoxColour(CentrePixel(display))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TStepRun run;
    const auto start = Clock::now();
    const pid_t player = Spawn({show});
    while (Clock::now() - start < std::chrono::seconds(30)) {
        if (IsBoxColour(CentrePixel(display))) {
            run.Milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            run.BytesAtFrame = static_cast<double>(BytesRead(player));
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    if (run.Milliseconds >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        run.BytesSecondLater = static_cast<double>(BytesRead(player));
    }
    Stop(player);
    return run;
}

void MakeStepClips(const fs::path& folder)
{
    const std::string box = "drawbox=x=160:y=90:w=320:h=180:t=fill:color=0x" + [] {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", BoxR, BoxG, BoxB);
        return std::string(hex);
    }();
    Encode({"-f", "lavfi", "-i", "testsrc2=s=640x360:r=30:d=" + std::to_string(StepClipSeconds) + "," + box, "-c:v",
            "libx264", "-preset", "veryfast", "-b:v", "2M", "-maxrate", "2M", "-bufsize", "1M", "-pix_fmt", "yuv420p",
            "-f", "mpegts", (folder / "small.ts").string()});
    // MPEG-TS is a sequence of self-contained packets, so the same stream
    // written over and over is still a stream the demuxer plays from its start.
    std::ifstream in(folder / "small.ts", std::ios::binary);
    const std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(folder / "big.ts", std::ios::binary);
    for (std::uint64_t written = 0; written + clip.size() <= BigVideoBytes; written += clip.size())
        out.write(clip.data(), static_cast<std::streamsize>(clip.size()));
    if (!out) Fail("cannot write the big video");
}

void StepBench(Display* display, const fs::path& folder)
{
    const fs::space_info space = fs::space(folder);
    if (space.available < SpaceNeeded) {
        std::printf("step to first video frame skipped: %llu MiB free in %s, %llu MiB needed\n",
                    static_cast<unsigned long long>(space.available >> 20), folder.c_str(),
                    static_cast<unsigned long long>(SpaceNeeded >> 20));
        return;
    }
    MakeStepClips(folder);
    const std::string smallShow = BuildShow(folder, "small-video-show", R"(, "MediaList": [)" + VideoItem(folder / "small.ts") + "]");
    const std::string bigShow = BuildShow(folder, "big-video-show", R"(, "MediaList": [)" + VideoItem(folder / "big.ts") + "]");
    const auto smallBytes = fs::file_size(folder / "small.ts");
    const auto bigBytes = fs::file_size(folder / "big.ts");
    fs::remove(folder / "big.ts");  // the show holds its copy
    {
        // Written just now: its pages go to the disk before timing starts, not during it.
        const int fd = ::open(bigShow.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::vector<TStepRun> small, big;
    for (int round = 0; round < StepRounds; ++round) {  // alternated, so neither profits from the other's warm caches
        small.push_back(StepToFirstFrame(display, smallShow));
        big.push_back(StepToFirstFrame(display, bigShow));
    }
    fs::remove(bigShow);
    const auto column = [](const std::vector<TStepRun>& runs, double TStepRun::*field) {
        std::vector<double> values;
        for (const TStepRun& run : runs) values.push_back(run.*field);
        return values;
    };
    const auto failed = [&](const std::vector<TStepRun>& runs) {
        return std::ranges::count(column(runs, &TStepRun::Milliseconds), -1.0);
    };
    if (failed(small) + failed(big) > 0)
        std::printf("some video never reached the screen within 30 s (counted as -1 ms)\n");
    const auto print = [&](const char* label, const std::vector<TStepRun>& runs, std::uintmax_t bytes) {
        const std::vector<double> times = column(runs, &TStepRun::Milliseconds);
        std::printf("  %s %10llu bytes: %7.1f ms (best %6.1f); read by then %6.1f MiB, a second later %6.1f MiB\n",
                    label, static_cast<unsigned long long>(bytes), Median(times), Best(times),
                    Median(column(runs, &TStepRun::BytesAtFrame)) / 1048576.0,
                    Median(column(runs, &TStepRun::BytesSecondLater)) / 1048576.0);
    };
    std::printf("exec to the first video frame, the video the show's first item (median and best of %d alternated "
                "rounds; the big video is the small one's MPEG-TS stream repeated; bytes read from /proc/PID/io "
                "rchar):\n", StepRounds);
    print("embedded 2 MB video  ", small, smallBytes);
    print("embedded 1.5 GB video", big, bigBytes);
    const double ratio = Median(column(big, &TStepRun::Milliseconds)) / Median(column(small, &TStepRun::Milliseconds));
    std::printf("  1.5 GB against 2 MB: %.2fx (goal: at most %.2fx)\n", ratio, StepGoal);
}

// ---- playing a 1080p clip ----

// What the mpv command-line player is asked for in the peers' runs: the
// engine options the player sets on its own handles that matter here (no user
// configuration, no on-screen controller, no scripts), and no sound device, as
// the bench's server has none.
std::vector<std::string> MpvCommand(std::vector<std::string> options, const fs::path& file)
{
    std::vector<std::string> command = {"mpv", "--no-config", "--ao=null", "--osc=no", "--load-scripts=no", "--ytdl=no"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(file.string());
    return command;
}


struct TPlayRun {
    double CpuSeconds = -1;     // the player's, from the first frame on screen to the last
    double ServerSeconds = -1;  // the X server's over the same time
    double PresenterSeconds = -1;  // the thread that puts frames on screen, over the same time
    double WallSeconds = -1;
    int Shown = 0;              // different frames seen on screen
    int Dropped = 0;            // frames never on screen while the sampler looked often enough to see them
    int Unobserved = 0;         // frames missed while the sampler itself was held up: no verdict
    long MpvDrops = -1;         // mpv's own counters, for mpv
    long MpvDecoderDrops = -1;
    long MpvDelayed = -1;
};

// One look at the marker: when, and the frame number (-1: no marker).
struct TSample {
    Clock::time_point At;
    int Frame = -1;
};

constexpr std::chrono::duration<double> FramePeriod{1.0 / PlayClipRate};

// A frame never seen was dropped when the looks around it (from the last one
// showing an earlier frame to the first showing a later one, or the end) were
// never further apart than a frame's time on screen: shown for its time, it
// would have been seen. Otherwise the sampler was not scheduled: no verdict.
void JudgeMissingFrames(const std::vector<TSample>& samples, const std::vector<bool>& seen, TPlayRun& run)
{
    for (int frame = 0; frame < PlayClipFrames; ++frame) {
        if (seen[static_cast<std::size_t>(frame)]) continue;
        std::size_t after = 0;
        while (after < samples.size() && samples[after].Frame <= frame) ++after;
        if (after == samples.size()) after = samples.size() - 1;
        std::size_t before = after;
        while (before > 0 && !(samples[before].Frame >= 0 && samples[before].Frame < frame)) --before;
        bool close = true;
        for (std::size_t i = before + 1; i <= after; ++i)
            close = close && samples[i].At - samples[i - 1].At <= FramePeriod;
        ++(close ? run.Dropped : run.Unobserved);
    }
}

// Watches the marker from the process's start until the clip's last frame, a
// restart of the clip, or a second without a new frame; the CPU times run from
// the first frame on screen to the last new one.
// `presenter` names the thread that puts frames on screen (empty: the main thread).
TPlayRun WatchPlay(Display* display, pid_t pid, pid_t server, const std::string& presenter)
{
    pid_t presenterThread = pid;
    double presenterStart = 0;
    TPlayRun run;
    std::vector<bool> seen(1u << MarkerBits);
    std::vector<TSample> samples;
    bool started = false;
    int highest = -1;
    double cpuStart = 0, serverStart = 0;
    Clock::time_point firstAt, lastAt;
    const auto deadline = Clock::now() + std::chrono::seconds(30 + PlayClipSeconds);
    while (Clock::now() < deadline) {
        const std::optional<int> frame = FrameOnScreen(display);
        const auto now = Clock::now();
        if (frame && started && *frame + PlayClipRate < highest) {
            samples.push_back({now, -1});  // the show plays the clip again: the end of this play
            break;
        }
        samples.push_back({now, frame.value_or(-1)});
        if (frame) {
            if (!started) {
                started = true;
                cpuStart = CpuSeconds(pid);
                serverStart = CpuSeconds(server);
                if (!presenter.empty()) presenterThread = ThreadNamed(pid, presenter);
                presenterStart = CpuSeconds(pid, presenterThread);
                firstAt = lastAt = now;
                run.CpuSeconds = 0;
                run.ServerSeconds = 0;
                run.PresenterSeconds = 0;
            }
            if (!seen[static_cast<std::size_t>(*frame)]) {
                seen[static_cast<std::size_t>(*frame)] = true;
                highest = std::max(highest, *frame);
                lastAt = now;
                run.CpuSeconds = CpuSeconds(pid) - cpuStart;
                run.ServerSeconds = CpuSeconds(server) - serverStart;
                run.PresenterSeconds = CpuSeconds(pid, presenterThread) - presenterStart;
            }
            if (*frame >= PlayClipFrames - 1) break;
        } else if (started && now - lastAt > std::chrono::seconds(1)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.WallSeconds = std::chrono::duration<double>(lastAt - firstAt).count();
    run.Shown = static_cast<int>(std::count(seen.begin(), seen.begin() + PlayClipFrames, true));
    if (started) JudgeMissingFrames(samples, seen, run);
    else run.Unobserved = PlayClipFrames;
    if (std::getenv("SHOW_BENCH_TRACE") != nullptr) {
        std::fprintf(stderr, "never seen:");
        for (int f = 0; f < PlayClipFrames; ++f)
            if (!seen[static_cast<std::size_t>(f)]) std::fprintf(stderr, " %d", f);
        std::fprintf(stderr, " (%d dropped, %d unobserved, %zu looks)\n", run.Dropped, run.Unobserved, samples.size());
    }
    return run;
}

TPlayRun PlayShow(Display* display, pid_t server, const std::string& show)
{
    const pid_t player = Spawn({show});
    const TPlayRun run = WatchPlay(display, player, server, {});
    Stop(player);
    return run;
}

// mpv's status line ends with its counters: "drops <vo> <decoder> <delayed>".
void ReadMpvCounters(const fs::path& errorFile, TPlayRun& run)
{
    std::ifstream in(errorFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.rfind("drops ");
    if (at == std::string::npos) return;
    std::istringstream(text.substr(at + 6)) >> run.MpvDrops >> run.MpvDecoderDrops >> run.MpvDelayed;
}

TPlayRun PlayMpv(Display* display, pid_t server, const fs::path& folder, const fs::path& clip)
{
    const fs::path errors = folder / "mpv-status.txt";
    // mpv's status line, with its drop counters, goes to `errors`.
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t mpv = Spawn(MpvCommand({"--vo=x11", "--fs",
                                        "--term-status-msg=drops ${frame-drop-count} ${decoder-frame-drop-count} "
                                        "${vo-delayed-frame-count}"},
                                       clip),
                            -1, errorFile);
    if (errorFile >= 0) ::close(errorFile);
    TPlayRun run = WatchPlay(display, mpv, server, "mpv/vo");
    if (!show::test::WaitForExit(mpv, std::chrono::seconds(10))) std::fprintf(stderr, "mpv did not end by itself\n");
    ReadMpvCounters(errors, run);
    return run;
}

void MakePlayClip(const fs::path& file)
{
    // The marker is drawn small (384x32) and laid over the test pictures, so
    // the per-pixel expression stays cheap.
    const std::string bits = "if(eq(floor(X/32),0),235,if(eq(floor(X/32),11),16,"
                             "if(bitand(N,pow(2,floor(X/32)-1)),235,16)))";
    const std::string length = ":r=" + std::to_string(PlayClipRate) + ":d=" + std::to_string(PlayClipSeconds);
    Encode({"-f", "lavfi", "-i", "testsrc2=s=1920x1080" + length, "-f", "lavfi", "-i",
            "color=c=black:s=" + std::to_string(MarkerBlocks * MarkerBlock) + "x" + std::to_string(MarkerBlock) +
                length + ",format=yuv420p,geq=lum='" + bits + "':cb=128:cr=128",
            "-filter_complex", "[0:v][1:v]overlay=0:0:shortest=1", "-c:v", "libx264", "-preset", "veryfast", "-crf",
            "23", "-pix_fmt", "yuv420p", "-r", std::to_string(PlayClipRate), file.string()});
}

// A niced process that keeps one core busy while it lives.
class TBusyCore {
public:
    TBusyCore() : Pid(Spawn({"nice", "-n", "10", "sh", "-c", "while :; do :; done"})) {}
    ~TBusyCore()
    {
        if (Pid > 0) Stop(Pid);
    }
    TBusyCore(const TBusyCore&) = delete;
    TBusyCore& operator=(const TBusyCore&) = delete;

private:
    pid_t Pid;
};

const char* LoadLabel(bool loaded) { return loaded ? "LOADED (a niced process keeps one core busy)" : "quiet"; }

std::string ClipShow(const fs::path& folder, const fs::path& clip)
{
    return BuildShow(folder, "hd-show", R"(, "MovieDisplaySize": 6, "MediaList": [)" + VideoItem(clip) + "]");
}

void PlayBench(Display* display, pid_t server, const fs::path& folder, const fs::path& clip, bool loaded)
{
    const std::string show = ClipShow(folder, clip);
    std::vector<TPlayRun> ours, theirs;
    for (int round = 0; round < PlayRounds; ++round) {
        ours.push_back(PlayShow(display, server, show));
        theirs.push_back(PlayMpv(display, server, folder, clip));
    }
    const auto column = [](const std::vector<TPlayRun>& runs, auto field) {
        std::vector<double> values;
        for (const TPlayRun& run : runs) values.push_back(static_cast<double>(run.*field));
        return values;
    };
    // A frame's share of the frames the sampler could judge.
    const auto dropShare = [](const TPlayRun& run) {
        const int judged = PlayClipFrames - run.Unobserved;
        return judged > 0 ? static_cast<double>(run.Dropped) / judged : 1.0;
    };
    const auto print = [&](const char* label, const std::vector<TPlayRun>& runs) {
        const double cpu = Median(column(runs, &TPlayRun::CpuSeconds));
        const double wall = Median(column(runs, &TPlayRun::WallSeconds));
        std::vector<double> shares;
        for (const TPlayRun& run : runs) shares.push_back(dropShare(run));
        std::printf("  %s CPU %5.2f s over %5.2f s (%3.0f %% of a core), %5.2f s of it on the thread that presents "
                    "frames; X server %5.2f s\n",
                    label, cpu, wall, 100.0 * cpu / wall, Median(column(runs, &TPlayRun::PresenterSeconds)),
                    Median(column(runs, &TPlayRun::ServerSeconds)));
        std::printf("  %*s frames on screen %3.0f, dropped %3.0f, unobserved %3.0f of %d: %4.1f %% dropped (worst %4.1f "
                    "%%)\n",
                    static_cast<int>(std::strlen(label)), "", Median(column(runs, &TPlayRun::Shown)),
                    Median(column(runs, &TPlayRun::Dropped)), Median(column(runs, &TPlayRun::Unobserved)),
                    PlayClipFrames, 100.0 * Median(shares), 100.0 * *std::ranges::max_element(shares));
    };
    std::printf("a %ds 1920x1080 %d fps H.264 clip played full screen, %s (median of %d alternated rounds; CPU is "
                "utime+stime from the first frame on screen to the last; frames counted by their number on screen, a frame never seen counted as dropped when the screen was "
                "looked at at least once a frame around it, as unobserved otherwise):\n",
                PlayClipSeconds, PlayClipRate, LoadLabel(loaded), PlayRounds);
    print("player (its GUI thread):         ", ours);
    print("mpv --vo=x11 --fs (vo thread):   ", theirs);
    for (const TPlayRun& run : theirs)
        std::printf("    mpv's own counters: %ld dropped by the output, %ld by the decoder, %ld delayed\n", run.MpvDrops,
                    run.MpvDecoderDrops, run.MpvDelayed);
    const double cpuRatio = Median(column(ours, &TPlayRun::CpuSeconds)) / Median(column(theirs, &TPlayRun::CpuSeconds));
    std::vector<double> ourShares;
    for (const TPlayRun& run : ours) ourShares.push_back(dropShare(run));
    const double dropped = Median(ourShares);
    std::printf("  player against mpv: CPU %.2fx (goal: at most %.2fx); player dropped %.1f %% (goal: at most %.0f %%)\n",
                cpuRatio, CpuGoal, 100.0 * dropped, 100.0 * DropGoal);
}

// ---- memory ----

// Memory of each of `commands`, started together, once the first frame is on
// screen (the background, or the clip's marker) and they have played for the
// settling time; and how many demuxer threads (one a file playing) the first
// has then.
struct TSettled {
    std::vector<double> PssKilobytes;
    std::vector<double> RssKilobytes;
    int Demuxers = 0;
};

int ThreadsNamed(pid_t pid, const std::string& name)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        count += comm == name ? 1 : 0;
    }
    return count;
}

TSettled SettledMemory(Display* display, const std::vector<std::vector<std::string>>& commands, bool video)
{
    std::vector<pid_t> programs;
    for (const auto& command : commands) programs.push_back(Spawn(command));
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    bool up = false;
    while (!up && Clock::now() < deadline) {
        up = video ? FrameOnScreen(display).has_value() : CentrePixel(display) == BackgroundPixel;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(SettleTime);
    TSettled settled;
    for (const pid_t program : programs) {
        settled.PssKilobytes.push_back(up ? static_cast<double>(ProcValue(program, "smaps_rollup", "Pss")) : -1);
        settled.RssKilobytes.push_back(up ? static_cast<double>(ResidentKilobytes(program)) : -1);
    }
    settled.Demuxers = ThreadsNamed(programs.front(), "mpv/demux");
    for (const pid_t program : programs) Stop(program);
    while (CentrePixel(display) == BackgroundPixel || FrameOnScreen(display))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return settled;
}

void MemoryBench(Display* display, const fs::path& folder, const fs::path& clip, const fs::path& song, bool loaded)
{
    const std::string emptyShow = BuildShow(folder, "empty-show", "");
    const std::string mediaShow =
        BuildShow(folder, "music-video-show", R"(, "MovieDisplaySize": 6, "MediaList": [)" + VideoItem(clip) +
                                                  R"(], "MusicList": [{"File": ")" + song.string() + R"("}])");
    const std::vector<std::string> mpvClip = MpvCommand({"--vo=x11", "--fs"}, clip);
    const std::vector<std::string> mpvSong = MpvCommand({"--no-video"}, song);
    std::vector<TSettled> empty, media, mpv;
    for (int round = 0; round < MemoryRounds; ++round) {
        empty.push_back(SettledMemory(display, {{emptyShow}}, false));
        media.push_back(SettledMemory(display, {{mediaShow}}, true));
        mpv.push_back(SettledMemory(display, {mpvClip, mpvSong}, true));
    }
    // The median over the rounds of one process's figure, or of the sum of all.
    const auto median = [](const std::vector<TSettled>& runs, std::vector<double> TSettled::*figure, int program) {
        std::vector<double> values;
        for (const TSettled& run : runs) {
            const std::vector<double>& of = run.*figure;
            double sum = 0;
            for (const double value : of) sum += value;
            values.push_back(program < 0 ? sum : of[static_cast<std::size_t>(program)]);
        }
        return Median(values);
    };
    const auto row = [&](const char* label, const std::vector<TSettled>& runs, int program) {
        std::printf("  %-52s PSS %7.0f KiB  (RSS %7.0f KiB)\n", label, median(runs, &TSettled::PssKilobytes, program),
                    median(runs, &TSettled::RssKilobytes, program));
    };
    std::printf("proportional memory (PSS) %lld s after the first frame, %s (median of %d alternated rounds):\n",
                static_cast<long long>(SettleTime.count() / 1000), LoadLabel(loaded), MemoryRounds);
    row("empty show, for scale", empty, 0);
    row("show playing the 1080p clip and a song", media, 0);
    std::printf("  %*s (%d files playing)\n", 52, "", media.front().Demuxers);
    row("mpv --vo=x11 --fs playing the clip", mpv, 0);
    row("mpv --no-video playing the song at the same time", mpv, 1);
    row("the two mpv processes together", mpv, -1);
    const double ratio = median(media, &TSettled::PssKilobytes, 0) / median(mpv, &TSettled::PssKilobytes, -1);
    std::printf("  show against the two mpv processes: PSS %.2fx (goal: at most %.2fx)\n", ratio, MemoryGoal);
}

// ---- from a key press to the window's end ----

// Whether any window of the root's (a program's top-level window) is on screen.
bool AnyWindowShown(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        shown = XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable;
    }
    if (children != nullptr) XFree(children);
    return shown;
}

// Windows may go between listing them and asking about them: such errors are
// expected here and mean nothing.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Milliseconds from the key's press, a second and a half into the clip, to the
// moment none of the program's windows is on screen; -1 when the clip never
// played or the windows stayed.
double KeyToEnd(Display* display, const std::vector<std::string>& command)
{
    const pid_t program = Spawn(command);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    bool playing = false;
    while (!playing && Clock::now() < deadline) {
        playing = FrameOnScreen(display).value_or(0) >= PlayClipRate * 3 / 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double milliseconds = -1;
    if (playing) {
        const KeyCode key = XKeysymToKeycode(display, XK_q);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        const auto pressed = Clock::now();
        while (Clock::now() - pressed < std::chrono::seconds(10)) {
            if (!AnyWindowShown(display)) {
                milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    if (!show::test::WaitForExit(program, std::chrono::seconds(10))) Stop(program);
    return milliseconds;
}

void KeyBench(Display* display, const fs::path& folder, const fs::path& clip, bool loaded)
{
    const std::string show = ClipShow(folder, clip);
    const std::vector<std::string> mpv = MpvCommand({"--vo=x11", "--fs"}, clip);
    std::vector<double> ours, theirs;
    for (int round = 0; round < KeyRounds; ++round) {
        ours.push_back(KeyToEnd(display, {show}));
        theirs.push_back(KeyToEnd(display, mpv));
    }
    const auto missed = [](const std::vector<double>& times) { return std::ranges::count(times, -1.0); };
    std::printf("from the key q, pressed a second and a half into the full-screen 1080p clip, to no window on screen, "
                "%s (median and worst of %d alternated rounds):\n", LoadLabel(loaded), KeyRounds);
    std::printf("  player (its exit rules)  %6.1f ms (worst %6.1f)%s\n", Median(ours), *std::ranges::max_element(ours),
                missed(ours) > 0 ? "; some rounds never ended (-1)" : "");
    std::printf("  mpv (its key binding)    %6.1f ms (worst %6.1f)%s\n", Median(theirs),
                *std::ranges::max_element(theirs), missed(theirs) > 0 ? "; some rounds never ended (-1)" : "");
    std::printf("  player against mpv: %.2fx; player %.1f ms (goal: at most %.0f ms)\n", Median(ours) / Median(theirs),
                Median(ours), KeyGoal);
}

}  // namespace
}  // namespace show

int main()
{
    using namespace show;
    std::string pattern = (fs::temp_directory_path() / "showmedia-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    Leftovers.Folder = pattern;
    std::atexit(RemoveLeftovers);
    const fs::path folder = Leftovers.Folder;

    const std::string displayName = show::bench::StartXvfb(Leftovers.Server);
    if (displayName.empty()) Fail("Xvfb did not start");
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) Fail("cannot open " + displayName);
    XSetErrorHandler(IgnoreXErrors);
    int xtestEvent = 0, xtestError = 0, xtestMajor = 0, xtestMinor = 0;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor))
        Fail("the X server has no XTest extension");

    // SHOW_BENCH_ONLY names the parts to run, separated by commas (step, play, memory, key).
    const char* only = std::getenv("SHOW_BENCH_ONLY");
    const auto wanted = [only](const std::string& part) {
        if (only == nullptr) return true;
        std::istringstream parts(only);
        std::string named;
        while (std::getline(parts, named, ','))
            if (named == part) return true;
        return false;
    };
    if (wanted("step")) StepBench(display, folder);
    if (wanted("play") || wanted("memory") || wanted("key")) {
        const fs::path clip = folder / "hd.mp4";
        MakePlayClip(clip);
        const fs::path song = folder / "song.mp3";
        if (!show::test::MakeSong(song.string(), 440, 60)) Fail("no song");
        for (const bool loaded : {false, true}) {
            std::optional<TBusyCore> load;
            if (loaded) load.emplace();
            if (wanted("play")) PlayBench(display, Leftovers.Server, folder, clip, loaded);
            if (wanted("memory")) MemoryBench(display, folder, clip, song, loaded);
            if (wanted("key")) KeyBench(display, folder, clip, loaded);
        }
    }

    XCloseDisplay(display);
    return 0;  // the server and the folder go in RemoveLeftovers
}
