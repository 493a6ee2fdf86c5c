// Fuzz target for the SWF parser: any bytes, parsed with the default limits
// and with tight ones, must neither crash nor read outside a buffer, and what
// parsed must hold together: bitmaps as large as their pixel vectors, style
// numbers inside their shape's tables, labels pointing at frames.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "swf/Parser.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

void CheckEdges(const std::vector<show::swf::ShapeEdge>& edges, size_t fills, size_t lines)
{
    for (const show::swf::ShapeEdge& edge : edges) {
        Check(edge.fill0 <= fills && edge.fill1 <= fills && edge.line <= lines);
    }
}

void CheckTimeline(const show::swf::Timeline& timeline)
{
    for (const auto& [label, frame] : timeline.labels) Check(frame < timeline.frames.size());
}

void CheckMovie(const show::swf::Movie& movie, const show::swf::ParseLimits& limits)
{
    using namespace show::swf;
    CheckTimeline(movie.timeline);
    for (const auto& [id, character] : movie.dictionary) {
        if (const auto* bitmap = std::get_if<Bitmap>(character.get())) {
            const Image& image = bitmap->image;
            Check(image.width > 0 && image.height > 0);
            Check(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
            Check(image.pixels.size() <= limits.maxBitmapPixels);
        } else if (const auto* shape = std::get_if<Shape>(character.get())) {
            CheckEdges(shape->edges, shape->fills.size(), shape->lines.size());
            Check(shape->edges.size() <= limits.maxShapeRecords);
        } else if (const auto* morph = std::get_if<MorphShape>(character.get())) {
            CheckEdges(morph->startEdges, morph->fills.size(), morph->lines.size());
        } else if (const auto* font = std::get_if<Font>(character.get())) {
            for (const Glyph& glyph : font->glyphs) CheckEdges(glyph.shape.edges, glyph.shape.fills.size(), 0);
        } else if (const auto* sprite = std::get_if<Sprite>(character.get())) {
            CheckTimeline(sprite->timeline);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    show::swf::ParseOptions defaults;
    const show::swf::ParseResult result = show::swf::ParseMovie(bytes, defaults);
    Check(result.movie.has_value() != !result.error.empty());
    if (result.movie) CheckMovie(*result.movie, defaults.limits);

    show::swf::ParseOptions tight;
    tight.limits.maxUncompressedBytes = 4096;
    tight.limits.maxBitmapPixels = 64;
    tight.limits.maxSpriteNesting = 2;
    tight.limits.maxShapeRecords = 16;
    const show::swf::ParseResult limited = show::swf::ParseMovie(bytes, tight);
    Check(limited.movie.has_value() == result.movie.has_value());
    if (limited.movie) CheckMovie(*limited.movie, tight.limits);
    return 0;
}
