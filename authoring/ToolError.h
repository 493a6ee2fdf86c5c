// The error every showpack step reports: a message for the user and an exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace show {

enum TExitCode : int {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitNotAShow = 3,
};

class TToolError : public std::runtime_error {
public:
    explicit TToolError(const std::string& message, int exitCode = ExitFailure)
        : std::runtime_error(message), Code(exitCode) {}
    int ExitCode() const { return Code; }

private:
    int Code;
};

}  // namespace show
