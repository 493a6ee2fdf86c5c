// The transition catalogue: every style starts at the old picture and ends at
// the new one, a few styles at half-way against hand-computed pixels, and no
// two styles render the same frames.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string_view>

#include "picshow/Transitions.h"

namespace show {
namespace {

// Every pixel depends on its place and the seed, so a shifted, mirrored or missed one shows. Red
// alone keeps two pictures apart everywhere: seeds 1 and 2 differ in it by 40 modulo 256 at each
// pixel.
QImage Pattern(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 3 + seed * 40) & 255, (y * 5 + x * seed) & 255, ((x ^ y) * (seed + 1)) & 255));
    return image;
}

QImage Render(int style, const QImage& from, const QImage& to, int progress)
{
    QImage out(from.size(), QImage::Format_RGB32);
    out.fill(QColor(255, 0, 255));  // every pixel must be written
    RenderTransition(style, from, to, progress, out);
    return out;
}

TEST(Transitions, EveryStyleStartsAtTheOldPictureAndEndsAtTheNewOne)
{
    // Neither side divides evenly by 2, 4 or 16, so a band or square that rounds short at the far
    // edge leaves wrong pixels at progress 100.
    const QImage from = Pattern(161, 121, 1), to = Pattern(161, 121, 2);
    for (int style = 0; style <= TransitionStyleCount; ++style) {
        // Style 0 is checked at its end only; it lies outside the named styles, which count from
        // 1.
        if (style > 0) {
            EXPECT_TRUE(Render(style, from, to, 0) == from) << style << " " << TransitionName(style);
        }
        EXPECT_TRUE(Render(style, from, to, 100) == to) << style << " " << TransitionName(style);
    }
}

TEST(Transitions, StylesAboveTheCatalogueWrapAround)
{
    // Above 127 the numbers repeat with a period of 127: 200 gives 73, 254 is still 127 and 255
    // begins again at 1. 0 stays 0 and takes no part in the wrapping.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {127, 127}, {128, 1}, {200, 73}, {255, 1}, {254, 127}};
    for (const auto& [style, effective] : cases) EXPECT_EQ(EffectiveTransitionStyle(style), effective) << style;
}

TEST(Transitions, HalfWayFrames)
{
    QImage black(100, 100, QImage::Format_RGB32), white(100, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    white.fill(Qt::white);
    // Looks a style up by name, so the table holds no numbers. An unknown name gives 0, which the
    // ASSERT below turns into a failure instead of a render of style 0.
    const auto styleNamed = [](std::string_view name) {
        for (int style = 1; style <= TransitionStyleCount; ++style)
            if (name == TransitionName(style)) return style;
        return 0;
    };
    const QRgb w = qRgb(255, 255, 255), k = qRgb(0, 0, 0), grey = qRgb(127, 127, 127);
    // On 100 pixels half-way falls between 49 and 50. Four blinds are 25 rows each with 12
    // uncovered, so the first changes at row 12 and the second at 25 + 12 = 37. The half-size box
    // covers 25 to 74.
    const struct {
        const char* Style;
        std::vector<std::pair<QPoint, QRgb>> Pixels;
    } cases[] = {
        {"Wipe from left", {{{49, 0}, w}, {{50, 99}, k}}},
        {"Wipe from bottom", {{{0, 50}, w}, {{99, 49}, k}}},
        {"Corner wipe from bottom-right", {{{50, 50}, w}, {{49, 99}, k}, {{99, 49}, k}}},
        {"Cross-fade", {{{0, 0}, grey}, {{99, 99}, grey}}},
        {"Fade through black", {{{10, 10}, k}}},
        {"Horizontal blinds, 4", {{{0, 11}, w}, {{0, 12}, k}, {{99, 36}, w}, {{99, 37}, k}}},
        {"Box out", {{{25, 25}, w}, {{74, 74}, w}, {{24, 50}, k}, {{50, 75}, k}}},
        {"Slide in from left", {{{49, 50}, w}, {{50, 50}, k}}},
        {"Barn doors open", {{{25, 0}, w}, {{74, 99}, w}, {{24, 50}, k}, {{75, 50}, k}}},
        {"Checkerboard across, 16", {{{0, 0}, w}, {{15, 15}, w}, {{16, 0}, k}, {{16, 16}, w}}},
    };
    for (const auto& c : cases) {
        const int style = styleNamed(c.Style);
        ASSERT_NE(style, 0) << c.Style;
        const QImage frame = Render(style, black, white, 50);
        for (const auto& [point, color] : c.Pixels)
            EXPECT_EQ(frame.pixel(point) & 0xFFFFFF, color & 0xFFFFFF) << c.Style << " at " << point.x() << "," << point.y();
    }
}

TEST(Transitions, NoTwoStylesRenderTheSameFrames)
{
    const QImage from = Pattern(97, 73, 3), to = Pattern(97, 73, 4);
    std::map<std::string, int> seen;
    for (int style = 1; style <= TransitionStyleCount; ++style) {
        std::string frames;
        // Two styles may agree at one moment, so only the three frames together make the key.
        for (const int progress : {25, 50, 75}) {
            const QImage frame = Render(style, from, to, progress);
            // At four bytes a pixel the rows need no padding, so no stray bytes can make equal
            // frames look different.
            frames.append(reinterpret_cast<const char*>(frame.constBits()), static_cast<std::size_t>(frame.sizeInBytes()));
        }
        // When the key exists, emplace leaves the earlier entry in place, and `where` names the
        // style that rendered these frames first.
        const auto [where, inserted] = seen.emplace(std::move(frames), style);
        EXPECT_TRUE(inserted) << TransitionName(style) << " renders as " << TransitionName(where->second);
    }
}

}  // namespace
}  // namespace show
