// What the GUI programs do before their toolkit starts: answer --help and
// --version on standard output (no display needed), and end with one line and
// status 1 when there is no display to open, instead of the toolkit's abort.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Version.h"

namespace show {

// The exit status when `argv` asks for --help (or -h) or --version, after
// printing the answer; nothing otherwise.
inline std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* help)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(help, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", program, ShowVersion);
            return 0;
        }
    }
    return std::nullopt;
}

inline bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// True when the toolkit has somewhere to show windows: an X display, a Wayland
// display, or a platform chosen explicitly (offscreen, for instance).
inline bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

inline int NoDisplay(const char* program)
{
    std::fprintf(stderr, "%s: no display to show windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", program);
    return 1;
}

}  // namespace show
