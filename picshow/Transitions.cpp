// The transition families and the table that numbers their variants 1 to 127.
// Every family writes whole frames from `from` and `to` by rows and spans
// (memcpy where it can), so a 1920x1080 frame costs a few milliseconds.
#include "picshow/Transitions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/PixelBlend.h"

namespace show {

namespace {

// One frame to render: the two pictures, the output and the progress.
struct TFrame {
    const QImage& From;
    const QImage& To;
    QImage& Out;
    int W;
    int H;
    int P;  // 0..100
};

using TFamily = void (*)(const TFrame& f, int a, int b);

struct TStyle {
    const char* Name;
    TFamily Family;
    int A = 0;
    int B = 0;
};

const std::uint32_t* RowOf(const QImage& image, int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); }
std::uint32_t* RowOf(QImage& image, int y) { return reinterpret_cast<std::uint32_t*>(image.scanLine(y)); }

int Part(int total, int percent) { return static_cast<int>(std::int64_t{total} * percent / 100); }

void CopyAll(const QImage& source, QImage& out)
{
    if (source.bytesPerLine() == out.bytesPerLine()) {
        std::memcpy(out.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        return;
    }
    for (int y = 0; y < out.height(); ++y) std::memcpy(RowOf(out, y), RowOf(source, y), static_cast<std::size_t>(out.width()) * 4);
}

// Copies pixels [x0, x1) of row y from source to out (clipped).
void CopySpan(const QImage& source, QImage& out, int y, int x0, int x1)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, out.width());
    if (x1 > x0 && y >= 0 && y < out.height())
        std::memcpy(RowOf(out, y) + x0, RowOf(source, y) + x0, static_cast<std::size_t>(x1 - x0) * 4);
}

void CopyRect(const QImage& source, QImage& out, int left, int top, int right, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, out.height());
    for (int y = top; y < bottom; ++y) CopySpan(source, out, y, left, right);
}

// out(x, y) = source(x - dx, y - dy) inside the source rectangle
// [sx0, sx1) x [sy0, sy1) (the whole source by default).
void CopyShifted(const QImage& source, QImage& out, int dx, int dy, int sx0, int sy0, int sx1, int sy1)
{
    const int w = out.width(), h = out.height();
    const int x0 = std::max(sx0 + dx, 0), x1 = std::min(sx1 + dx, w);
    const int y0 = std::max(sy0 + dy, 0), y1 = std::min(sy1 + dy, h);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(RowOf(out, y) + x0, RowOf(source, y - dy) + (x0 - dx), static_cast<std::size_t>(x1 - x0) * 4);
}

void CopyShifted(const QImage& source, QImage& out, int dx, int dy)
{
    CopyShifted(source, out, dx, dy, 0, 0, source.width(), source.height());
}

// Draws the whole of `source` scaled (nearest pixel) into [left, right) x [top, bottom) of out, clipped.
void CopyScaled(const QImage& source, QImage& out, int left, int top, int right, int bottom)
{
    const int dw = right - left, dh = bottom - top;
    if (dw <= 0 || dh <= 0) return;
    const int sw = source.width(), sh = source.height();
    const int x0 = std::max(left, 0), x1 = std::min(right, out.width());
    const int y0 = std::max(top, 0), y1 = std::min(bottom, out.height());
    if (x1 <= x0) return;
    std::vector<int> columns(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) columns[static_cast<std::size_t>(x - x0)] = static_cast<int>(std::int64_t{x - left} * sw / dw);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* in = RowOf(source, static_cast<int>(std::int64_t{y - top} * sh / dh));
        std::uint32_t* row = RowOf(out, y) + x0;
        for (std::size_t i = 0; i < columns.size(); ++i) row[i] = in[columns[i]];
    }
}

// A row mask: all ones where the new picture shows, zero where the old one does.
using TRowMask = std::vector<std::uint32_t>;
constexpr std::uint32_t ShowNew = 0xFFFFFFFFu;

// Writes row y of out from `to` where the mask is set and from `from` elsewhere;
// branch-free, as a scattered mask would defeat the branch predictor.
void SelectRow(const TFrame& f, int y, const TRowMask& mask)
{
    const std::uint32_t* from = RowOf(f.From, y);
    const std::uint32_t* to = RowOf(f.To, y);
    std::uint32_t* out = RowOf(f.Out, y);
    const std::uint32_t* select = mask.data();
    for (int x = 0; x < f.W; ++x) out[x] = from[x] ^ ((from[x] ^ to[x]) & select[x]);
}

// A hash value scaled to 0..99, so that "below the progress" picks a share of
// the pixels in a scattered but fixed order.
inline std::uint32_t Percentile(std::uint32_t hash) { return static_cast<std::uint32_t>((std::uint64_t{hash} * 100) >> 32); }

inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// --- wipes, slides, pushes, reveals ------------------------------------------------

// a: 0 from the left, 1 from the right, 2 from the top, 3 from the bottom.
void Wipe(const TFrame& f, int a, int)
{
    CopyAll(f.From, f.Out);
    const int w = Part(f.W, f.P), h = Part(f.H, f.P);
    switch (a) {
    case 0: CopyRect(f.To, f.Out, 0, 0, w, f.H); break;
    case 1: CopyRect(f.To, f.Out, f.W - w, 0, f.W, f.H); break;
    case 2: CopyRect(f.To, f.Out, 0, 0, f.W, h); break;
    default: CopyRect(f.To, f.Out, 0, f.H - h, f.W, f.H); break;
    }
}

// a: corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
void CornerWipe(const TFrame& f, int a, int)
{
    CopyAll(f.From, f.Out);
    const int w = Part(f.W, f.P), h = Part(f.H, f.P);
    const int left = (a & 1) ? f.W - w : 0, top = (a & 2) ? f.H - h : 0;
    CopyRect(f.To, f.Out, left, top, left + w, top + h);
}

// The new picture slides in over the old one from direction (a, b), each -1, 0 or 1.
void SlideIn(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    CopyShifted(f.To, f.Out, a * (f.W - Part(f.W, f.P)), b * (f.H - Part(f.H, f.P)));
}

// Both move: the old picture leaves as the new one comes in from (a, b); what
// neither covers (diagonal pushes) is black.
void Push(const TFrame& f, int a, int b)
{
    if (a != 0 && b != 0) f.Out.fill(Qt::black);
    CopyShifted(f.From, f.Out, -a * Part(f.W, f.P), -b * Part(f.H, f.P));
    CopyShifted(f.To, f.Out, a * (f.W - Part(f.W, f.P)), b * (f.H - Part(f.H, f.P)));
}

// The old picture slides away towards (a, b), uncovering the new one.
void Reveal(const TFrame& f, int a, int b)
{
    CopyAll(f.To, f.Out);
    CopyShifted(f.From, f.Out, a * Part(f.W, f.P), b * Part(f.H, f.P));
}

// --- stripes and grids ------------------------------------------------------------

// a: 0 horizontal stripes, 1 vertical; b: number of stripes. Each stripe opens from its start.
void Blinds(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    const int length = a == 0 ? f.H : f.W;
    const int stripe = std::max(1, (length + b - 1) / b);
    const int open = Part(stripe, f.P);
    if (a == 0) {
        for (int y = 0; y < f.H; ++y)
            if (y % stripe < open) CopySpan(f.To, f.Out, y, 0, f.W);
    } else {
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; x += stripe) CopySpan(f.To, f.Out, y, x, x + open);
    }
}

// Blinds that open from the middle of each stripe. a: 0 horizontal, 1 vertical; b: stripes.
void Shutter(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    const int length = a == 0 ? f.H : f.W;
    const int stripe = std::max(1, (length + b - 1) / b);
    const int open = Part(stripe, f.P);
    const int start = (stripe - open) / 2;
    if (a == 0) {
        for (int y = 0; y < f.H; ++y) {
            const int within = y % stripe;
            if (within >= start && within < start + open) CopySpan(f.To, f.Out, y, 0, f.W);
        }
    } else {
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; x += stripe) CopySpan(f.To, f.Out, y, x + start, x + start + open);
    }
}

// Stripes of b pixels wiping in from alternate sides. a: 0 horizontal stripes, 1 vertical.
void Comb(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    if (a == 0) {
        const int w = Part(f.W, f.P);
        for (int y = 0; y < f.H; ++y) {
            if ((y / b) % 2 == 0) CopySpan(f.To, f.Out, y, 0, w);
            else CopySpan(f.To, f.Out, y, f.W - w, f.W);
        }
    } else {
        const int h = Part(f.H, f.P);
        TRowMask evenStripes(static_cast<std::size_t>(f.W)), oddStripes(evenStripes.size());
        for (int x = 0; x < f.W; ++x) {
            const bool even = (x / b) % 2 == 0;
            evenStripes[static_cast<std::size_t>(x)] = even ? ShowNew : 0;
            oddStripes[static_cast<std::size_t>(x)] = even ? 0 : ShowNew;
        }
        for (int y = 0; y < f.H; ++y) {
            const bool even = y < h, odd = y >= f.H - h;  // stripes from the top, stripes from the bottom
            if (even && odd) CopySpan(f.To, f.Out, y, 0, f.W);
            else if (even) SelectRow(f, y, evenStripes);
            else if (odd) SelectRow(f, y, oddStripes);
        }
    }
}

