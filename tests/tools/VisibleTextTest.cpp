// What showpack prints of a show's text: control characters written out.
#include <gtest/gtest.h>

#include "authoring/VisibleText.h"

namespace show {
namespace {

TEST(VisibleText, WritesOutEveryControlCharacterAndKeepsTheRest)
{
    // The explicit length keeps the NUL inside the string. "31m" is a separate literal because
    // \x9B would otherwise swallow its digits. U+009B is a control character, U+00A0 just past
    // that range is not, and backslashes stay single.
    const struct {
        std::string Text;
        std::string Visible;
    } cases[] = {
        {"Holiday ✓", "Holiday ✓"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("zero\0x", 6), "zero\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"csi \xC2\x9B" "31m", "csi \\u009b31m"},
        {"nbsp \xC2\xA0 stays", "nbsp \xC2\xA0 stays"},
        {"C:\\shows\\a.jpg", "C:\\shows\\a.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleText(c.Text), c.Visible) << c.Visible;
}

}  // namespace
}  // namespace show
