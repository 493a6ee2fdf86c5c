// The rasterizer as the renderer uses it: which painters it paints for
// directly, and fills and strokes of painter paths that come out as QPainter
// draws them.
#include "swf/render/RasterTarget.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace show::swf {
namespace {

// The opaque, slightly tinted fill gives blending something to mix with, and since each call
// yields the same picture, pixels that neither painter touched compare equal.
QImage Canvas(QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(80, 60, format);
    image.fill(QColor(240, 240, 250));
    return image;
}

// Eleven points 36 degrees apart alternate between radius 500 and 220, so the five even steps are
// tips and step 10 lands back on the start. Steps 3, 6 and 9 arrive by a curve, which puts both
// lines and quadratics in one path. Placement scales by about 0.047, so the tips reach some 23
// pixels from (38, 29) and the star stays inside the canvas.
QPainterPath Star()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i <= 10; ++i) {
        const double angle = M_PI * i / 5, radius = i % 2 == 0 ? 500 : 220;
        const QPointF p(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0) path.moveTo(p);
        else if (i % 3 == 0) path.quadTo(p + QPointF(60, -60), p);
        else path.lineTo(p);
    }
    return path;
}

// Shape twips to device pixels, turned a little.
QTransform Placement() { return QTransform(0.045, 0.012, -0.012, 0.045, 38, 29); }

// Both figures are in channel levels from 0 to 255: worst is the largest gap at one pixel, mean
// averages each pixel's largest gap over the whole image, untouched background included.
struct Difference {
    int worst = 0;
    double mean = 0;
};

// The loop runs over a's size, so b must be at least as large. A pixel off by 10 in red and 30 in
// blue counts as 30, not 40.
Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int channel = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.worst = std::max(d.worst, channel);
            sum += channel;
        }
    d.mean = sum / (a.width() * a.height());
    return d;
}

TEST(RasterTarget, PaintsDirectlyOnlyIntoPremultipliedImagesWithRectangularClips)
{
    RasterCaches caches;
    struct Case {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> setUp;
        // Tells whether Of should hand back an image. The clip below is compared for direct cases
        // alone, which is why the others leave it empty.
        bool direct;
        QRect clip;
    };
    const std::vector<Case> cases = {
        {"plain", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true, QRect(0, 0, 80, 60)},
        {"rectangle clip", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.setClipRect(QRect(5, 6, 30, 20)); }, true,
         QRect(5, 6, 30, 20)},
        {"scaled rectangle clip", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) {
             // The clip is set in scaled coordinates but expected in device pixels: 5, 6, 10, 10
             // doubled gives 10, 12, 20, 20.
             p.scale(2, 2);
             p.setClipRect(QRect(5, 6, 10, 10));
         },
         true, QRect(10, 12, 20, 20)},
        {"path clip", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) {
             QPainterPath circle;
             circle.addEllipse(QPointF(40, 30), 20, 20);
             p.setClipPath(circle);
         },
         false, {}},
        {"no premultiplied alpha", QImage::Format_RGB32, [](QPainter&) {}, false, {}},
        {"other blending", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, false, {}},
        {"translucent painter", QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.setOpacity(0.5); }, false, {}},
    };
    for (const auto& c : cases) {
        QImage image = Canvas(c.format);
        QPainter painter(&image);
        // The state has to be in place before Of is called, because the answer under test depends
        // on it.
        c.setUp(painter);
        const RasterTarget target = RasterTarget::Of(painter, caches);
        EXPECT_EQ(target.image != nullptr, c.direct) << c.name;
        if (!target.image) continue;
        EXPECT_EQ(target.clip.left, c.clip.left()) << c.name;
        EXPECT_EQ(target.clip.top, c.clip.top()) << c.name;
        // The target's right and bottom lie one past the last pixel, while QRect names the last
        // pixel itself: left 5 and width 30 give QRect::right() 34, and 35 here.
        EXPECT_EQ(target.clip.right, c.clip.right() + 1) << c.name;
        EXPECT_EQ(target.clip.bottom, c.clip.bottom() + 1) << c.name;
    }
}

