// The rasterizer's core: curve flattening, signed-area coverage accumulation
// and its row sweep, the paint sources' colours and source-over blending.
// The per-pixel loops here are the renderer's hottest: let GCC vectorise them
// even in builds that ask for less.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "swf/render/CoverageRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace show::swf {
namespace {

// Points this far out are treated as not there: differences between usable
// points stay finite.
constexpr double FarthestCoordinate = 1e9;

bool Usable(RasterPoint p) { return std::abs(p.x) < FarthestCoordinate && std::abs(p.y) < FarthestCoordinate; }

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Pieces a curve needs when its largest second difference is `bend` pixels:
// a chord over 1/n of it strays at most bend * scale / n^2 from the curve.
int CurvePieces(double bend, double scale)
{
    const double pieces = std::ceil(std::sqrt(bend * scale / RasterPath::Tolerance));
    if (!(pieces >= 1)) return 1;
    return static_cast<int>(std::min(pieces, static_cast<double>(RasterPath::MaxCurvePieces)));
}

// Integer part of a double kept in a range where the conversion is defined.
// (Not-a-number goes to `low`.)
int FloorClamped(double v, int low, int high)
{
    if (!(v > low)) return low;
    return v >= high ? high : static_cast<int>(std::floor(v));
}

int CeilClamped(double v, int low, int high)
{
    if (!(v > low)) return low;
    return v >= high ? high : static_cast<int>(std::ceil(v));
}

// A table index from a position already scaled to 0..255 (not-a-number: 0).
inline uint32_t PaddedEntry(double scaled) { return scaled > 0 ? (scaled < 255 ? static_cast<uint32_t>(scaled) : 255) : 0; }

// A running winding value as coverage 0..255.
inline uint8_t CoverageOf(float winding, RasterFillRule rule)
{
    float value = std::abs(winding);
    if (value > 1) {
        if (rule == RasterFillRule::EvenOdd) {
            value -= 2 * std::floor(value / 2);
            if (value > 1) value = 2 - value;
        } else {
            value = 1;
        }
    }
    return static_cast<uint8_t>(value * 255 + 0.5f);
}

// The gradient table's index for position t, with the spread applied.
inline size_t TableIndex(double t, RasterSpread spread)
{
    const double scaled = t * 255;
    // Far enough out every spread has settled or repeats: keep the conversion defined.
    // Shifted up by a multiple of 512 so that truncation is the floor.
    constexpr double Shift = 1 << 21;
    const int index =
        scaled > 1e6    ? 1000192
        : scaled < -1e6 ? -1000192
        : scaled == scaled ? static_cast<int>(scaled + Shift) - static_cast<int>(Shift)
                           : 0;  // not a number
    switch (spread) {
    case RasterSpread::Pad: return static_cast<size_t>(std::clamp(index, 0, 255));
    case RasterSpread::Repeat: return static_cast<size_t>(index & 255);
    case RasterSpread::Reflect: {
        const int folded = index & 511;
        return static_cast<size_t>(folded >= 256 ? 511 - folded : folded);
    }
    }
    return 0;
}

uint32_t Lerp(uint32_t a, uint32_t b, uint32_t weightB)  // weightB 0..256
{
    const uint32_t weightA = 256 - weightB;
    const uint32_t rb = ((a & 0xff00ff) * weightA + (b & 0xff00ff) * weightB) >> 8;
    const uint32_t ag = (((a >> 8) & 0xff00ff) * weightA + ((b >> 8) & 0xff00ff) * weightB) >> 8;
    return (rb & 0xff00ff) | ((ag & 0xff00ff) << 8);
}

inline uint32_t Scale(uint32_t color, uint32_t alpha)
{
    uint32_t rb = (color & 0xff00ff) * alpha;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((color >> 8) & 0xff00ff) * alpha;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}

inline uint32_t Over(uint32_t source, uint32_t destination)
{
    const uint32_t alpha = source >> 24;
    if (alpha == 255) return source;
    return source + Scale(destination, 255 - alpha);
}

// How far ahead compositing asks for pixels, and how many share a cache line.
constexpr int PrefetchRows = 2;
constexpr int PixelsPerLine = 16;

// The first index from `i` on whose coverage is not zero (or `count`),
// stepping over zeros eight at a time.
inline int SkipZeros(const uint8_t* coverage, int i, int count)
{
    for (uint64_t eight = 0; i + 8 <= count; i += 8) {
        std::memcpy(&eight, coverage + i, sizeof eight);
        if (eight != 0) break;
    }
    while (i < count && coverage[i] == 0) ++i;
    return i;
}

// One pixel of coverage `cover` of `colour` blended onto `pixel`.
inline void Blend(uint32_t& pixel, uint32_t colour, uint32_t cover)
{
    if (cover == 0) return;
    pixel = Over(cover == 255 ? colour : Scale(colour, cover), pixel);
}

int Wrap(int v, int size) { return ((v % size) + size) % size; }

uint32_t ImagePixel(const RasterImage& image, int x, int y, bool repeat)
{
    if (repeat) {
        x = Wrap(x, image.width);
        y = Wrap(y, image.height);
    } else {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
    }
    return image.pixels[static_cast<ptrdiff_t>(y) * image.stride + x];
}

// An image coordinate kept where its integer part can be taken.
double SafeCoordinate(double v) { return std::isfinite(v) ? std::clamp(v, -1e8, 1e8) : 0; }

}  // namespace