// Squares of b pixels; the first half fills every other square, the second the rest.
// a: 0 each square wipes across, 1 down.
void Checker(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    const int first = std::min(f.P * 2, 100), second = std::max(f.P * 2 - 100, 0);
    const int firstOpen = Part(b, first), secondOpen = Part(b, second);
    for (int y = 0; y < f.H; ++y) {
        const int row = y / b, within = y % b;
        for (int x = 0, column = 0; x < f.W; x += b, ++column) {
            const int open = (row + column) % 2 == 0 ? firstOpen : secondOpen;
            if (a == 0) CopySpan(f.To, f.Out, y, x, x + open);
            else if (within < open) CopySpan(f.To, f.Out, y, x, x + b);
        }
    }
}

// The rank of each block of a 16 x 12 grid in the order blocks are revealed.
// a: 0 spiral inwards clockwise, 1 outwards clockwise, 2 inwards anticlockwise,
// 3 outwards anticlockwise, 4 snake by rows, 5 snake by columns, 6 diagonal from
// the top-left, 7 diagonal from the bottom-right.
constexpr int GridColumns = 16, GridRows = 12, GridBlocks = GridColumns * GridRows;
std::array<int, GridBlocks> BlockOrder(int a)
{
    std::array<int, GridBlocks> rank{};
    std::vector<int> order;  // block indices in reveal order
    if (a <= 3) {
        int left = 0, top = 0, right = GridColumns - 1, bottom = GridRows - 1;
        while (left <= right && top <= bottom) {
            for (int x = left; x <= right; ++x) order.push_back(top * GridColumns + x);
            for (int y = top + 1; y <= bottom; ++y) order.push_back(y * GridColumns + right);
            if (top < bottom)
                for (int x = right - 1; x >= left; --x) order.push_back(bottom * GridColumns + x);
            if (left < right)
                for (int y = bottom - 1; y > top; --y) order.push_back(y * GridColumns + left);
            ++left, ++top, --right, --bottom;
        }
        if (a >= 2)  // anticlockwise: the clockwise spiral mirrored left to right
            for (int& block : order) block = (block / GridColumns) * GridColumns + (GridColumns - 1 - block % GridColumns);
        if (a == 1 || a == 3) std::reverse(order.begin(), order.end());
    } else if (a == 4 || a == 5) {
        const int outer = a == 4 ? GridRows : GridColumns, inner = a == 4 ? GridColumns : GridRows;
        for (int i = 0; i < outer; ++i)
            for (int k = 0; k < inner; ++k) {
                const int j = i % 2 == 0 ? k : inner - 1 - k;
                order.push_back(a == 4 ? i * GridColumns + j : j * GridColumns + i);
            }
    } else {
        for (int d = 0; d < GridColumns + GridRows - 1; ++d)
            for (int y = 0; y < GridRows; ++y) {
                const int x = d - y;
                if (x >= 0 && x < GridColumns) order.push_back(y * GridColumns + x);
            }
        if (a == 7) std::reverse(order.begin(), order.end());
    }
    for (int i = 0; i < GridBlocks; ++i) rank[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
    return rank;
}

void Blocks(const TFrame& f, int a, int)
{
    CopyAll(f.From, f.Out);
    const std::array<int, GridBlocks> rank = BlockOrder(a);
    const int shown = Part(GridBlocks, f.P);
    const int bw = (f.W + GridColumns - 1) / GridColumns, bh = (f.H + GridRows - 1) / GridRows;
    for (int y = 0; y < f.H; ++y) {
        const int row = std::min(y / bh, GridRows - 1);
        for (int column = 0; column < GridColumns; ++column)
            if (rank[static_cast<std::size_t>(row * GridColumns + column)] < shown)
                CopySpan(f.To, f.Out, y, column * bw, (column + 1) * bw);
    }
}

// A fixed 256 x 256 tile of thresholds 0..99 in scattered order, repeated over
// the frame: looking one up costs far less than hashing every pixel.
const std::array<std::uint8_t, 256 * 256>& DissolveThresholds()
{
    static const std::array<std::uint8_t, 256 * 256> tile = [] {
        std::array<std::uint8_t, 256 * 256> values{};
        for (std::uint32_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(Percentile(Hash(i & 255, i >> 8)));
        return values;
    }();
    return tile;
}

// Blocks of a pixels appearing in a scattered order.
void Dissolve(const TFrame& f, int a, int)
{
    const auto& thresholds = DissolveThresholds();
    const auto p = static_cast<std::uint8_t>(f.P);
    TRowMask mask(static_cast<std::size_t>(f.W));
    for (int y = 0; y < f.H; ++y) {
        if (a == 1 || y % a == 0) {  // one mask per row of blocks
            const std::uint8_t* tileRow = thresholds.data() + ((y / a) & 255) * 256;
            if (a == 1)
                for (int x = 0; x < f.W; ++x) mask[static_cast<std::size_t>(x)] = tileRow[x & 255] < p ? ShowNew : 0;
            else
                for (int x = 0; x < f.W; ++x) mask[static_cast<std::size_t>(x)] = tileRow[(x / a) & 255] < p ? ShowNew : 0;
        }
        SelectRow(f, y, mask);
    }
}

// Bars of two pixels appearing in a scattered order. a: 0 horizontal, 1 vertical.
void RandomBars(const TFrame& f, int a, int)
{
    const auto p = static_cast<std::uint32_t>(f.P);
    if (a == 0) {
        for (int y = 0; y < f.H; ++y)
            CopySpan(Percentile(Hash(static_cast<std::uint32_t>(y / 2), 7)) < p ? f.To : f.From, f.Out, y, 0, f.W);
        return;
    }
    TRowMask mask(static_cast<std::size_t>(f.W));
    for (int x = 0; x < f.W; ++x)
        mask[static_cast<std::size_t>(x)] = Percentile(Hash(static_cast<std::uint32_t>(x / 2), 11)) < p ? ShowNew : 0;
    for (int y = 0; y < f.H; ++y) SelectRow(f, y, mask);
}

// --- shapes from the centre --------------------------------------------------------

// Half-width of the shape on row y at size s (0..1, 1 covers the frame); negative: not on this row.
// a: 0 box, 1 circle, 2 diamond, 3 cross.
double ShapeHalfWidth(int a, double s, double dy, int w, int h)
{
    const double hw = w / 2.0 + 1, hh = h / 2.0 + 1;
    switch (a) {
    case 0: return std::abs(dy) < hh * s ? hw * s : -1;
    case 1: {
        const double radius = s * std::sqrt(hw * hw + hh * hh);
        const double square = radius * radius - dy * dy;
        return square >= 0 ? std::sqrt(square) : -1;
    }
    case 2: return hw * (2 * s - std::abs(dy) / hh);
    default: return std::abs(dy) < hh * s ? w : hw * s;
    }
}

// b: 0 the new picture grows from the centre, 1 the old one shrinks into it.
void Iris(const TFrame& f, int a, int b)
{
    const QImage& base = b == 0 ? f.From : f.To;
    const QImage& shape = b == 0 ? f.To : f.From;
    const double size = (b == 0 ? f.P : 100 - f.P) / 100.0;
    CopyAll(base, f.Out);
    const double cx = f.W / 2.0, cy = f.H / 2.0;
    for (int y = 0; y < f.H; ++y) {
        const double half = ShapeHalfWidth(a, size, y + 0.5 - cy, f.W, f.H);
        if (half <= 0) continue;
        // the pixels whose centres lie strictly inside the shape
        CopySpan(shape, f.Out, y, static_cast<int>(std::floor(cx - half - 0.5)) + 1, static_cast<int>(std::ceil(cx + half - 0.5)));
    }
}

// Barn doors and splits. a: 0 opening from the vertical centre line, 1 closing
// from the left and right edges, 2 opening from the horizontal centre line, 3
// closing from the top and bottom, 4 the old picture's quarters leaving for the
// corners, 5 the new picture's quarters arriving from them.
void Split(const TFrame& f, int a, int)
{
    const int halfW = f.W / 2, halfH = f.H / 2;
    if (a <= 3) {
        CopyAll(f.From, f.Out);
        const int w = Part(f.W - halfW, f.P), h = Part(f.H - halfH, f.P);
        switch (a) {
        case 0: CopyRect(f.To, f.Out, halfW - w, 0, halfW + w, f.H); break;
        case 1: CopyRect(f.To, f.Out, 0, 0, w, f.H), CopyRect(f.To, f.Out, f.W - w, 0, f.W, f.H); break;
        case 2: CopyRect(f.To, f.Out, 0, halfH - h, f.W, halfH + h); break;
        default: CopyRect(f.To, f.Out, 0, 0, f.W, h), CopyRect(f.To, f.Out, 0, f.H - h, f.W, f.H); break;
        }
        return;
    }
    const bool leaving = a == 4;
    CopyAll(leaving ? f.To : f.From, f.Out);
    const QImage& moving = leaving ? f.From : f.To;
    const int dx = leaving ? Part(f.W - halfW, f.P) : (f.W - halfW) - Part(f.W - halfW, f.P);
    const int dy = leaving ? Part(f.H - halfH, f.P) : (f.H - halfH) - Part(f.H - halfH, f.P);
    CopyShifted(moving, f.Out, -dx, -dy, 0, 0, halfW, halfH);
    CopyShifted(moving, f.Out, dx, -dy, halfW, 0, f.W, halfH);
    CopyShifted(moving, f.Out, -dx, dy, 0, halfH, halfW, f.H);
    CopyShifted(moving, f.Out, dx, dy, halfW, halfH, f.W, f.H);
}

// --- sweeps ---------------------------------------------------------------------------

// A monotonic stand-in for the angle, 0..4 clockwise on screen from straight up.
inline double DiamondAngle(double dx, double dy)
{
    const double u = -dy, v = dx;
    if (u == 0 && v == 0) return 0;
    if (v >= 0) return u >= 0 ? v / (u + v) : 1 - u / (-u + v);
    return u < 0 ? 2 - v / (-u - v) : 3 + u / (u - v);
}

// Copies, on row y, the pixels of [x0, x1) whose angle lies in [lo, hi). The
// angle is monotonic along the piece, so the pixels form one run found by
// binary search instead of testing every pixel.
template <typename TAngle>
void CopyAngleRun(const TFrame& f, int y, int x0, int x1, TAngle angleAt, double lo, double hi)
{
    if (x1 <= x0 || hi <= lo) return;
    const bool increasing = angleAt(x1 - 1) >= angleAt(x0);
    const auto firstWhere = [&](auto predicate) {  // the first x of the piece where predicate holds (it holds from there on)
        int low = x0, high = x1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (predicate(angleAt(middle))) high = middle;
            else low = middle + 1;
        }
        return low;
    };
    const int first = increasing ? firstWhere([&](double v) { return v >= lo; }) : firstWhere([&](double v) { return v < hi; });
    const int last = increasing ? firstWhere([&](double v) { return v >= hi; }) : firstWhere([&](double v) { return v < lo; });
    CopySpan(f.To, f.Out, y, first, last);
}

// a: start 0 up, 1 right, 2 down, 3 left; b: 0 clockwise, 1 anticlockwise, 2 a fan opening both ways.
void Sweep(const TFrame& f, int a, int b)
{
    CopyAll(f.From, f.Out);
    if (f.P == 0) return;
    // The arc of angles shown, as up to two intervals of [0, 4).
    const double reach = (b == 2 ? 2.0 : 4.0) * f.P / 100.0;
    std::vector<std::pair<double, double>> arc;
    if (f.P == 100 || (b == 2 && reach >= 2)) {
        arc.emplace_back(0.0, 5.0);
    } else {
        double lo = b == 2 ? a - reach : a, hi = a + reach;
        if (lo < 0) arc.emplace_back(lo + 4, 4.0), lo = 0;
        if (hi > 4) arc.emplace_back(0.0, hi - 4), hi = 4;
        arc.emplace_back(lo, hi);
    }
    const double cx = f.W / 2.0, cy = f.H / 2.0;
    const int middle = std::clamp(static_cast<int>(std::ceil(cx - 0.5)), 0, f.W);  // the first pixel right of the centre
    for (int y = 0; y < f.H; ++y) {
        const double dy = y + 0.5 - cy;
        const auto angleAt = [&](int x) {
            const double dx = x + 0.5 - cx;
            return DiamondAngle(b == 1 ? -dx : dx, dy);
        };
        for (const auto& [lo, hi] : arc) {
            CopyAngleRun(f, y, 0, middle, angleAt, lo, hi);
            CopyAngleRun(f, y, middle, f.W, angleAt, lo, hi);
        }
    }
}

// A straight edge sweeping diagonally from corner a (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
void DiagonalWipe(const TFrame& f, int a, int)
{
    CopyAll(f.From, f.Out);
    const double reach = f.P / 100.0 * (2.0 + 2.0 / std::min(f.W, f.H));
    for (int y = 0; y < f.H; ++y) {
        const double yn = ((a & 2) ? f.H - 1 - y : y) / static_cast<double>(f.H);
        const int span = static_cast<int>(std::ceil((reach - yn) * f.W));
        if (span <= 0) continue;
        if (a & 1) CopySpan(f.To, f.Out, y, f.W - span, f.W);
        else CopySpan(f.To, f.Out, y, 0, span);
    }
}

// A wipe with a soft edge a sixth of the frame wide. a: 0 from the left, 1 right, 2 top, 3 bottom.
void SoftWipe(const TFrame& f, int a, int)
{
    const bool across = a <= 1;
    const int length = across ? f.W : f.H;
    const int edge = std::max(1, length / 6);
    const int front = Part(length + edge, f.P) - edge;  // where the new picture is fully shown up to
    std::vector<std::uint32_t> weight(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int position = (a == 1 || a == 3) ? length - 1 - i : i;
        const int w = (front + edge - position) * 256 / edge;
        weight[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(std::clamp(w, 0, 256));
    }
    for (int y = 0; y < f.H; ++y) {
        const std::uint32_t* from = RowOf(f.From, y);
        const std::uint32_t* to = RowOf(f.To, y);
        std::uint32_t* out = RowOf(f.Out, y);
        if (!across) {
            const std::uint32_t w = weight[static_cast<std::size_t>(y)];
            if (w == 0 || w == 256) CopySpan(w == 0 ? f.From : f.To, f.Out, y, 0, f.W);
            else
                for (int x = 0; x < f.W; ++x) out[x] = BlendPixels(from[x], to[x], w);
            continue;
        }
        for (int x = 0; x < f.W;) {  // runs of equal weight: copies where the weight is 0 or 256
            const std::uint32_t w = weight[static_cast<std::size_t>(x)];
            if (w == 0 || w == 256) {
                int end = x + 1;
                while (end < f.W && weight[static_cast<std::size_t>(end)] == w) ++end;
                CopySpan(w == 0 ? f.From : f.To, f.Out, y, x, end);
                x = end;
            } else {
                out[x] = BlendPixels(from[x], to[x], w);
                ++x;
            }
        }
    }
}

// --- fades ----------------------------------------------------------------------------

// Byte-wise blends with 16-bit arithmetic (the largest sum, 255 x 256, fits),
// which the compiler turns into vector code; alpha blends to 255 as well.
void BlendBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t count, std::uint32_t weight)
{
    const auto w = static_cast<std::uint16_t>(weight), v = static_cast<std::uint16_t>(256 - weight);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * v + b[i] * w) >> 8);
}

