// The caption font as the package keeps it: the five values of the stream's
// font block, with no toolkit font behind them (the player turns it into one).
#pragma once

#include <cstdint>
#include <string>

namespace show {

// Style bits of the font block.
enum TFontStyleBit : std::uint8_t {
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
    FontStrikeOut = 8,
};
inline constexpr std::uint8_t FontStyleMask = 0x0F;

// A colour value with this bit set names a system colour by its index.
inline constexpr std::int32_t SystemColorFlag = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t SystemWindowTextColor = SystemColorFlag | 8;

struct TCaptionFont {
    std::string Name;        // bytes, as stored
    std::int32_t Color = 0;  // 0x00BBGGRR, or SystemColorFlag plus a system colour index
    std::uint8_t Charset = 0;
    std::int32_t Size = 0;   // points
    std::uint8_t Style = 0;  // TFontStyleBit bits

    bool operator==(const TCaptionFont&) const = default;
};

// A newly made font: "MS Sans Serif", 8 points, window-text colour, default charset.
TCaptionFont DefaultCaptionFont();

}  // namespace show