// ---- Paths ------------------------------------------------------------------

void RasterPath::MoveTo(RasterPoint to)
{
    if (!Usable(to)) {
        Open = false;
        return;
    }
    // A contour of one point draws nothing: drop it.
    if (!Starts.empty() && Starts.back() + 1 == Points.size()) {
        Points.pop_back();
        Starts.pop_back();
    }
    Starts.push_back(Points.size());
    Points.push_back(to);
    Open = true;
}

void RasterPath::LineTo(RasterPoint to)
{
    if (!Usable(to)) {
        Open = false;
        return;
    }
    if (!Open) {
        MoveTo(to);
        return;
    }
    Points.push_back(to);
}

void RasterPath::QuadTo(RasterPoint control, RasterPoint to)
{
    if (!Open || !Usable(control) || !Usable(to)) {
        LineTo(to);
        return;
    }
    const RasterPoint from = Current();
    const double bend = Length(from.x - 2 * control.x + to.x, from.y - 2 * control.y + to.y);
    const int pieces = CurvePieces(bend, 1.0 / 4);
    for (int i = 1; i < pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        Points.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                          u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
    Points.push_back(to);
}

void RasterPath::CubicTo(RasterPoint control1, RasterPoint control2, RasterPoint to)
{
    if (!Open || !Usable(control1) || !Usable(control2) || !Usable(to)) {
        LineTo(to);
        return;
    }
    const RasterPoint from = Current();
    const double bend = std::max(Length(from.x - 2 * control1.x + control2.x, from.y - 2 * control1.y + control2.y),
                                 Length(control1.x - 2 * control2.x + to.x, control1.y - 2 * control2.y + to.y));
    const int pieces = CurvePieces(bend, 3.0 / 4);
    for (int i = 1; i < pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        Points.push_back({w0 * from.x + w1 * control1.x + w2 * control2.x + w3 * to.x,
                          w0 * from.y + w1 * control1.y + w2 * control2.y + w3 * to.y});
    }
    Points.push_back(to);
}

void RasterPath::Clear()
{
    Points.clear();
    Starts.clear();
    Open = false;
}

// ---- Coverage ---------------------------------------------------------------

void CoverageRaster::Begin(const RasterPath& path, RasterFillRule rule, RasterRect clip)
{
    // A pass left before its last row leaves cells and flags behind.
    if (Row < Height) {
        std::fill(Accumulation.begin(), Accumulation.end(), 0.0f);
        std::fill(Touched.begin(), Touched.end(), uint8_t{0});
    }
    Rule = rule;
    Width = Height = 0;
    Row = 0;
    Edges.clear();
    Active.clear();
    NextEdge = 0;
    const auto& points = path.PointList();
    if (points.empty() || clip.Empty()) return;

    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const RasterPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Region.left = std::max(clip.left, FloorClamped(minX, clip.left, clip.right));
    Region.right = std::min(clip.right, CeilClamped(maxX, clip.left, clip.right));
    Region.top = std::max(clip.top, FloorClamped(minY, clip.top, clip.bottom));
    Region.bottom = std::min(clip.bottom, CeilClamped(maxY, clip.top, clip.bottom));
    if (Region.Empty()) return;
    Width = Region.right - Region.left;
    Height = Region.bottom - Region.top;

    const size_t cells = static_cast<size_t>(Width) * BandRows;
    if (Accumulation.size() < cells) Accumulation.resize(cells, 0.0f);
    RowFirst.assign(BandRows, Width);
    RowLast.assign(BandRows, -1);
    Blocks = (Width >> BlockShift) + 1;
    const size_t blockCells = static_cast<size_t>(Blocks) * BandRows;
    if (Touched.size() < blockCells) Touched.resize(blockCells, 0);
    if (RowCoverage.size() < static_cast<size_t>(Width)) RowCoverage.resize(static_cast<size_t>(Width));

    const auto& starts = path.ContourStarts();
    for (size_t contour = 0; contour < starts.size(); ++contour) {
        const size_t first = starts[contour];
        const size_t end = contour + 1 < starts.size() ? starts[contour + 1] : points.size();
        for (size_t i = first; i < end; ++i) {
            RasterPoint from = points[i];
            RasterPoint to = i + 1 < end ? points[i + 1] : points[first];
            if (from.y == to.y) continue;
            double direction = 1;
            if (from.y > to.y) {
                std::swap(from, to);
                direction = -1;
            }
            const double top = Region.top, left = Region.left;
            if (to.y <= top || from.y >= Region.bottom) continue;
            Edges.push_back({from.x - left, from.y - top, to.x - left, to.y - top, direction});
        }
    }
    std::sort(Edges.begin(), Edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
}

// Adds every edge reaching into rows top .. bottom - 1 (one band) to the
// band's cells, and forgets those that end within it.
void CoverageRaster::AccumulateBand(int top, int bottom)
{
    BandTop = top;
    while (NextEdge < Edges.size() && Edges[NextEdge].y0 < bottom) Active.push_back(NextEdge++);
    for (const size_t index : Active) AddEdgeRows(Edges[index], top, bottom);
    std::erase_if(Active, [&](size_t index) { return Edges[index].y1 <= bottom; });
}

void CoverageRaster::AddEdgeRows(const Edge& edge, int top, int bottom)
{
    const double dxdy = (edge.x1 - edge.x0) / (edge.y1 - edge.y0);
    const int firstRow = std::max(top, FloorClamped(edge.y0, top, bottom - 1));
    const int lastRow = std::min(bottom, CeilClamped(edge.y1, top, bottom)) - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const double ya = std::max(edge.y0, static_cast<double>(row));
        const double yb = std::min(edge.y1, static_cast<double>(row + 1));
        if (yb <= ya) continue;
        AddRowPiece(row - top, edge.x0 + (ya - edge.y0) * dxdy, edge.x0 + (yb - edge.y0) * dxdy,
                    edge.direction * (yb - ya));
    }
}

// A piece of edge crossing `height` of one row between xa and xb. Pixel i's
// coverage from it is the share of the pixel right of the edge times the
// height: the integral over [i, i + 1] of the fraction of the edge left of x,
// which is G(i + 1) - G(i) with G the integral of that fraction. The row keeps
// the differences from pixel to pixel, so a running sum gives the coverage.
void CoverageRaster::AddRowPiece(int row, double xa, double xb, double height)
{
    const double low = std::min(xa, xb), high = std::max(xa, xb);
    if (!(low < Width) || std::isnan(high)) return;
    auto& rowFirst = RowFirst[static_cast<size_t>(row)];
    auto& rowLast = RowLast[static_cast<size_t>(row)];
    float* cells = Accumulation.data() + static_cast<size_t>(row) * static_cast<size_t>(Width);
    if (low >= 0 && high < Width - 1) {
        const double column = static_cast<double>(static_cast<int>(low));  // the floor, low being positive
        if (high <= column + 1) {
            // Within one pixel: the share right of the edge is one less the
            // edge's mean position in the pixel; the rest spills to the next.
            const auto i = static_cast<int>(column);
            const double right = height * (column + 1 - (low + high) / 2);
            cells[i] += static_cast<float>(right);
            cells[i + 1] += static_cast<float>(height - right);
            rowFirst = std::min(rowFirst, i);
            rowLast = std::max(rowLast, i + 1);
            MarkTouched(row, i, i + 1);
            return;
        }
        // Across several pixels, inside the region: G is (x - low)^2 / 2 span
        // up to high, so each pixel wholly inside steps its cover evenly.
        const int i0 = static_cast<int>(column), i1 = static_cast<int>(high);
        const double span = high - low, k = height * 0.5 / span;
        double previous = k * (i0 + 1 - low) * (i0 + 1 - low);
        cells[i0] += static_cast<float>(previous);
        for (int i = i0 + 1; i < i1; ++i) {
            const double cover = k * (2 * (i - low) + 1);
            cells[i] += static_cast<float>(cover - previous);
            previous = cover;
        }
        const double lastCover = height * (span / 2 + (i1 + 1 - high)) - k * (i1 - low) * (i1 - low);
        cells[i1] += static_cast<float>(lastCover - previous);
        cells[i1 + 1] += static_cast<float>(height - lastCover);
        rowFirst = std::min(rowFirst, i0);
        rowLast = std::max(rowLast, i1 + 1);
        MarkTouched(row, i0, i1 + 1);
        return;
    }
    const double span = high - low;
    const bool vertical = span < 1e-9;
    const double halfOverSpan = vertical ? 0 : 0.5 / span;
    auto integral = [&](double x) {
        if (x <= low) return 0.0;
        if (vertical) return x - low;
        if (x >= high) return span / 2 + (x - high);
        return (x - low) * (x - low) * halfOverSpan;
    };
    const int first = FloorClamped(low, 0, Width - 1);
    const int last = std::min(Width - 1, CeilClamped(high, 0, Width));
    double previous = 0;
    double before = integral(first);
    for (int i = first; i <= last; ++i) {
        const double after = integral(i + 1.0);
        const double cover = (after - before) * height;
        cells[i] += static_cast<float>(cover - previous);
        previous = cover;
        before = after;
    }
    rowFirst = std::min(rowFirst, first);
    rowLast = std::max(rowLast, last);
    MarkTouched(row, first, last);
}

void CoverageRaster::MarkTouched(int row, int first, int last)
{
    uint8_t* blocks = Touched.data() + static_cast<size_t>(row) * static_cast<size_t>(Blocks);
    for (int b = first >> BlockShift; b <= last >> BlockShift; ++b) blocks[b] = 1;
}

bool CoverageRaster::NextRow(CoverageRow& out)
{
    while (Row < Height) {
        if (Row % BandRows == 0) AccumulateBand(Row, std::min(Height, Row + BandRows));
        const int regionRow = Row++;
        const int row = regionRow - BandTop;
        const int first = RowFirst[static_cast<size_t>(row)], last = RowLast[static_cast<size_t>(row)];
        RowFirst[static_cast<size_t>(row)] = Width;
        RowLast[static_cast<size_t>(row)] = -1;
        if (first > last) continue;
        float* cells = Accumulation.data() + static_cast<size_t>(row) * static_cast<size_t>(Width);
        float winding = 0;
        uint8_t* coverage = RowCoverage.data();
        uint8_t* blocks = Touched.data() + static_cast<size_t>(row) * static_cast<size_t>(Blocks);
        // Blocks no edge touched keep the winding they were entered with.
        const int lastBlock = last >> BlockShift;
        for (int b = first >> BlockShift; b <= lastBlock; ++b) {
            const int from = std::max(first, b << BlockShift);
            if (!blocks[b]) {
                int untouched = b;
                while (untouched < lastBlock && !blocks[untouched + 1]) ++untouched;
                const int to = std::min(last + 1, (untouched + 1) << BlockShift);
                std::memset(coverage + from, CoverageOf(winding, Rule), static_cast<size_t>(to - from));
                b = untouched;
                continue;
            }
            const int to = std::min(last + 1, (b + 1) << BlockShift);
            blocks[b] = 0;
            if (Rule == RasterFillRule::NonZero) {
                for (int i = from; i < to; ++i) {
                    winding += cells[i];
                    cells[i] = 0;
                    coverage[i] = static_cast<uint8_t>(std::min(std::abs(winding), 1.0f) * 255 + 0.5f);
                }
            } else {
                for (int i = from; i < to; ++i) {
                    winding += cells[i];
                    cells[i] = 0;
                    coverage[i] = CoverageOf(winding, Rule);
                }
            }
        }
        int end = last + 1;
        // Past the last touched column the winding holds to the region's edge.
        const uint8_t rest = CoverageOf(winding, Rule);
        if (rest > 0 && end < Width) {
            std::memset(RowCoverage.data() + end, rest, static_cast<size_t>(Width - end));
            end = Width;
        }
        int begin = first;
        while (begin < end && RowCoverage[static_cast<size_t>(begin)] == 0) ++begin;
        while (end > begin && RowCoverage[static_cast<size_t>(end - 1)] == 0) --end;
        if (begin == end) continue;
        out.y = Region.top + regionRow;
        out.x = Region.left + begin;
        out.count = end - begin;
        out.coverage = RowCoverage.data() + begin;
        return true;
    }
    return false;
}

// ---- Paint sources ----------------------------------------------------------

void RasterPaint::Shade(int x, int y, int count, uint32_t* out) const
{
    const RasterPoint start = deviceToPaint.Map({x + 0.5, y + 0.5});
    const double stepX = deviceToPaint.a, stepY = deviceToPaint.b;
    switch (kind) {
    case Kind::Solid:
        std::fill(out, out + count, color);
        return;
    case Kind::Linear: {
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double lengthSquared = dx * dx + dy * dy;
        if (lengthSquared <= 0) {
            std::fill(out, out + count, table[255]);
            return;
        }
        const double t0 = ((start.x - from.x) * dx + (start.y - from.y) * dy) / lengthSquared;
        const double step = (stepX * dx + stepY * dy) / lengthSquared;
        if (spread == RasterSpread::Pad) {
            for (int i = 0; i < count; ++i)
                out[i] = PaddedEntry((t0 + step * i) * 255);
            for (int i = 0; i < count; ++i) out[i] = table[out[i]];
            return;
        }
        for (int i = 0; i < count; ++i) out[i] = table[TableIndex(t0 + step * i, spread)];
        return;
    }
    case Kind::Radial: {
        // The circle at t runs from the focal point (radius 0) to the outer
        // circle: |p - (f + t (c - f))| = t r, solved for the larger t. Along
        // a row p moves evenly, so b = p.(c - f) steps evenly too.
        const double cx = center.x - focal.x, cy = center.y - focal.y;
        const double a = cx * cx + cy * cy - radius * radius;
        const double px0 = start.x - focal.x, py0 = start.y - focal.y;
        const double b0 = px0 * cx + py0 * cy, bStep = stepX * cx + stepY * cy;
        if (cx == 0 && cy == 0 && radius > 0) {
            // Focal point at the centre: t is the distance over the radius.
            const double scale = 1 / radius;
            if (spread == RasterSpread::Pad) {
                // Indices first, in a loop the compiler can vectorise, then colours.
                // Single precision keeps t far finer than the table's steps
                // and vectorises twice as wide.
                const auto fx = static_cast<float>(px0 * scale), fy = static_cast<float>(py0 * scale);
                const auto sx = static_cast<float>(stepX * scale), sy = static_cast<float>(stepY * scale);
                for (int i = 0; i < count; ++i) {
                    const float px = fx + sx * static_cast<float>(i), py = fy + sy * static_cast<float>(i);
                    const float entry = std::sqrt(px * px + py * py) * 255.0f;
                    out[i] = entry < 255.0f ? static_cast<uint32_t>(entry) : 255;  // not a number too
                }
                for (int i = 0; i < count; ++i) out[i] = table[out[i]];
                return;
            }
            for (int i = 0; i < count; ++i) {
                const double px = px0 + stepX * i, py = py0 + stepY * i;
                out[i] = table[TableIndex(std::sqrt(px * px + py * py) * scale, spread)];
            }
            return;
        }
        const bool degenerate = std::abs(a) < 1e-9 * radius * radius;
        const double inverseA = degenerate ? 0 : 1 / a;
        for (int i = 0; i < count; ++i) {
            const double px = px0 + stepX * i, py = py0 + stepY * i;
            const double b = b0 + bStep * i, c = px * px + py * py;
            double t;
            if (degenerate) {
                t = b > 0 ? c / (2 * b) : 1e9;
            } else {
                const double discriminant = b * b - a * c;
                t = discriminant < 0 ? 0 : (b - std::sqrt(discriminant)) * inverseA;
            }
            out[i] = table[TableIndex(t, spread)];
        }
        return;
    }
    case Kind::Bitmap: {
        if (!image.pixels || image.width <= 0 || image.height <= 0) {
            std::fill(out, out + count, 0u);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const double u = SafeCoordinate(start.x + stepX * i), v = SafeCoordinate(start.y + stepY * i);
            if (!smooth) {
                out[i] = ImagePixel(image, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), repeat);
                continue;
            }
            const double su = u - 0.5, sv = v - 0.5;
            const double fu = std::floor(su), fv = std::floor(sv);
            const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
            const auto wx = static_cast<uint32_t>((su - fu) * 256), wy = static_cast<uint32_t>((sv - fv) * 256);
            const uint32_t top = Lerp(ImagePixel(image, x0, y0, repeat), ImagePixel(image, x0 + 1, y0, repeat), wx);
            const uint32_t bottom = Lerp(ImagePixel(image, x0, y0 + 1, repeat), ImagePixel(image, x0 + 1, y0 + 1, repeat), wx);
            out[i] = Lerp(top, bottom, wy);
        }
        return;
    }
    }
}

