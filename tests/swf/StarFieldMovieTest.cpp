// The demo show's scripted star field played by the engine: its frame script
// copies the star clip, the copies' handlers move them on every frame, the
// original is hidden, and the movie stops on its last frame with the stars
// still flying.
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tools/swfwriter/StarFieldMovie.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace show::swf {
namespace {

std::shared_ptr<const Movie> ParsedStarField(const writer::StarFieldOptions& options)
{
    ParseResult parsed = ParseMovie(writer::StarFieldMovie(options));
    EXPECT_TRUE(parsed.movie) << parsed.error;
    if (!parsed.movie) return nullptr;
    return std::make_shared<const Movie>(std::move(*parsed.movie));
}

// Pixels clearly brighter than the dark blue background: drawn stars.
int BrightPixels(const QImage& image)
{
    int bright = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 90) ++bright;
    return bright;
}

// Clips on the stage and visible: the copies (the original is hidden).
int VisibleClips(const Player& player)
{
    int visible = 0;
    for (const auto& [depth, child] : player.Root().children) visible += child->visible ? 1 : 0;
    return visible;
}

struct StarCount {
    int asked, copies;
};

TEST(StarFieldMovie, TheFrameScriptCopiesTheStarOnceForEveryStarAsked)
{
    for (const StarCount& count : {StarCount{1, 1}, StarCount{40, 40}, StarCount{0, 1}}) {
        writer::StarFieldOptions options;
        options.stars = count.asked;
        const auto movie = ParsedStarField(options);
        ASSERT_TRUE(movie);
        Player player(movie);
        player.Advance();
        EXPECT_EQ(player.Root().children.size(), static_cast<size_t>(count.copies + 1)) << count.asked << " stars";
        EXPECT_EQ(VisibleClips(player), count.copies) << count.asked << " stars";
    }
}

TEST(StarFieldMovie, StarsAreDrawnAndMoveFromFrameToFrame)
{
    writer::StarFieldOptions options;
    options.stars = 60;
    const auto movie = ParsedStarField(options);
    ASSERT_TRUE(movie);
    Player player(movie);
    Renderer renderer(movie);
    player.Advance();
    const QImage first = RenderStage(player, renderer);
    for (int frame = 0; frame < 3; ++frame) player.Advance();
    const QImage later = RenderStage(player, renderer);
    ASSERT_EQ(first.size(), QSize(550, 400));
    EXPECT_GT(BrightPixels(first), 30);
    EXPECT_GT(BrightPixels(later), 30);
    EXPECT_NE(first, later);
}

TEST(StarFieldMovie, StopsOnItsLastFrameWhileTheStarsFlyOn)
{
    writer::StarFieldOptions options;
    options.stars = 20;
    options.frameRate = 10;
    options.seconds = 1;
    const auto movie = ParsedStarField(options);
    ASSERT_TRUE(movie);
    Player player(movie);
    Renderer renderer(movie);
    ASSERT_EQ(player.FrameCount(), 10u);
    for (int frame = 0; frame < 15; ++frame) player.Advance();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), 9u);
    const QImage stopped = RenderStage(player, renderer);
    player.Advance();
    EXPECT_NE(RenderStage(player, renderer), stopped);
}

}  // namespace
}  // namespace show::swf
