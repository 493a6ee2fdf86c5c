// Playing and drawing movies made in code.
#include "tests/swf/support/PlayedMovie.h"

#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "swf/render/ToolkitBitmapPainter.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace show::swf::test {

TPlayedMovie PlayAndDraw(const writer::Bytes& bytes, int frames, QSize size)
{
    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    ParseResult parsed = ParseMovie(bytes, options);
    EXPECT_TRUE(parsed.movie) << parsed.error;
    if (!parsed.movie) return {};
    const auto movie = std::make_shared<const Movie>(std::move(*parsed.movie));
    TPlayerOptions playerOptions;
    playerOptions.BitmapPainter = MakeToolkitBitmapPainter();
    Player player(movie, TraceLines{}, playerOptions);
    for (int frame = 1; frame < frames; ++frame) player.Advance();
    Renderer renderer(movie);
    return {RenderStage(player, renderer, size), player.CurrentFrame()};
}

int ColourDistance(const QImage& image, int x, int y, Rgba colour)
{
    const QRgb p = image.pixel(x, y);
    return std::max({std::abs(qRed(p) - colour.r), std::abs(qGreen(p) - colour.g), std::abs(qBlue(p) - colour.b)});
}

}  // namespace show::swf::test
