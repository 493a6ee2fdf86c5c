// A real sound server of the test's own: PulseAudio with one null sink (sound
// played to it is heard by no one) on a socket in a folder of the test, with
// no session, no autospawn and no cookie. What reaches the sink can be
// recorded from its monitor. Killed when the object goes, or on demand to
// see what a player does when its server goes away.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "tests/support/StreamBuilder.h"

namespace show::test {

class TSoundServer {
public:
    TSoundServer();
    ~TSoundServer();
    TSoundServer(const TSoundServer&) = delete;
    TSoundServer& operator=(const TSoundServer&) = delete;

    // Whether the server answers (it is started in the constructor).
    bool Running() const { return Ready; }
    // The address for PULSE_SERVER.
    std::string Address() const;
    // Records what the sink plays, as raw 16-bit stereo at 44.1 kHz, into `path`.
    void Record(const std::string& path);
    // How many playback streams the server has.
    int Streams() const;
    // Ends the server now.
    void Kill();

private:
    TTempFolder Folder;
    pid_t Server = -1;
    pid_t Recorder = -1;
    bool Ready = false;
};

// Sets PULSE_SERVER (where programs of this process and its children look for
// the sound server) for a scope, then puts back what was there.
class TPulseServerVariable {
public:
    explicit TPulseServerVariable(const std::string& address)
    {
        if (const char* saved = std::getenv("PULSE_SERVER")) Saved = saved;
        ::setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~TPulseServerVariable()
    {
        if (Saved) ::setenv("PULSE_SERVER", Saved->c_str(), 1);
        else ::unsetenv("PULSE_SERVER");
    }
    TPulseServerVariable(const TPulseServerVariable&) = delete;
    TPulseServerVariable& operator=(const TPulseServerVariable&) = delete;

private:
    std::optional<std::string> Saved;
};

// An address where no sound server answers.
inline constexpr const char* NoSoundServer = "unix:/nonexistent/pulse/native";

}  // namespace show::test
