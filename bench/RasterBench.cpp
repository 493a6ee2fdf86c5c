// The anti-aliased rasterizer against QPainter's anti-aliased painting: the
// vector benchmark's stars (48 edges, some curved, a gradient fill and an
// outline, a quarter of a 1920x1080 picture high) filled and stroked by both,
// alternated over rounds, medians compared.
#include "bench/Timing.h"
#include "swf/render/CoverageRaster.h"
#include "swf/render/RasterQt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace show::swf;
using show::bench::Median;
using show::bench::Milliseconds;

// A star of 24 points in twips, every third edge a curve.
QPainterPath Star()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    constexpr int Points = 24;
    // The last step, i = 48, comes back round to the first point at (1800, 0), so the star closes
    // on itself with 48 edges. Multiples of 3 make 16 of them curves.
    for (int i = 0; i <= 2 * Points; ++i) {
        const double angle = M_PI * i / Points;
        const double radius = (i % 2 == 0) ? 1800 : 900;
        const double x = std::round(radius * std::cos(angle)), y = std::round(radius * std::sin(angle));
        if (i == 0) path.moveTo(x, y);
        else if (i % 3 == 0) path.quadTo(x + 100, y - 100, x, y);
        else path.lineTo(x, y);
    }
    return path;
}

struct Placed {
    QTransform toDevice;
    QBrush brush;
};

std::vector<Placed> Stars()
{
    std::vector<Placed> stars;
    // Fits a stage 8000 twips high to 1080 pixels, 0.135 pixels a twip. An 11000 twip wide stage
    // then covers 1485 pixels, and the 217 added to x below centres it in 1920.
    const double stageScale = 1080.0 / 8000;
    for (int depth = 1; depth <= 8; ++depth) {
        // Size grows with depth: depth 1 gets 0.5 * 0.135 = 0.0675, which makes a star 3600 twips
        // across about 243 pixels wide, and depth 8 about 413.
        const double angle = depth * 30 * M_PI / 180, scale = (0.45 + 0.05 * depth) * stageScale;
        const QTransform toDevice(scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                                  scale * std::cos(angle), (1500.0 + (depth % 4) * 2600) * stageScale + 217,
                                  (2000.0 + (depth / 4) * 2500) * stageScale);
        // The brush transform shrinks the radius of 16384 to about 1966 twips, just past the
        // star's points at 1800, so the colours run across the whole star.
        QRadialGradient gradient(QPointF(0, 0), 16384);
        gradient.setColorAt(0, QColor(255, 60 * (depth % 3), 0));
        gradient.setColorAt(1, QColor(0, 40, 80 * (depth % 3)));
        QBrush brush(gradient);
        brush.setTransform(QTransform::fromScale(0.12, 0.12));
        stars.push_back({toDevice, brush});
    }
    return stars;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is made, since Qt picks its platform plugin
    // there; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QPainterPath star = Star();
    QPainterPathStroker stroker;
    stroker.setWidth(40);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Stroked in the star's own twips, before any placing, so one outline serves all eight stars
    // and its width of 40 scales with each.
    const QPainterPath outline = stroker.createStroke(star);
    const std::vector<Placed> stars = Stars();
    const QBrush outlineBrush(QColor(20, 20, 20));

    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    auto qtFills = [&] {
        // Made inside the timed call, so starting and ending the painter count towards Qt's time.
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& s : stars) {
            painter.setTransform(s.toDevice);
            painter.fillPath(star, s.brush);
        }
    };
    auto qtStrokes = [&] {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(20, 20, 20), 40);
        pen.setJoinStyle(Qt::RoundJoin);
        for (const auto& s : stars) {
            painter.setTransform(s.toDevice);
            // Qt gets the bare star and a pen, so whatever outlining it does falls inside its
            // time; ourStrokes starts from the finished outline.
            painter.strokePath(star, pen);
        }
    };
    // Both of our lambdas share this rasterizer and path by reference, so the path must be cleared
    // before each star or the earlier ones would be filled again.
    CoverageRaster raster;
    RasterPath path;
    auto ourFills = [&] {
        for (const auto& s : stars) {
            path.Clear();
            AppendPath(path, star, s.toDevice);
            FillPath(PixelsOf(target), path, RasterFillRule::EvenOdd, ToRasterRect(target.rect()),
                     *PaintOfBrush(s.brush, s.toDevice), raster);
        }
    };
    // The outline is made once per shape (as the renderer caches it) and filled.
    auto ourStrokes = [&] {
        for (const auto& s : stars) {
            path.Clear();
            AppendPath(path, outline, s.toDevice);
            // Non-zero, unlike the star's even-odd fill: a stroke's outline can overlap itself at
            // the joins, and even-odd would punch holes there.
            FillPath(PixelsOf(target), path, RasterFillRule::NonZero, ToRasterRect(target.rect()),
                     *PaintOfBrush(outlineBrush, s.toDevice), raster);
        }
    };

    struct Pair {
        const char* name;
        std::function<void()> qt, ours;
    };
    const std::vector<Pair> pairs = {{"8 gradient star fills", qtFills, ourFills}, {"8 star outlines", qtStrokes, ourStrokes}};
    // "profile": the rasterizer alone, many times over, for a profiler to watch.
    if (argc > 1 && QString(argv[1]) == "profile") {
        for (int i = 0; i < 200; ++i)
            for (const auto& pair : pairs) pair.ours();
        return 0;
    }
    for (const auto& pair : pairs) {
        // Untimed passes first, so that first-use costs stay out of the samples.
        for (int warm = 0; warm < 3; ++warm) {
            pair.qt();
            pair.ours();
        }
        std::vector<double> qt, ours;
        for (int round = 0; round < 15; ++round) {
            // Swapping the order each round keeps either side from always running on caches the
            // other has just filled.
            if (round % 2 == 0) {
                qt.push_back(Milliseconds(pair.qt));
                ours.push_back(Milliseconds(pair.ours));
            } else {
                ours.push_back(Milliseconds(pair.ours));
                qt.push_back(Milliseconds(pair.qt));
            }
        }
        // The ratio is Qt's time over ours: 6 ms against 2 ms prints 3.0x, and a value below 1
        // means ours was slower.
        const double qtMs = Median(qt), oursMs = Median(ours);
        std::printf("%-22s QPainter anti-aliased %.2f ms, coverage rasterizer %.2f ms: %.1fx faster\n", pair.name, qtMs,
                    oursMs, qtMs / oursMs);
    }
    return 0;
}
