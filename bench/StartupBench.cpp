// Start-up of the player: the time from exec to the first painted frame (the
// show's background on screen), for an empty show and for a show carrying
// 200 MB of embedded media, measured in the same run on an Xvfb of its own.
// The player must not read embedded media to start, so the two should match.
// The screen is sampled with XGetImage on one pixel, which costs well under a
// millisecond; the player is ended with SIGTERM after each run.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long BackgroundPixel = 0x3366CC;  // the shows' solid background, as the screen shows it
constexpr int Runs = 7;

pid_t Spawn(const std::vector<std::string>& command, int stdoutFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void RunToEnd(const std::vector<std::string>& command)
{
    const pid_t pid = Spawn(command);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || status != 0) {
        std::fprintf(stderr, "failed: %s\n", command[0].c_str());
        std::exit(1);
    }
}

std::string StartXvfb(pid_t& server)
{
    int displayPipe[2];
    if (::pipe(displayPipe) != 0) std::exit(1);
    server = Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1920x1080x24", "-nolisten",
                    "tcp", "-noreset"});
    ::close(displayPipe[1]);
    char number[16] = {};
    if (::read(displayPipe[0], number, sizeof number - 1) <= 0) std::exit(1);
    ::close(displayPipe[0]);
    return ":" + std::to_string(std::atoi(number));
}

unsigned long CentrePixel(Display* display)
{
    const Window root = DefaultRootWindow(display);
    XImage* image = XGetImage(display, root, 960, 540, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

double MillisecondsToFirstFrame(Display* display, const std::string& show)
{
    const auto start = Clock::now();
    const pid_t player = Spawn({show});
    double elapsed = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (CentrePixel(display) == BackgroundPixel) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(player, SIGTERM);
    ::waitpid(player, nullptr, 0);
    while (CentrePixel(display) == BackgroundPixel) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string BuildShow(const fs::path& folder, const std::string& name, const std::string& mediaFile)
{
    const fs::path manifest = folder / (name + ".json");
    std::ofstream(manifest) << R"({"BackgroundSolidColor": )" << 0xCC6633
                            << (mediaFile.empty() ? std::string("}")
                                                  : R"(, "MediaList": [{"Kind": 3, "File": ")" + mediaFile + R"("}]})");
    const std::string show = (folder / name).string();
    RunToEnd({SHOWPACK_PATH, "build", manifest.string(), "-o", show, "--player", SHOWPLAYER_PATH});
    return show;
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

    pid_t server = -1;
    const std::string displayName = StartXvfb(server);
    ::setenv("DISPLAY", displayName.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return 1;

    std::vector<double> empty, big;
    for (int run = 0; run < Runs; ++run) {  // alternated, so neither profits from the other's warm caches
        empty.push_back(MillisecondsToFirstFrame(display, emptyShow));
        big.push_back(MillisecondsToFirstFrame(display, bigShow));
    }
    std::printf("exec to first painted frame (median of %d, 1920x1080):\n", Runs);
    std::printf("  empty show            %7.1f ms\n", Median(empty));
    std::printf("  show with 200 MB media %6.1f ms (%.2f x the empty show; %lld bytes)\n", Median(big),
                Median(big) / Median(empty), static_cast<long long>(fs::file_size(bigShow)));

    XCloseDisplay(display);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(folder);
    return 0;
}
