// The looks an object can carry beyond its transform and colours: the blend
// mode it is composited with onto what is below, and the filters (drop
// shadow, blur, glow, bevel, gradient glow and bevel, colour matrix,
// convolution, displacement map) applied to its picture first. Filter sizes
// are stage pixels.
#pragma once

#include "swf/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace show::swf {

// The format's numbering (0 and 1 both mean normal).
enum class BlendMode : uint8_t {
    Normal = 1, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay,
    HardLight,
};

inline constexpr uint8_t LastBlendMode = static_cast<uint8_t>(BlendMode::HardLight);

// A blend mode from the format's or a script's number; unknown ones are normal.
inline BlendMode BlendModeFromNumber(int number)
{
    return number >= 1 && number <= LastBlendMode ? static_cast<BlendMode>(number) : BlendMode::Normal;
}

struct Image;

// What a displacement map filter moves pixels by: the map's pixels (the map
// bitmap's own, shared by the filter's copies), where the map's top left
// sits, the channel (1 red, 2 green, 4 blue, 8 alpha) moving x and the one
// moving y, how far 256 steps of a channel move, and what shows where a move
// leads off the picture.
enum class DisplacementMode : uint8_t { Wrap, Clamp, Ignore, Color };

struct TDisplacementMap {
    std::shared_ptr<const Image> map;
    int mapX = 0, mapY = 0;
    uint32_t componentX = 0, componentY = 0;
    double scaleX = 0, scaleY = 0;  // stage pixels
    DisplacementMode mode = DisplacementMode::Wrap;
    Rgba color{0, 0, 0, 0};  // the colour mode's
    // Where the filtered object lies in the picture the filter is applied to
    // (device pixels; the map's point counts from its top left, moves wrap and
    // clamp at its edges), set by whoever draws it; a width of 0: the whole picture.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
};

struct Filter {
    // The format's filter numbers; a displacement map only scripts make.
    enum class Kind : uint8_t {
        DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel, DisplacementMap
    };
    Kind kind = Kind::Blur;
    Rgba color{0, 0, 0, 255};           // drop shadow, glow; a bevel's shadow
    Rgba highlight{255, 255, 255, 255};  // a bevel's highlight
    // Gradient glow and bevel: colours at ratios 0..255 along the alpha of the blurred outline.
    std::vector<Rgba> gradientColors;
    std::vector<uint8_t> gradientRatios;
    double blurX = 4, blurY = 4;  // stage pixels
    double angle = 0.7853981633974483;  // radians
    double distance = 4;  // stage pixels
    double strength = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;  // the shadow or glow alone, without the object
    bool onTop = false;       // bevels: the bevel over the object
    uint8_t passes = 1;       // box blur passes (quality)
    // Convolution.
    uint8_t matrixX = 0, matrixY = 0;
    std::vector<float> matrix;
    float divisor = 1, bias = 0;
    Rgba defaultColor{0, 0, 0, 0};
    bool clamp = true, preserveAlpha = true;
    // Colour matrix: rows for r, g, b, a of [r g b a offset] (offsets in 0..255).
    std::array<float, 20> colorMatrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    TDisplacementMap displacement;
};

// At most this many of an object's filters are kept (each is a pass over its layer).
inline constexpr size_t MaxFilters = 16;

}  // namespace show::swf