// ---- Blending ---------------------------------------------------------------

uint32_t ScalePixel(uint32_t color, uint32_t alpha) { return Scale(color, alpha); }

uint32_t SourceOver(uint32_t source, uint32_t destination) { return Over(source, destination); }

void FillPath(RasterPixels target, const RasterPath& path, RasterFillRule rule, RasterRect clip, const RasterPaint& paint,
              CoverageRaster& raster)
{
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, target.width);
    clip.bottom = std::min(clip.bottom, target.height);
    if (clip.Empty() || !target.pixels) return;
    if (paint.kind == RasterPaint::Kind::Solid && paint.color == 0) return;

    std::vector<uint32_t> colours;
    raster.Begin(path, rule, clip);
    CoverageRow row;
    while (raster.NextRow(row)) {
        uint32_t* pixels = target.pixels + static_cast<ptrdiff_t>(row.y) * target.stride + row.x;
        // Rows below cover much the same columns: ask for their pixels now,
        // so that they are in the cache when their turn comes.
        const ptrdiff_t ahead = row.y + PrefetchRows < target.height ? PrefetchRows * target.stride : 0;
        for (int i = SkipZeros(row.coverage, 0, row.count); i < row.count; i = SkipZeros(row.coverage, i, row.count)) {
            // One run of coverage up to the next zero.
            int end = i;
            while (end < row.count && row.coverage[end] != 0) ++end;
            if (ahead != 0)
                for (int k = i; k < end + PixelsPerLine; k += PixelsPerLine) __builtin_prefetch(pixels + k + ahead, 1);
            if (paint.kind == RasterPaint::Kind::Solid) {
                const uint32_t colour = paint.color;
                const bool opaque = colour >> 24 == 255;
                for (int k = i; k < end; ++k) {
                    const uint32_t cover = row.coverage[k];
                    if (opaque && cover == 255) pixels[k] = colour;
                    else Blend(pixels[k], colour, cover);
                }
            } else {
                if (colours.size() < static_cast<size_t>(end - i)) colours.resize(static_cast<size_t>(end - i));
                paint.Shade(row.x + i, row.y, end - i, colours.data());
                const uint32_t* shaded = colours.data() - i;
                for (int k = i; k < end; ++k) {
                    const uint32_t cover = row.coverage[k], colour = shaded[k];
                    if ((cover & (colour >> 24)) == 255) pixels[k] = colour;  // opaque and whole: no read
                    else Blend(pixels[k], colour, cover);
                }
            }
            i = end;
        }
    }
}

}  // namespace show::swf