void BlendWhole(const QImage& p, const QImage& q, std::uint32_t weight, QImage& out)
{
    const auto bytes = static_cast<std::size_t>(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y)
        BlendBytes(p.constScanLine(y), q.constScanLine(y), out.scanLine(y), bytes, weight);
}

void BlendWithColor(const QImage& p, std::uint32_t color, std::uint32_t weight, QImage& out)
{
    const std::vector<std::uint32_t> solid(static_cast<std::size_t>(out.width()), color);
    const auto* solidBytes = reinterpret_cast<const std::uint8_t*>(solid.data());
    const auto bytes = static_cast<std::size_t>(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y) BlendBytes(p.constScanLine(y), solidBytes, out.scanLine(y), bytes, weight);
}

// a: 0 cross-fade, 1 through black, 2 through white.
void Fade(const TFrame& f, int a, int)
{
    if (a == 0) {
        BlendWhole(f.From, f.To, static_cast<std::uint32_t>(f.P * 256 / 100), f.Out);
        return;
    }
    const std::uint32_t color = a == 1 ? 0xFF000000u : 0xFFFFFFFFu;
    if (f.P <= 50) BlendWithColor(f.From, color, static_cast<std::uint32_t>(f.P * 512 / 100), f.Out);
    else BlendWithColor(f.To, color, static_cast<std::uint32_t>((100 - f.P) * 512 / 100), f.Out);
}

