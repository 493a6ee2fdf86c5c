// A session bus of a test's own for the end-to-end tests of the player's idle
// inhibition: a real dbus-daemon with a configuration of its own (no service
// of the machine can be activated on it), listening on a socket the test names,
// and the stand-in screen-saver service (screensaver_standin) on it, whose log
// of the calls it got the tests read back. Both end with the object.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace show::test {

// One call the stand-in recorded: its kind ("Inhibit", "UnInhibit", ...) first,
// then its fields.
using TCall = std::vector<std::string>;

class TSessionBus {
public:
    // Starts the bus on `socketPath` in the folder `work`, which also holds its
    // configuration and the stand-in's log; Address() is empty when the bus did
    // not start.
    TSessionBus(const std::string& work, const std::string& socketPath);
    ~TSessionBus();
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;

    // The bus's address, for DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return BusAddress; }

    // Starts the stand-in with these options (--portal, --hold FILE) and
    // returns once it owns its name; false when it did not within ten seconds.
    bool StartStandIn(const std::vector<std::string>& options = {});

    // Every call the stand-in recorded so far, in order (its Ready line left out).
    std::vector<TCall> Calls() const;
    // Waits until the stand-in has recorded `count` calls or `limit` has passed;
    // returns the calls recorded by then.
    std::vector<TCall> WaitForCalls(std::size_t count, std::chrono::milliseconds limit) const;

private:
    std::vector<TCall> Recorded() const;

    pid_t Daemon = -1;
    pid_t StandIn = -1;
    std::string BusAddress;
    std::string LogPath;
};

// The processes (other than this one) whose environment holds `entry`
// ("NAME=value"): what a program started with it, and what they started.
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry);

}  // namespace show::test
