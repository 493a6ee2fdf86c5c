// Reading the filter lists of PlaceObject3 and DefineButton2 records into
// filters the renderer applies: each filter's record by its number, its
// flags packed in the last byte; blurs kept within what scripts may set.
#include "swf/Tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace show::swf {
namespace {

// Blurs are kept within 0..255 pixels, as scripts set them.
constexpr double MaxBlur = 255;
double BlurOf(double pixels) { return std::isfinite(pixels) ? std::clamp(pixels, 0.0, MaxBlur) : 0.0; }

// The flag byte shared by shadows, glows and bevels: inner, knockout,
// composite source, then (bevels) on top and the passes in the low bits.
void ReadEffectFlags(BitReader& reader, Filter& filter, bool bevelLayout)
{
    filter.inner = reader.UB(1);
    filter.knockout = reader.UB(1);
    filter.hideObject = !reader.UB(1);
    if (bevelLayout) filter.onTop = reader.UB(1);
    filter.passes = static_cast<uint8_t>(reader.UB(bevelLayout ? 4 : 5));
    reader.Align();
}

void ReadDropShadow(BitReader& reader, Filter& filter)
{
    filter.color = reader.ReadRgba();
    filter.blurX = BlurOf(reader.Fixed());
    filter.blurY = BlurOf(reader.Fixed());
    filter.angle = reader.Fixed();
    filter.distance = reader.Fixed();
    filter.strength = reader.Fixed8();
    ReadEffectFlags(reader, filter, false);
}

void ReadBlur(BitReader& reader, Filter& filter)
{
    filter.blurX = BlurOf(reader.Fixed());
    filter.blurY = BlurOf(reader.Fixed());
    filter.passes = static_cast<uint8_t>(reader.UB(5));
    reader.Align();
}

void ReadGlow(BitReader& reader, Filter& filter)
{
    filter.color = reader.ReadRgba();
    filter.blurX = BlurOf(reader.Fixed());
    filter.blurY = BlurOf(reader.Fixed());
    filter.strength = reader.Fixed8();
    filter.distance = 0;
    ReadEffectFlags(reader, filter, false);
}

void ReadBevel(BitReader& reader, Filter& filter)
{
    // The file keeps the highlight colour first.
    filter.highlight = reader.ReadRgba();
    filter.color = reader.ReadRgba();
    filter.blurX = BlurOf(reader.Fixed());
    filter.blurY = BlurOf(reader.Fixed());
    filter.angle = reader.Fixed();
    filter.distance = reader.Fixed();
    filter.strength = reader.Fixed8();
    ReadEffectFlags(reader, filter, true);
}

void ReadGradient(BitReader& reader, Filter& filter)
{
    const uint8_t count = reader.U8();
    for (uint8_t i = 0; i < count && !reader.Failed(); ++i) filter.gradientColors.push_back(reader.ReadRgba());
    for (uint8_t i = 0; i < count && !reader.Failed(); ++i) filter.gradientRatios.push_back(reader.U8());
    filter.blurX = BlurOf(reader.Fixed());
    filter.blurY = BlurOf(reader.Fixed());
    filter.angle = reader.Fixed();
    filter.distance = reader.Fixed();
    filter.strength = reader.Fixed8();
    ReadEffectFlags(reader, filter, true);
}

void ReadConvolution(BitReader& reader, Filter& filter)
{
    filter.matrixX = reader.U8();
    filter.matrixY = reader.U8();
    filter.divisor = reader.Float();
    filter.bias = reader.Float();
    const size_t cells = static_cast<size_t>(filter.matrixX) * filter.matrixY;
    for (size_t i = 0; i < cells && !reader.Failed(); ++i) filter.matrix.push_back(reader.Float());
    filter.defaultColor = reader.ReadRgba();
    reader.UB(6);
    filter.clamp = reader.UB(1);
    filter.preserveAlpha = reader.UB(1);
    reader.Align();
}

void ReadColorMatrix(BitReader& reader, Filter& filter)
{
    for (float& cell : filter.colorMatrix) cell = reader.Float();
}

using FilterReader = void (*)(BitReader&, Filter&);
// By the format's filter number.
constexpr std::array<FilterReader, 8> FilterReaders = {ReadDropShadow, ReadBlur,        ReadGlow,        ReadBevel,
                                                       ReadGradient,   ReadConvolution, ReadColorMatrix, ReadGradient};

}  // namespace

bool ReadFilterList(BitReader& reader, std::vector<Filter>& filters)
{
    const uint8_t count = reader.U8();
    for (uint8_t i = 0; i < count && !reader.Failed(); ++i) {
        const uint8_t id = reader.U8();
        if (id >= FilterReaders.size()) return false;
        Filter filter;
        filter.kind = static_cast<Filter::Kind>(id);
        FilterReaders[id](reader, filter);
        if (!reader.Failed() && filters.size() < MaxFilters) filters.push_back(std::move(filter));
    }
    return !reader.Failed();
}

}  // namespace show::swf