// Pixel blocks growing on the old picture, then shrinking on the new one.
void Mosaic(const TFrame& f, int, int)
{
    const QImage& source = f.P < 50 ? f.From : f.To;
    const int block = 1 + (f.P < 50 ? f.P : 100 - f.P) * 2 * 31 / 100;
    if (block == 1) {
        CopyAll(source, f.Out);
        return;
    }
    std::vector<int> columns(static_cast<std::size_t>(f.W));
    for (int x = 0; x < f.W; ++x) columns[static_cast<std::size_t>(x)] = x / block * block;
    for (int y = 0; y < f.H; ++y) {
        std::uint32_t* out = RowOf(f.Out, y);
        if (y % block != 0) {  // a row inside a block repeats the block's first row
            std::memcpy(out, RowOf(f.Out, y - 1), static_cast<std::size_t>(f.W) * 4);
            continue;
        }
        const std::uint32_t* in = RowOf(source, y);
        for (int x = 0; x < f.W; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
}

// --- zooms and stretches ---------------------------------------------------------------

// a: anchor 0 centre, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right;
// b: 0 the new picture grows from the anchor, 1 the old one shrinks into it.
void Zoom(const TFrame& f, int a, int b)
{
    const int percent = b == 0 ? f.P : 100 - f.P;
    const int w = Part(f.W, percent), h = Part(f.H, percent);
    CopyAll(b == 0 ? f.From : f.To, f.Out);
    int left = (f.W - w) / 2, top = (f.H - h) / 2;
    if (a > 0) {
        left = (a == 1 || a == 3) ? 0 : f.W - w;
        top = a <= 2 ? 0 : f.H - h;
    }
    CopyScaled(b == 0 ? f.To : f.From, f.Out, left, top, left + w, top + h);
}

// a: edge 0 left, 1 right, 2 top, 3 bottom; b: 0 the new picture stretches in
// over the old, 1 it stretches in while the old one is squeezed out.
void Stretch(const TFrame& f, int a, int b)
{
    const int w = Part(f.W, f.P), h = Part(f.H, f.P);
    if (b == 0) CopyAll(f.From, f.Out);
    switch (a) {
    case 0:
        if (b == 1) CopyScaled(f.From, f.Out, w, 0, f.W, f.H);
        CopyScaled(f.To, f.Out, 0, 0, w, f.H);
        break;
    case 1:
        if (b == 1) CopyScaled(f.From, f.Out, 0, 0, f.W - w, f.H);
        CopyScaled(f.To, f.Out, f.W - w, 0, f.W, f.H);
        break;
    case 2:
        if (b == 1) CopyScaled(f.From, f.Out, 0, h, f.W, f.H);
        CopyScaled(f.To, f.Out, 0, 0, f.W, h);
        break;
    default:
        if (b == 1) CopyScaled(f.From, f.Out, 0, 0, f.W, f.H - h);
        CopyScaled(f.To, f.Out, 0, f.H - h, f.W, f.H);
        break;
    }
}

// The catalogue: style n is entry n - 1.
const TStyle Styles[] = {
    {"Wipe from left", Wipe, 0}, {"Wipe from right", Wipe, 1}, {"Wipe from top", Wipe, 2}, {"Wipe from bottom", Wipe, 3},
    {"Corner wipe from top-left", CornerWipe, 0}, {"Corner wipe from top-right", CornerWipe, 1},
    {"Corner wipe from bottom-left", CornerWipe, 2}, {"Corner wipe from bottom-right", CornerWipe, 3},
    {"Slide in from left", SlideIn, -1, 0}, {"Slide in from right", SlideIn, 1, 0},
    {"Slide in from top", SlideIn, 0, -1}, {"Slide in from bottom", SlideIn, 0, 1},
    {"Slide in from top-left", SlideIn, -1, -1}, {"Slide in from top-right", SlideIn, 1, -1},
    {"Slide in from bottom-left", SlideIn, -1, 1}, {"Slide in from bottom-right", SlideIn, 1, 1},
    {"Push from left", Push, -1, 0}, {"Push from right", Push, 1, 0}, {"Push from top", Push, 0, -1},
    {"Push from bottom", Push, 0, 1}, {"Push from top-left", Push, -1, -1}, {"Push from top-right", Push, 1, -1},
    {"Push from bottom-left", Push, -1, 1}, {"Push from bottom-right", Push, 1, 1},
    {"Reveal to left", Reveal, -1, 0}, {"Reveal to right", Reveal, 1, 0}, {"Reveal to top", Reveal, 0, -1},
    {"Reveal to bottom", Reveal, 0, 1}, {"Reveal to top-left", Reveal, -1, -1}, {"Reveal to top-right", Reveal, 1, -1},
    {"Reveal to bottom-left", Reveal, -1, 1}, {"Reveal to bottom-right", Reveal, 1, 1},
    {"Horizontal blinds, 4", Blinds, 0, 4}, {"Horizontal blinds, 8", Blinds, 0, 8},
    {"Horizontal blinds, 16", Blinds, 0, 16}, {"Horizontal blinds, 32", Blinds, 0, 32},
    {"Vertical blinds, 4", Blinds, 1, 4}, {"Vertical blinds, 8", Blinds, 1, 8},
    {"Vertical blinds, 16", Blinds, 1, 16}, {"Vertical blinds, 32", Blinds, 1, 32},
    {"Horizontal shutter", Shutter, 0, 10}, {"Vertical shutter", Shutter, 1, 12},
    {"Interlaced lines", Comb, 0, 1}, {"Horizontal comb", Comb, 0, 16}, {"Wide horizontal comb", Comb, 0, 64},
    {"Interlaced columns", Comb, 1, 1}, {"Vertical comb", Comb, 1, 16}, {"Wide vertical comb", Comb, 1, 64},
    {"Checkerboard across, 16", Checker, 0, 16}, {"Checkerboard across, 32", Checker, 0, 32},
    {"Checkerboard across, 64", Checker, 0, 64}, {"Checkerboard across, 128", Checker, 0, 128},
    {"Checkerboard down, 16", Checker, 1, 16}, {"Checkerboard down, 32", Checker, 1, 32},
    {"Checkerboard down, 64", Checker, 1, 64}, {"Checkerboard down, 128", Checker, 1, 128},
    {"Box out", Iris, 0, 0}, {"Box in", Iris, 0, 1}, {"Circle out", Iris, 1, 0}, {"Circle in", Iris, 1, 1},
    {"Diamond out", Iris, 2, 0}, {"Diamond in", Iris, 2, 1}, {"Cross out", Iris, 3, 0}, {"Cross in", Iris, 3, 1},
    {"Clock from top", Sweep, 0, 0}, {"Clock from right", Sweep, 1, 0}, {"Clock from bottom", Sweep, 2, 0},
    {"Clock from left", Sweep, 3, 0}, {"Anticlockwise from top", Sweep, 0, 1},
    {"Anticlockwise from right", Sweep, 1, 1}, {"Anticlockwise from bottom", Sweep, 2, 1},
    {"Anticlockwise from left", Sweep, 3, 1}, {"Fan from top", Sweep, 0, 2}, {"Fan from right", Sweep, 1, 2},
    {"Fan from bottom", Sweep, 2, 2}, {"Fan from left", Sweep, 3, 2},
    {"Dissolve", Dissolve, 1}, {"Dissolve in blocks of 4", Dissolve, 4}, {"Dissolve in blocks of 16", Dissolve, 16},
    {"Dissolve in blocks of 32", Dissolve, 32}, {"Dissolve in blocks of 64", Dissolve, 64},
    {"Cross-fade", Fade, 0}, {"Fade through black", Fade, 1}, {"Fade through white", Fade, 2},
    {"Zoom in from centre", Zoom, 0, 0}, {"Zoom in from top-left", Zoom, 1, 0}, {"Zoom in from top-right", Zoom, 2, 0},
    {"Zoom in from bottom-left", Zoom, 3, 0}, {"Zoom in from bottom-right", Zoom, 4, 0},
    {"Zoom out to centre", Zoom, 0, 1}, {"Zoom out to top-left", Zoom, 1, 1}, {"Zoom out to top-right", Zoom, 2, 1},
    {"Zoom out to bottom-left", Zoom, 3, 1}, {"Zoom out to bottom-right", Zoom, 4, 1},
    {"Stretch from left", Stretch, 0, 0}, {"Stretch from right", Stretch, 1, 0}, {"Stretch from top", Stretch, 2, 0},
    {"Stretch from bottom", Stretch, 3, 0}, {"Squeeze from left", Stretch, 0, 1}, {"Squeeze from right", Stretch, 1, 1},
    {"Squeeze from top", Stretch, 2, 1}, {"Squeeze from bottom", Stretch, 3, 1},
    {"Barn doors open", Split, 0}, {"Barn doors close", Split, 1}, {"Horizontal split open", Split, 2},
    {"Horizontal split close", Split, 3}, {"Quarters out", Split, 4}, {"Quarters in", Split, 5},
    {"Spiral in", Blocks, 0}, {"Spiral out", Blocks, 1}, {"Anticlockwise spiral in", Blocks, 2},
    {"Anticlockwise spiral out", Blocks, 3}, {"Snake by rows", Blocks, 4}, {"Snake by columns", Blocks, 5},
    {"Diagonal blocks from top-left", Blocks, 6}, {"Diagonal blocks from bottom-right", Blocks, 7},
    {"Random horizontal bars", RandomBars, 0}, {"Random vertical bars", RandomBars, 1},
    {"Diagonal wipe from top-left", DiagonalWipe, 0}, {"Diagonal wipe from top-right", DiagonalWipe, 1},
    {"Diagonal wipe from bottom-left", DiagonalWipe, 2}, {"Diagonal wipe from bottom-right", DiagonalWipe, 3},
    {"Soft wipe from left", SoftWipe, 0}, {"Soft wipe from right", SoftWipe, 1}, {"Soft wipe from top", SoftWipe, 2},
    {"Soft wipe from bottom", SoftWipe, 3}, {"Mosaic", Mosaic, 0},
};
static_assert(std::size(Styles) == TransitionStyleCount, "the catalogue numbers exactly 127 styles");

}  // namespace

int EffectiveTransitionStyle(int style)
{
    if (style <= 0) return 0;
    return (style - 1) % TransitionStyleCount + 1;
}

const char* TransitionName(int style)
{
    const int effective = EffectiveTransitionStyle(style);
    return effective == 0 ? "Immediate" : Styles[effective - 1].Name;
}

void RenderTransition(int style, const QImage& from, const QImage& to, int progress, QImage& out)
{
    const int effective = EffectiveTransitionStyle(style);
    if (effective == 0) {
        CopyAll(to, out);
        return;
    }
    const TStyle& entry = Styles[effective - 1];
    entry.Family(TFrame{from, to, out, out.width(), out.height(), std::clamp(progress, 0, 100)}, entry.A, entry.B);
}

}  // namespace show
