// Opening a web or mail address in the user's browser or mail program. Only
// http, https and mailto addresses are opened; an address without a scheme is
// taken as http. Anything else (file:, a command, a local path) is ignored.
#pragma once

#include <string>

namespace show {

// `address` is UTF-8 text.
void OpenWebAddress(const std::string& address);

// The URL that OpenWebAddress would open, or an empty string when it opens nothing.
std::string OpenableWebAddress(const std::string& address);

}  // namespace show
