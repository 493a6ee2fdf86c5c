// Names of files the tools and the player write: numbered names that stay
// within the folder entry limit and whole UTF-8 characters.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"

namespace show {
namespace {

// `times` counts copies, not bytes: Repeat("é", 125) is 250 bytes long, because "é" takes two
// bytes in UTF-8.
std::string Repeat(const std::string& part, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

TEST(NumberedFileName, AddsTheNumberBeforeTheExtensionWithinTheNameLimit)
{
    // The long names are 255 bytes before numbering. With ".jpg", 251 + 4 leaves no room for "-2",
    // so the stem drops to 249. In the "é" case 249 bytes would split the 125th character, so 124
    // stay and the name ends at 254 bytes.
    const struct {
        const char* Name;
        std::string Plain;
        int Number;
        std::string Expected;
    } cases[] = {
        {"short", "beach.jpg", 2, "beach-2.jpg"},
        {"no extension", "README", 3, "README-3"},
        {"leading dot is stem", ".profile", 2, ".profile-2"},
        {"last dot only", "a.tar.gz", 2, "a.tar-2.gz"},
        {"255 ascii bytes", Repeat("x", 251) + ".jpg", 2, Repeat("x", 249) + "-2.jpg"},
        {"two digits", Repeat("x", 251) + ".jpg", 10, Repeat("x", 248) + "-10.jpg"},
        {"cut lands inside a character", Repeat("é", 125) + "a.jpg", 2, Repeat("é", 124) + "-2.jpg"},
        {"three-byte characters", "a" + Repeat("€", 83) + "b.mp3", 2, "a" + Repeat("€", 82) + "-2.mp3"},
        {"extension too long to keep", "a." + Repeat("e", 253), 2, "a." + Repeat("e", 251) + "-2"},
    };
    for (const auto& c : cases) {
        const std::string name = NumberedFileName(c.Plain, c.Number);
        EXPECT_EQ(name, c.Expected) << c.Name;
        // size() counts bytes, which is what the limit is about; a count of characters would let
        // the "é" and "€" names through.
        EXPECT_LE(name.size(), MaxFileNameBytes) << c.Name;
    }
}

}  // namespace
}  // namespace show
