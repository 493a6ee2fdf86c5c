// A Wayland compositor of a test's own: a headless Weston (the desktop shell,
// which gives a window that asks for it the whole output; the pixman renderer,
// so the output really is drawn; its debug protocol on, so that
// weston-screenshooter can read the output back; no configuration file of the
// machine's) with a runtime folder of its own (mode 0700), where its socket
// lives. It ends with the object. (Under the kiosk shell, weston 10's
// screenshots of the headless output stay black.)
#pragma once

#include <QImage>
#include <string>
#include <sys/types.h>

namespace show::test {

class TWestonServer {
public:
    // Starts the compositor on a 1024x768 output with the socket `socketName`
    // in the folder `runtimeFolder`, which it creates; Running() says whether
    // the socket came within ten seconds.
    TWestonServer(const std::string& runtimeFolder, const std::string& socketName);
    ~TWestonServer();
    TWestonServer(const TWestonServer&) = delete;
    TWestonServer& operator=(const TWestonServer&) = delete;

    bool Running() const { return Running_; }
    // For a client: XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    const std::string& RuntimeFolder() const { return Runtime; }
    const std::string& SocketName() const { return Socket; }

    // The output as weston-screenshooter reads it; null when it could not.
    QImage Screenshot() const;

private:
    std::string Runtime;
    std::string Socket;
    pid_t Compositor = -1;
    bool Running_ = false;
};

}  // namespace show::test
