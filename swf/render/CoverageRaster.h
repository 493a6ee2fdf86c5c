// The anti-aliased scanline rasterizer: paths as flattened contours in device
// pixels, their exact per-pixel coverage by signed-area accumulation (every
// line piece adds its area and cover to its row, a running sum along the row
// gives the winding), and source-over compositing of a paint source (a solid
// colour, a linear or focal radial gradient, a bitmap) onto premultiplied
// 32-bit pixels. Plain C++: the caller hands in the pixel memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace show::swf {

struct RasterPoint {
    double x = 0, y = 0;
};

// Device pixels, right and bottom exclusive.
struct RasterRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct RasterMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    RasterPoint Map(RasterPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

enum class RasterFillRule : uint8_t { NonZero, EvenOdd };

// Closed contours as polylines in device pixels (each contour is closed back
// to its first point). Curves are flattened as they come, finely enough that
// no point of the polyline strays more than `Tolerance` pixels from the curve.
// Points that are not finite, or absurdly far out, end the contour they would
// join.
class RasterPath {
public:
    static constexpr double Tolerance = 0.25;
    // A curve is never cut into more pieces than this, however large.
    static constexpr int MaxCurvePieces = 256;

    void MoveTo(RasterPoint to);
    void LineTo(RasterPoint to);
    void QuadTo(RasterPoint control, RasterPoint to);
    void CubicTo(RasterPoint control1, RasterPoint control2, RasterPoint to);
    void Clear();

    bool Empty() const { return Points.empty(); }
    const std::vector<RasterPoint>& PointList() const { return Points; }
    // Index of each contour's first point; a contour runs to the next one's.
    const std::vector<size_t>& ContourStarts() const { return Starts; }

private:
    RasterPoint Current() const { return Points.empty() ? RasterPoint{} : Points.back(); }

    std::vector<RasterPoint> Points;
    std::vector<size_t> Starts;
    bool Open = false;  // a contour has been started by MoveTo
};

// One row of coverage: `count` values (0..255) for pixels x .. x + count - 1.
struct CoverageRow {
    int y = 0, x = 0, count = 0;
    const uint8_t* coverage = nullptr;
};

// Coverage of one path at a time, inside a clip rectangle, over only the
// rows and columns the path touches. The path's edges are sorted by their top
// and accumulated a band of rows at a time, so that the band's cells stay in
// the cache between accumulating and sweeping. Its buffers are kept between
// paths.
class CoverageRaster {
public:
    // Takes `path`'s edges; rows are then read with NextRow until it says false.
    void Begin(const RasterPath& path, RasterFillRule rule, RasterRect clip);
    bool NextRow(CoverageRow& row);

private:
    // An edge in region coordinates, top to bottom; `direction` is +1 where
    // the path ran downwards and -1 where it ran up.
    struct Edge {
        double x0, y0, x1, y1;
        double direction;
    };
    static constexpr int BandRows = 16;
    // Columns are swept in blocks of 1 << BlockShift; blocks no edge touched
    // in a row are filled with the winding carried into them.
    static constexpr int BlockShift = 3;

    void AccumulateBand(int top, int bottom);
    void AddEdgeRows(const Edge& edge, int top, int bottom);
    void AddRowPiece(int row, double xa, double xb, double height);
    void MarkTouched(int row, int first, int last);

    RasterFillRule Rule = RasterFillRule::NonZero;
    RasterRect Region;  // the rows and columns being accumulated
    int Width = 0, Height = 0;
    int Row = 0;  // the next row NextRow looks at
    int BandTop = 0;  // region row of the band's first row
    std::vector<Edge> Edges;  // sorted by y0
    size_t NextEdge = 0;  // the first edge not yet begun
    std::vector<size_t> Active;  // edges reaching into the band
    std::vector<float> Accumulation;  // BandRows rows of Width deltas
    std::vector<int> RowFirst, RowLast;  // touched columns per band row
    int Blocks = 0;  // blocks per row
    std::vector<uint8_t> Touched;  // BandRows rows of Blocks flags
    std::vector<uint8_t> RowCoverage;
};

enum class RasterSpread : uint8_t { Pad, Reflect, Repeat };

// Premultiplied ARGB pixels (0xAARRGGBB), `stride` pixels apart row to row.
struct RasterPixels {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    ptrdiff_t stride = 0;
};

struct RasterImage {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    ptrdiff_t stride = 0;
};

// What a path is filled with. Gradients and bitmaps are placed by the matrix
// from device pixels to their own space: a linear gradient runs from `from`
// (t = 0) to `to` (t = 1); a radial one from its focal point (t = 0) out to the
// circle of `radius` around `center` (t = 1); a bitmap is in its own pixels.
struct RasterPaint {
    enum class Kind : uint8_t { Solid, Linear, Radial, Bitmap };
    Kind kind = Kind::Solid;
    uint32_t color = 0;  // premultiplied, Solid only
    RasterMatrix deviceToPaint;
    // Gradients
    std::array<uint32_t, 256> table{};  // premultiplied; entry i from t = i / 255 up to the next
    RasterSpread spread = RasterSpread::Pad;
    RasterPoint from, to;  // Linear
    RasterPoint center, focal;  // Radial
    double radius = 1;
    // Bitmaps
    RasterImage image;
    bool repeat = true, smooth = true;

    // The paint's premultiplied colours of pixels x .. x + count - 1 of row y.
    void Shade(int x, int y, int count, uint32_t* out) const;
};

// `color` scaled by `alpha` (0..255) on every channel.
uint32_t ScalePixel(uint32_t color, uint32_t alpha);
// `source` over `destination`, both premultiplied.
uint32_t SourceOver(uint32_t source, uint32_t destination);

// Fills `path` with `paint`, source over, on `target` inside `clip` (which is
// cut to the target). `raster` lends its buffers.
void FillPath(RasterPixels target, const RasterPath& path, RasterFillRule rule, RasterRect clip, const RasterPaint& paint,
              CoverageRaster& raster);

}  // namespace show::swf
