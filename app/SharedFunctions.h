// The small functions every part of the system shares.
#pragma once

#include <string>

namespace show {

// True when `path` names an existing file or folder; a path with wildcard
// characters (*, ?, [) is true when the pattern matches something. Empty: false.
bool FileFound(const std::string& path);

// The system temporary folder without a trailing separator (kept for "/").
std::string GetTempFolder();

// Opens a web or mail address in the user's browser or mail program. Only
// http, https and mailto addresses are opened; an address without a scheme is
// taken as http. Anything else (file:, a command, a local path) is ignored.
void OpenWebAddress(const std::string& address);

// The URL that OpenWebAddress would open, or an empty string when it opens nothing.
std::string OpenableWebAddress(const std::string& address);

}  // namespace show
