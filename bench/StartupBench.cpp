// The player measured from outside on an Xvfb of its own (1920x1080), by
// sampling one screen pixel with XGetImage (well under a millisecond each):
// - start-up: exec to the first painted frame (the show's background), for an
//   empty show, a show of one embedded photo (its first frame is still the
//   background) and one carrying 200 MB of embedded media, which must not be
//   read to start; beside them, in the same rounds, a bare toolkit window
//   (bare_window) painting the same colour full screen: the shows should start
//   within 1.25 times its time;
// - a whole cross-fade of 25 frames against the ideal 25 x 40 ms;
// - a soak run: 100 pictures shown twice over, the player's resident memory
//   after the first and after the second pass.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/ScreenBench.h"
#include "tests/support/Process.h"

namespace {

using show::bench::Best;
using show::bench::Median;
using show::bench::ScreenPixel;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long BackgroundPixel = 0x3366CC;  // the shows' solid background, as the screen shows it
constexpr int Runs = 7;
constexpr double StartupGoal = 1.25;  // a show's start-up at most this many times the bare window's
// Where start-up is sampled: beside a fitted 4:3 photo, so the background stays
// in sight when the photo arrives.
constexpr int StartupX = 64;
constexpr int StartupY = 64;

using show::test::Spawn;

void RunToEnd(const std::vector<std::string>& command)
{
    const auto result = show::test::RunToEnd(command);
    if (result.ExitCode != 0) {
        std::fprintf(stderr, "failed: %s\n%s", command[0].c_str(), result.Err.c_str());
        std::exit(1);
    }
}

unsigned long CentrePixel(Display* display) { return ScreenPixel(display, 960, 540); }

// From exec of `command` to the background colour on screen; -1 when it does
// not come within 20 s.
double MillisecondsToFirstFrame(Display* display, const std::vector<std::string>& command)
{
    const auto start = Clock::now();
    const pid_t player = Spawn(command);
    double elapsed = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (ScreenPixel(display, StartupX, StartupY) == BackgroundPixel) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(player, SIGTERM);
    ::waitpid(player, nullptr, 0);
    while (ScreenPixel(display, StartupX, StartupY) == BackgroundPixel)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return elapsed;
}

std::string BuildShowFrom(const fs::path& folder, const std::string& name, const std::string& manifestText)
{
    const fs::path manifest = folder / (name + ".json");
    std::ofstream(manifest) << manifestText;
    const std::string show = (folder / name).string();
    RunToEnd({SHOWPACK_PATH, "build", manifest.string(), "-o", show, "--player", SHOWPLAYER_PATH});
    return show;
}

std::string BuildShow(const fs::path& folder, const std::string& name, const std::string& mediaFile)
{
    return BuildShowFrom(folder, name,
                         R"({"BackgroundSolidColor": )" + std::to_string(0xCC6633) +
                             (mediaFile.empty() ? std::string("}")
                                                : R"(, "MediaList": [{"Kind": 3, "File": ")" + mediaFile + R"("}]})"));
}

void MakePicture(const fs::path& file, const std::string& color)
{
    RunToEnd({"convert", "-size", "640x480", "xc:" + color, "-quality", "90", file.string()});
}

// A show of one embedded photo of 1600x1200, fitted to the screen.
std::string BuildPhotoShow(const fs::path& folder)
{
    RunToEnd({"convert", "-seed", "7", "-size", "1600x1200", "plasma:#c08040-#204060", "-quality", "85",
              (folder / "photo.jpg").string()});
    return BuildShowFrom(folder, "photo-show",
                         R"({"BackgroundSolidColor": )" + std::to_string(0xCC6633) +
                             R"(, "ImageEnlargeFit": 1, "MediaList": [{"Kind": 1, "File": "photo.jpg"}]})");
}

// From the first frame that leaves the red picture to the first frame that
// shows the green one as it stays.
double TransitionMilliseconds(Display* display, const fs::path& folder)
{
    MakePicture(folder / "red.jpg", "#ff0000");
    MakePicture(folder / "green.jpg", "#00ff00");
    const std::string show = BuildShowFrom(folder, "fade-show", R"({"ImageInterval": 2, "ImageEnlargeFit": 1,
        "TransitionStyles": [0, 82], "MediaList": [{"Kind": 1, "File": "red.jpg"}, {"Kind": 1, "File": "green.jpg"}]})");
    const pid_t player = Spawn({show});
    const auto isRed = [](unsigned long p) { return (p >> 16) > 200 && ((p >> 8) & 255) < 40; };
    std::vector<std::pair<Clock::time_point, unsigned long>> samples;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        const unsigned long pixel = CentrePixel(display);
        if (!samples.empty() || isRed(pixel)) samples.emplace_back(Clock::now(), pixel);
        if (samples.size() > 1 && samples.back().first - samples.front().first > std::chrono::milliseconds(4500)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(player, SIGTERM);
    ::waitpid(player, nullptr, 0);
    if (samples.empty()) return -1;
    const unsigned long red = samples.front().second;
    std::size_t left = 0;
    while (left < samples.size() && samples[left].second == red) ++left;
    if (left == samples.size()) return -1;
    const unsigned long green = samples.back().second;
    std::size_t arrived = left;
    while (arrived < samples.size() && samples[arrived].second != green) ++arrived;
    if (arrived == samples.size()) return -1;
    return std::chrono::duration<double, std::milli>(samples[arrived].first - samples[left].first).count();
}

long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void Soak(const fs::path& folder)
{
    constexpr int Pictures = 100;
    std::string items;
    for (int i = 0; i < Pictures; ++i) {
        char color[16];
        std::snprintf(color, sizeof color, "#%02x%02x%02x", (i * 37) & 255, (i * 91) & 255, (i * 53) & 255);
        const std::string name = "soak" + std::to_string(i) + ".jpg";
        RunToEnd({"convert", "-size", "1600x1200", "plasma:" + std::string(color) + "-black", "-quality", "85",
                  (folder / name).string()});
        items += std::string(i ? "," : "") + R"({"Kind": 1, "File": ")" + name + R"("})";
    }
    const std::string show = BuildShowFrom(folder, "soak-show", R"({"ImageInterval": 1, "ImageEnlargeFit": 1,
        "TransitionStyles": [1, 27, 57, 83, 110], "MediaList": [)" + items + "]}");
    const pid_t player = Spawn({show});
    const auto pass = std::chrono::milliseconds(Pictures * 2050);  // 1 s shown + about 1 s of transition each
    std::this_thread::sleep_for(pass);
    const long first = ResidentKilobytes(player);
    std::this_thread::sleep_for(pass);
    const long second = ResidentKilobytes(player);
    ::kill(player, SIGTERM);
    ::waitpid(player, nullptr, 0);
    std::printf("soak, %d pictures of 1600x1200 shown twice: resident memory %ld KiB after the first pass, %ld KiB "
                "after the second (%+ld KiB)\n", Pictures, first, second, second - first);
}

}  // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "showstartup-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path folder = pattern;
    {
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 11);
        std::ofstream media(folder / "big.mpg", std::ios::binary);
        for (int i = 0; i < 200; ++i) media.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::string emptyShow = BuildShow(folder, "empty-show", "");
    const std::string bigShow = BuildShow(folder, "big-show", (folder / "big.mpg").string());
    const std::string photoShow = BuildPhotoShow(folder);
    char bareColor[8];
    std::snprintf(bareColor, sizeof bareColor, "%06lX", BackgroundPixel);

    pid_t server = -1;
    const std::string displayName = show::bench::StartXvfb(server);
    if (displayName.empty()) return 1;
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return 1;

    std::vector<double> bare, empty, photo, big;
    for (int run = 0; run < Runs; ++run) {  // alternated, so none profits from another's warm caches
        bare.push_back(MillisecondsToFirstFrame(display, {BARE_WINDOW_PATH, bareColor}));
        empty.push_back(MillisecondsToFirstFrame(display, {emptyShow}));
        photo.push_back(MillisecondsToFirstFrame(display, {photoShow}));
        big.push_back(MillisecondsToFirstFrame(display, {bigShow}));
    }
    const bool failed = std::ranges::any_of(std::vector{bare, empty, photo, big},
                                            [](const auto& runs) { return std::ranges::count(runs, -1.0) > 0; });
    if (failed) std::printf("some start-up never painted its background within 20 s (counted as -1 ms)\n");
    std::printf("exec to first painted frame (median and best of %d alternated rounds, 1920x1080):\n", Runs);
    std::printf("  bare toolkit window    %7.1f ms (best %6.1f)\n", Median(bare), Best(bare));
    std::printf("  empty show             %7.1f ms (best %6.1f): %.2f x the bare window (goal: at most %.2fx)\n",
                Median(empty), Best(empty), Median(empty) / Median(bare), StartupGoal);
    std::printf("  one-photo show         %7.1f ms (best %6.1f): %.2f x the bare window (goal: at most %.2fx)\n",
                Median(photo), Best(photo), Median(photo) / Median(bare), StartupGoal);
    std::printf("  show with 200 MB media %7.1f ms (best %6.1f): %.2f x the empty show (%lld bytes)\n", Median(big),
                Best(big), Median(big) / Median(empty), static_cast<long long>(fs::file_size(bigShow)));

    std::vector<double> transitions;
    for (int run = 0; run < 3; ++run) transitions.push_back(TransitionMilliseconds(display, folder));
    std::printf("cross-fade at 1920x1080, 24 frame steps of 40 ms: %.0f ms (median of 3; ideal 960 ms, ratio %.2f)\n",
                Median(transitions), Median(transitions) / 960.0);
    if (std::getenv("SHOW_BENCH_SOAK") != nullptr) Soak(folder);
    else std::printf("soak run skipped (about 7 minutes): set SHOW_BENCH_SOAK=1 to run it\n");

    XCloseDisplay(display);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(folder);
    return 0;
}
