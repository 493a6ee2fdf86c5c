// The error a file operation reports to the user: which file, and why in plain
// lower-case words ("no space left on device", "is read-only"). It is a
// std::system_error (the errno is kept for callers that look at it), but its
// message is exactly the one given, without the library's capitalised suffix.
#pragma once

#include <string>
#include <system_error>

namespace show {

class TFileError : public std::system_error {
public:
    TFileError(int error, std::string message)
        : std::system_error(error, std::generic_category()), Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

private:
    std::string Message;
};

// strerror's text for `error`, starting lower case ("no space left on device").
std::string ErrorReason(int error);

// "cannot write PATH: no space left on device": `action` on `path` failed with `error`.
TFileError FileFailure(int error, const std::string& action, const std::string& path);

}  // namespace show
