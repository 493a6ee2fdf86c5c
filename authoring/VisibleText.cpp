// VisibleText: one pass over the bytes, a table for the named escapes.
#include "authoring/VisibleText.h"

#include <cstdio>

namespace show {

namespace {
struct TNamedEscape {
    char Control;
    const char* Written;
};
constexpr TNamedEscape NamedEscapes[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

std::string Hex(const char* format, unsigned value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
}  // namespace

std::string VisibleText(const std::string& text)
{
    std::string visible;
    visible.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // After the last byte this is 0, which fails the range test below, so nothing is read past
        // the end.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // a C1 control in UTF-8
            visible += Hex("\\u%04x", next);
            ++i;
            continue;
        }
        if (byte >= 0x20 && byte != 0x7F) {
            visible.push_back(text[i]);
            continue;
        }
        // The hexadecimal form is the fallback: 0x1B stays \x1b, but a newline's \x0a is replaced
        // by \n.
        std::string written = Hex("\\x%02x", byte);
        for (const TNamedEscape& named : NamedEscapes)
            if (named.Control == text[i]) written = named.Written;
        visible += written;
    }
    return visible;
}

}  // namespace show
