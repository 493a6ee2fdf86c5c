// Text from a show (titles, captions, item names) made safe to print on a
// terminal: a package is untrusted, and an escape sequence in its title must
// not reach the terminal as one.
#pragma once

#include <string>

namespace show {

// `text` with every control character written out visibly: "\n", "\r", "\t",
// "\x1b" for the other C0 controls and DEL, "\u009b" for the C1 controls that
// UTF-8 text can carry. Everything else is kept as it is.
std::string VisibleText(const std::string& text);

}  // namespace show
