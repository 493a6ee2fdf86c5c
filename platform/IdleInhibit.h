// The desktop session kept awake while a show runs. Desktops that run their own
// idle timers (GNOME, KDE and most others) ignore the X server's screen-saver
// switch; they take an inhibition on the session bus instead: through
// org.freedesktop.ScreenSaver where that name has an owner, else through the
// desktop portal's Inhibit interface. A worker thread connects and asks, so the
// window never waits for the bus; Release() ends the inhibition and waits a
// bounded time for the service to have heard it. A process that dies is dropped
// from the bus, and with it its inhibition.
//
// Only a bus the session names is used: $DBUS_SESSION_BUS_ADDRESS, or the
// socket $XDG_RUNTIME_DIR/bus. No bus is ever started for the player: without
// one, nothing happens.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace show {

// The session bus to use: $DBUS_SESSION_BUS_ADDRESS when set (an "autolaunch:"
// address, which would start a bus, counts as none), else
// "unix:path=$XDG_RUNTIME_DIR/bus" when that socket exists; else empty.
std::string SessionBusAddress();

class TIdleInhibit {
public:
    // The most Release() waits for the service to hear the release.
    static constexpr std::chrono::milliseconds ReleaseLimit{1000};

    // Starts asking on a worker and returns at once. `application` names the
    // program to the service, `reason` says why (an empty one: `application`).
    TIdleInhibit(const std::string& application, const std::string& reason);
    // Releases, as Release() does.
    ~TIdleInhibit();
    TIdleInhibit(const TIdleInhibit&) = delete;
    TIdleInhibit& operator=(const TIdleInhibit&) = delete;

    // Ends the inhibition: a held one is released, one still being asked for is
    // released as soon as its answer comes. Waits until the service has answered
    // the release, at most ReleaseLimit; later calls do nothing.
    void Release();

    struct TShared;  // what the worker and the window share

private:
    std::shared_ptr<TShared> Shared;
    std::thread Worker;
};

}  // namespace show
