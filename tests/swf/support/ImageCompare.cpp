// The corpus comparison rule, ported to C++ so a test judges every case in
// milliseconds; same thresholds and the same measures as the corpus's script.
#include "tests/swf/support/ImageCompare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace show::swf::test {
namespace {

constexpr int EdgeTolerance = 64;
constexpr int FlatRange = 24;

// RGB planes composited on white.
struct Planes {
    int width = 0, height = 0;
    std::array<std::vector<int>, 3> channel;
};

Planes OnWhite(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    Planes planes;
    planes.width = image.width();
    planes.height = image.height();
    for (auto& c : planes.channel) c.resize(static_cast<size_t>(planes.width) * planes.height);
    for (int y = 0; y < planes.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < planes.width; ++x) {
            const QRgb pixel = row[x];
            const int alpha = qAlpha(pixel);
            const int values[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            const size_t i = static_cast<size_t>(y) * planes.width + x;
            for (int c = 0; c < 3; ++c)
                planes.channel[c][i] = alpha == 255 ? values[c] : (values[c] * alpha + 255 * (255 - alpha) + 127) / 255;
        }
    }
    return planes;
}

// For each pixel of `a`: the smallest largest-channel difference to a pixel of
// `b` in its 3x3 neighbourhood.
std::vector<int> ShiftTolerantDifference(const Planes& a, const Planes& b)
{
    const int w = a.width, h = a.height;
    std::vector<int> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            int best = 255;
            for (int yy = std::max(0, y - 1); yy < std::min(h, y + 2) && best > 0; ++yy)
                for (int xx = std::max(0, x - 1); xx < std::min(w, x + 2) && best > 0; ++xx) {
                    const size_t j = static_cast<size_t>(yy) * w + xx;
                    int d = 0;
                    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.channel[c][i] - b.channel[c][j]));
                    best = std::min(best, d);
                }
            out[i] = best;
        }
    return out;
}

std::vector<uint8_t> FlatMap(const Planes& p)
{
    const int w = p.width, h = p.height;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool flat = true;
            for (int c = 0; c < 3 && flat; ++c) {
                int lo = 255, hi = 0;
                for (int yy = std::max(0, y - 1); yy < std::min(h, y + 2); ++yy)
                    for (int xx = std::max(0, x - 1); xx < std::min(w, x + 2); ++xx) {
                        const int v = p.channel[c][static_cast<size_t>(yy) * w + xx];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                flat = hi - lo <= FlatRange;
            }
            out[static_cast<size_t>(y) * w + x] = flat ? 1 : 0;
        }
    return out;
}

// Rounds as the corpus's script does: the exact binary value to `places`
// decimals (printf rounds the same way).
double RoundTo(double value, int places)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return std::strtod(text, nullptr);
}

double PsnrOf(double squaredError, size_t samples)
{
    if (samples == 0 || squaredError == 0) return 99.99;
    return std::min(99.99, 10 * std::log10(255.0 * 255.0 / (squaredError / static_cast<double>(samples))));
}

double Psnr(const Planes& a, const Planes& b, const std::vector<size_t>& pixels)
{
    double squaredError = 0;
    for (int c = 0; c < 3; ++c)
        for (const size_t i : pixels) {
            const double d = a.channel[c][i] - b.channel[c][i];
            squaredError += d * d;
        }
    return PsnrOf(squaredError, 3 * pixels.size());
}

}  // namespace

std::string ImageComparison::Summary() const
{
    std::ostringstream text;
    text << (sizeMatches ? "" : "size mismatch ") << "bad_pct=" << badPercent << " solid_bad=" << solidBad
         << " flat_psnr=" << flatPsnr << " psnr=" << psnr << (Pass() ? " PASS" : " FAIL");
    return text.str();
}

ImageComparison CompareImages(const QImage& actual, const QImage& expected, const std::vector<QRect>& ignoreRects)
{
    ImageComparison result;
    if (actual.size() != expected.size() || actual.isNull()) return result;
    result.sizeMatches = true;
    const Planes a = OnWhite(actual), e = OnWhite(expected);
    const int w = a.width, h = a.height;

    std::vector<uint8_t> keep(static_cast<size_t>(w) * h, 1);
    for (const QRect& r : ignoreRects)
        for (int y = std::max(0, r.y()); y < std::min(h, r.y() + r.height()); ++y)
            for (int x = std::max(0, r.x()); x < std::min(w, r.x() + r.width()); ++x) keep[static_cast<size_t>(y) * w + x] = 0;
    std::vector<size_t> kept;
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) kept.push_back(i);
    const size_t counted = std::max<size_t>(1, kept.size());

    const std::vector<int> forward = ShiftTolerantDifference(a, e), backward = ShiftTolerantDifference(e, a);
    std::vector<uint8_t> bad(keep.size());
    size_t badCount = 0;
    for (const size_t i : kept)
        if (std::max(forward[i], backward[i]) > EdgeTolerance) {
            bad[i] = 1;
            ++badCount;
        }
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            bool solid = true;
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx) solid = bad[static_cast<size_t>(y + dy) * w + x + dx];
            if (solid) ++result.solidBad;
        }
    // The script rounds bad_pct to three places before judging it.
    result.badPercent = RoundTo(100.0 * static_cast<double>(badCount) / static_cast<double>(counted), 3);

    const std::vector<uint8_t> flatA = FlatMap(a), flatE = FlatMap(e);
    std::vector<size_t> flat;
    for (const size_t i : kept)
        if (flatA[i] && flatE[i]) flat.push_back(i);
    result.flatPsnr = RoundTo(Psnr(a, e, flat), 2);
    result.psnr = RoundTo(Psnr(a, e, kept), 2);
    return result;
}

}  // namespace show::swf::test
