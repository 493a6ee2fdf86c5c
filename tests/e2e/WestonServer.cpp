/*
 * Runs a Weston process for the life of an object and hands its output back as a picture. The
 * constructor prepares the runtime folder, spawns the compositor and polls for its socket; a
 * screenshot runs a client against the same folder and socket; the destructor asks the process to
 * end and waits up to five seconds. A screenshot is of use only once the socket is there.
 */
#include "tests/e2e/WestonServer.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "tests/support/Process.h"

namespace show::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TWestonServer::TWestonServer(const std::string& runtimeFolder, const std::string& socketName)
    : Runtime(runtimeFolder), Socket(socketName)
{
    fs::create_directories(Runtime);
    ::chmod(Runtime.c_str(), 0700);
    Compositor = Spawn({"env", "XDG_RUNTIME_DIR=" + Runtime, "weston", "--no-config",
                        "--backend=headless-backend.so", "--shell=desktop-shell.so", "--use-pixman", "--width=1024", "--height=768", "--idle-time=0",
                        "--debug", "--socket=" + Socket});
    const std::string socketPath = Runtime + "/" + Socket;
    // 500 waits of 20 ms make the ten seconds. A failed spawn skips the loop and leaves Running_
    // false.
    for (int i = 0; i < 500 && Compositor > 0 && !Running_; ++i) {
        struct stat info {};
        Running_ = ::stat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
        if (!Running_) std::this_thread::sleep_for(20ms);
    }
}

TWestonServer::~TWestonServer()
{
    if (Compositor > 0) {
        ::kill(Compositor, SIGTERM);
        WaitForExit(Compositor, 5s);
    }
}

QImage TWestonServer::Screenshot() const
{
    // weston-screenshooter writes wayland-screenshot-<time>.png into its
    // working folder: a folder of its own, emptied after each shot.
    const fs::path shots = fs::path(Runtime) / "shots";
    fs::remove_all(shots);
    fs::create_directory(shots);
    RunToEnd({"env", "XDG_RUNTIME_DIR=" + Runtime, "WAYLAND_DISPLAY=" + Socket, "sh", "-c",
              "cd \"$1\" && exec weston-screenshooter", "sh", shots.string()});
    // Stays null unless a PNG is found and can be read.
    QImage shot;
    for (const auto& entry : fs::directory_iterator(shots))
        if (entry.path().extension() == ".png") shot = QImage(QString::fromStdString(entry.path().string()));
    fs::remove_all(shots);
    return shot;
}

}  // namespace show::test
