/*
 * Turns stored bytes into UTF-8 for display, first testing whether they already are UTF-8 and
 * otherwise converting each byte through Windows-1252.
 */
#include "package/PackageText.h"

#include <cstdint>

namespace show {

namespace {
// Windows-1252 code points of the bytes 0x80 to 0x9F; 0 marks the five unused
// bytes, which are kept as the C1 control of the same number.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, since the largest value passed in is 0x2122 from the
// table. 0x20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}
}  // namespace

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length;
        char32_t codePoint;
        if (lead < 0x80) { ++i; continue; }
        // Leads 0xC0 and 0xC1 are left out because they could only start an overlong form of a
        // character below 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; codePoint = lead & 0x1F; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; codePoint = lead & 0x0F; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; codePoint = lead & 0x07; }
        else return false;
        // Checked before the inner loop, which would otherwise read past the end of a sequence cut
        // off by the string's end.
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, which fits in one byte, so it is rejected as overlong.
        const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::string DecodePackageText(const std::string& bytes)
{
    if (IsValidUtf8(bytes)) return bytes;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Byte 0x80 maps to 0x20AC, while 0xE9 lies outside the table and keeps its own number,
        // giving C3 A9.
        const bool mapped = byte >= 0x80 && byte < 0xA0 && Cp1252High[byte - 0x80] != 0;
        AppendUtf8(text, mapped ? Cp1252High[byte - 0x80] : char32_t{byte});
    }
    return text;
}

}  // namespace show
