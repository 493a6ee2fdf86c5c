#include "tests/e2e/SessionBus.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show::test {

using namespace std::chrono_literals;

namespace {
// A session bus that lets every client own any name and call anyone, and
// activates nothing.
std::string BusConfiguration(const std::string& socketPath)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" + socketPath + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// Resets the caller's pid to -1, so a second call does nothing. The guard matters because kill()
// takes 0 or -1 as a whole group of processes, not as one child.
void End(pid_t& pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    WaitForExit(pid, 5s);
    pid = -1;
}
}  // namespace

TSessionBus::TSessionBus(const std::string& work, const std::string& socketPath) : LogPath(work + "/standin.log")
{
    const std::string config = work + "/bus.conf";
    WriteBytes(config, BusConfiguration(socketPath));
    // The daemon inherits the write end and is told its number. The parent must close its own copy
    // before reading, or a daemon that dies early would never produce an end of file and the read
    // would block.
    int addressPipe[2];
    if (::pipe(addressPipe) != 0) return;
    Daemon = Spawn({"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=" + std::to_string(addressPipe[1])},
                   -1, -1);
    ::close(addressPipe[1]);
    // The daemon prints its address once it listens; a daemon that did not
    // start closes the pipe with nothing said.
    std::string address;
    char buffer[512];
    ssize_t got = 0;
    // One read may bring only part of the address, so pieces are gathered until the line end
    // arrives.
    while (Daemon > 0 && address.find('\n') == std::string::npos &&
           (got = ::read(addressPipe[0], buffer, sizeof buffer)) > 0)
        address.append(buffer, static_cast<std::size_t>(got));
    ::close(addressPipe[0]);
    // Without a complete line BusAddress stays empty, which is how callers see that the start
    // failed.
    if (const std::size_t end = address.find('\n'); end != std::string::npos) BusAddress = address.substr(0, end);
}

TSessionBus::~TSessionBus()
{
    End(StandIn);
    End(Daemon);
}

bool TSessionBus::StartStandIn(const std::vector<std::string>& options)
{
    if (BusAddress.empty()) return false;
    std::vector<std::string> command{"env", "DBUS_SESSION_BUS_ADDRESS=" + BusAddress, SCREENSAVER_STANDIN_PATH, "--log",
                                     LogPath};
    command.insert(command.end(), options.begin(), options.end());
    StandIn = Spawn(command, -1, 2);
    if (StandIn <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const TCall& call : Recorded())
            if (!call.empty() && call[0] == "Ready") return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::vector<TCall> TSessionBus::Recorded() const
{
    std::vector<TCall> calls;
    if (!std::filesystem::exists(LogPath)) return calls;
    std::istringstream lines(ReadBytes(LogPath));
    for (std::string line; std::getline(lines, line);) {
        TCall call;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            call.push_back(line.substr(start, tab - start));
        call.push_back(line.substr(start));
        calls.push_back(call);
    }
    return calls;
}

std::vector<TCall> TSessionBus::Calls() const
{
    std::vector<TCall> calls;
    for (TCall& call : Recorded())
        if (call[0] != "Ready") calls.push_back(std::move(call));
    return calls;
}

std::vector<TCall> TSessionBus::WaitForCalls(std::size_t count, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<TCall> calls = Calls();
        // The log is read before the clock is checked, so even a zero limit gets one reading. The
        // result can hold fewer calls than asked for, or more.
        if (calls.size() >= count || std::chrono::steady_clock::now() >= deadline) return calls;
        std::this_thread::sleep_for(20ms);
    }
}

std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Process folders in /proc have purely numeric names.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (pid == ::getpid()) continue;
        const std::string environment = ReadBytes(process.path().string() + "/environ");
        std::size_t start = 0;
        while (start < environment.size()) {
            std::size_t end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            // Entries are separated by NUL bytes and compared whole, so "RUN=1" does not match
            // "RUN=12".
            if (environment.compare(start, end - start, entry) == 0) {
                found.push_back(pid);
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

}  // namespace show::test