TEST(RasterTarget, FillsAndStrokesAsQPainterDraws)
{
    RasterCaches caches;
    const QPainterPath star = Star();
    QLinearGradient gradient(-16384, 0, 16384, 0);
    gradient.setColorAt(0, QColor(255, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 255, 160));
    QBrush gradientBrush(gradient);
    // Scaled by 0.04, the gradient runs from about -655 to 655 in path units, wider than the star,
    // so the fill shows the ramp between the end colours and not the padding beyond them.
    gradientBrush.setTransform(QTransform::fromScale(0.04, 0.04));
    // Forty path units come to a little under two device pixels after Placement.
    QPen pen(QColor(20, 20, 20, 200), 40);
    pen.setJoinStyle(Qt::RoundJoin);
    QPen hairline(QColor(0, 90, 0), 1);
    // A cosmetic pen keeps its width in device pixels. Without this, width 1 would shrink with the
    // placement to about a twentieth of a pixel.
    hairline.setCosmetic(true);

    struct Case {
        const char* name;
        std::function<void(QPainter&)> qt;
        // Must draw the same thing as qt beside it and return true, otherwise the case fails
        // before the pictures are judged.
        std::function<bool(const RasterTarget&)> ours;
        double meanTolerance = 0.5;
        int worstTolerance = 48;
    };
    const std::vector<Case> cases = {
        {"even-odd solid fill", [&](QPainter& p) { p.fillPath(star, QColor(200, 120, 0)); },
         [&](const RasterTarget& t) { return t.Fill(star, Qt::OddEvenFill, QColor(200, 120, 0), Placement()); }},
        {"gradient fill", [&](QPainter& p) { p.fillPath(star, gradientBrush); },
         [&](const RasterTarget& t) { return t.Fill(star, Qt::OddEvenFill, gradientBrush, Placement()); }},
        {"stroke", [&](QPainter& p) { p.strokePath(star, pen); },
         [&](const RasterTarget& t) { return t.Stroke(star, pen, Placement()); }},
        {"hairline", [&](QPainter& p) { p.strokePath(star, hairline); },
         [&](const RasterTarget& t) { return t.Stroke(star, hairline, Placement()); },
         // Qt draws one-pixel lines with a line algorithm of its own.
         1.5, 128},
    };
    for (const auto& c : cases) {
        QImage expected = Canvas(), actual = Canvas();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(Placement());
            c.qt(painter);
        }
        {
            QPainter painter(&actual);
            // This painter gets neither transform nor antialiasing hint, since the placement goes
            // into the Fill or Stroke call instead. The target is used while the painter is still
            // alive, and the block ends the painter before the images are compared.
            const RasterTarget target = RasterTarget::Of(painter, caches);
            ASSERT_TRUE(target.image) << c.name;
            EXPECT_TRUE(c.ours(target)) << c.name;
        }
        const Difference d = Compare(expected, actual);
        // Edges may differ by Qt's coarser coverage; the bulk must agree.
        EXPECT_LE(d.mean, c.meanTolerance) << c.name;
        EXPECT_LE(d.worst, c.worstTolerance) << c.name;
        // Two blank canvases would agree perfectly, so this makes sure the case drew something.
        EXPECT_NE(expected, Canvas()) << c.name;
    }
}

TEST(RasterTarget, KeepsStrokeOutlinesPerPathAndPen)
{
    StrokeOutlines outlines;
    QPainterPath path = Star();
    QPen thin(Qt::black, 20), thick(Qt::black, 80);
    const QPainterPath& first = outlines.Outline(path, thin);
    // Equal addresses show that the second request returned the stored outline and did not build
    // another.
    EXPECT_EQ(&outlines.Outline(path, thin), &first);
    // The bounds are copied out before the next request, so nothing below depends on the first
    // reference staying valid.
    const QRectF thinBounds = first.boundingRect();
    const QRectF thickBounds = outlines.Outline(path, thick).boundingRect();
    EXPECT_GT(thickBounds.width(), thinBounds.width() + 50);
    // Another path in the same object gets its own outline.
    path = Star().translated(1000, 0);
    // The path moved 1000 to the right, so its outline must too. A lookup by the object's address
    // alone would return the old outline, with a shift of 0.
    EXPECT_GT(outlines.Outline(path, thick).boundingRect().left(), thickBounds.left() + 900);
}

}  // namespace
}  // namespace show::swf
