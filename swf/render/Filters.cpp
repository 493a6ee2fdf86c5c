// The filters' pixel work. Shadows, glows and bevels start from the object's
// alpha, blurred by running sums (one pass per quality step; rows are blurred
// as the columns of the plane turned over, so every pass runs down columns
// in 16-bit vectors, exactly as one value at a time would), offset along
// the filter's angle, strengthened, then coloured (plain or through a
// gradient) and put with the object by the filter's form (an outer shadow
// four pixels at a time, by the same arithmetic). Colour matrices and
// convolutions work on unpremultiplied colour. The passes over every pixel
// are written with the compiler's vector types and built for wide vectors
// too where the processor has them.
#include "swf/render/Filters.h"

#include "swf/BitmapOperations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace show::swf {
namespace {

constexpr int MaxPasses = 15;
constexpr double MaxStrength = 255;

// The passes that touch every value of a layer are built twice on x86-64, for
// the baseline processor and for one with 256-bit vectors, and the loader
// picks the one the machine runs. Not under ThreadSanitizer: the loader runs
// the picker before the sanitizer's runtime is ready, and the program dies.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define SWF_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define SWF_WIDE_VECTORS
#endif

using Plane = std::vector<uint8_t>;

// x * y / 255 rounded, for x and y in 0..255: the division by 255 done as
// shifts and adds, exact over that range (and cheap in vectors).
inline int Mul(int x, int y)
{
    const int t = x * y + 127;
    return (t + (t >> 8) + 1) >> 8;
}

inline uint32_t Pack(int a, int r, int g, int b)
{
    a = std::clamp(a, 0, 255);
    return uint32_t(a) << 24 | uint32_t(std::clamp(r, 0, a)) << 16 | uint32_t(std::clamp(g, 0, a)) << 8 |
           uint32_t(std::clamp(b, 0, a));
}

// `source` over `backdrop`, premultiplied.
inline uint32_t Over(uint32_t source, uint32_t backdrop)
{
    if (source >> 24 == 255 || backdrop == 0) return source;
    if (source == 0) return backdrop;
    const int keep = 255 - int(source >> 24);
    const auto channel = [&](int shift) { return int(source >> shift & 255) + Mul(int(backdrop >> shift & 255), keep); };
    return Pack(channel(24), channel(16), channel(8), channel(0));
}

uint32_t Scale(uint32_t pixel, int amount)
{
    return Pack(Mul(int(pixel >> 24), amount), Mul(int(pixel >> 16 & 255), amount), Mul(int(pixel >> 8 & 255), amount),
                Mul(int(pixel & 255), amount));
}

// `colour` premultiplied at `amount` (0..255) of its own alpha.
uint32_t Tint(Rgba colour, int amount)
{
    const int a = Mul(colour.a, amount);
    return Pack(a, Mul(colour.r, a), Mul(colour.g, a), Mul(colour.b, a));
}

int BoxOf(double stagePixels, double scale)
{
    const double size = stagePixels * scale;
    if (!std::isfinite(size) || size <= 1) return 1;
    return static_cast<int>(std::lround(std::min(size, double(MaxFilterReach))));
}

int PassesOf(const Filter& filter) { return std::clamp<int>(filter.passes, 0, MaxPasses); }

double Strength(const Filter& filter)
{
    return std::isfinite(filter.strength) ? std::clamp(filter.strength, 0.0, MaxStrength) : 0.0;
}

// A box's window sums divided by its divisor, rounded half up:
// floor((twiceSum + box) / (2 * box)), for every sum a box of at most
// MaxFilterReach values can reach. In float with half a step added: the
// float error stays far below half a step, so it is exact.
struct TWideDivider {
    using Sum = int32_t;
    float scale, half;
    explicit TWideDivider(int box) : scale(1.0f / float(2 * box)), half(0.5f / float(2 * box)) {}
    uint8_t operator()(int32_t value) const
    {
        return static_cast<uint8_t>(std::min(255, int(float(value) * scale + half)));
    }
};

// The same for boxes whose sums stay below 2^16 (up to 128 values): a 16-bit
// high multiply and a shift, eight sums to a vector. Exact where a multiplier
// m = floor(2^k / d) + 1 below 2^16 exists with (largest sum) * (m * d - 2^k)
// < 2^k; `exact` says whether one does.
struct TNarrowDivision {
    uint16_t multiplier = 0;
    int shift = 0;
    bool exact = false;
};

TNarrowDivision NarrowDivisionOf(int box)
{
    const uint64_t divisor = 2 * uint64_t(box), largest = 511 * uint64_t(box);
    if (largest >= 65536) return {};
    for (int k = 16; k < 32; ++k) {
        const uint64_t power = uint64_t(1) << k, m = power / divisor + 1;
        if (m >= 65536) return {};
        if (largest * (m * divisor - power) < power) return {uint16_t(m), k - 16, true};
    }
    return {};
}

// The shift a compile-time constant, so the compiler keeps every step in 16 bits.
template <int Shift>
struct TNarrowDivider {
    using Sum = uint16_t;
    uint16_t multiplier;
    uint8_t operator()(uint16_t value) const
    {
        const auto high = static_cast<uint16_t>((uint32_t(value) * uint32_t(multiplier)) >> 16);
        // Exact, so never above 255 (the largest sum is 255.5 times the divisor).
        return static_cast<uint8_t>(high >> Shift);
    }
};

// One box pass down every column of `source` (rows of `width` values, `height`
// rows) into `target`: each value the mean of the `box` values centred on it
// in its column, those off the plane counting as zero; an even box reaches
// half a value further each side, its two end values counted half. A running
// sum per column (twice the window sum, so halves stay whole), moved on one
// row at a time: O(values) whatever the box, and each row's loop vectorizes.
// Narrow sums wrap in the moves but always come back to the true sum.
template <typename Divider>
[[gnu::always_inline]] inline void BlurColumnsWith(const Divider& divide, const uint8_t* source, uint8_t* target, int width, int height, int box,
                     TFilterScratch& scratch)
{
    using Sum = typename Divider::Sum;
    const int reach = box / 2;
    const bool even = box % 2 == 0;
    std::vector<Sum>& sumRow = [&]() -> std::vector<Sum>& {
        if constexpr (sizeof(Sum) == 2) return scratch.narrowSums;
        else return scratch.sums;
    }();
    sumRow.assign(size_t(width), 0);
    scratch.zeros.assign(size_t(width), 0);
    Sum* __restrict sums = sumRow.data();
    const uint8_t* zeros = scratch.zeros.data();
    const auto row = [&](int y) { return y < 0 || y >= height ? zeros : source + size_t(y) * width; };
    const auto add = [&](int y, int weight) {
        const uint8_t* values = row(y);
        for (int x = 0; x < width; ++x) sums[x] = static_cast<Sum>(sums[x] + weight * values[x]);
    };
    for (int y = -reach; y <= reach; ++y) add(y, 2);
    if (even) add(-reach, -1), add(reach, -1);
    // The sums carry the half step the division rounds by.
    const Sum half = static_cast<Sum>(box);
    for (int x = 0; x < width; ++x) sums[x] = static_cast<Sum>(sums[x] + half);
    for (int y = 0; y < height; ++y) {
        uint8_t* __restrict out = target + size_t(y) * width;
        if (even) {
            const uint8_t *__restrict in1 = row(y + reach), *__restrict in2 = row(y + reach + 1);
            const uint8_t *__restrict out1 = row(y - reach), *__restrict out2 = row(y - reach + 1);
            for (int x = 0; x < width; ++x) {
                out[x] = divide(sums[x]);
                sums[x] = static_cast<Sum>(sums[x] + in1[x] + in2[x] - out1[x] - out2[x]);
            }
        } else {
            const uint8_t *__restrict in = row(y + reach + 1), *__restrict gone = row(y - reach);
            for (int x = 0; x < width; ++x) {
                out[x] = divide(sums[x]);
                sums[x] = static_cast<Sum>(sums[x] + 2 * (in[x] - gone[x]));
            }
        }
    }
}

// The narrow pass for the shift `shift` among `Shifts`, each shift's loop inlined apart.
template <int... Shifts>
[[gnu::always_inline]] inline void NarrowColumnsBy(int shift, uint16_t multiplier, const uint8_t* source,
                                                   uint8_t* target, int width, int height, int box,
                                                   TFilterScratch& scratch, std::integer_sequence<int, Shifts...>)
{
    (void)((shift == Shifts &&
            (BlurColumnsWith(TNarrowDivider<Shifts>{multiplier}, source, target, width, height, box, scratch), true)) ||
           ...);
}

SWF_WIDE_VECTORS void NarrowColumns(int shift, uint16_t multiplier, const uint8_t* source, uint8_t* target, int width,
                                    int height, int box, TFilterScratch& scratch)
{
    NarrowColumnsBy(shift, multiplier, source, target, width, height, box, scratch,
                    std::make_integer_sequence<int, 16>());
}

SWF_WIDE_VECTORS void WideColumns(const uint8_t* source, uint8_t* target, int width, int height, int box,
                                  TFilterScratch& scratch)
{
    BlurColumnsWith(TWideDivider(box), source, target, width, height, box, scratch);
}

void BlurColumns(const uint8_t* source, uint8_t* target, int width, int height, int box, TFilterScratch& scratch)
{
    if (const TNarrowDivision narrow = NarrowDivisionOf(box); narrow.exact)
        NarrowColumns(narrow.shift, narrow.multiplier, source, target, width, height, box, scratch);
    else
        WideColumns(source, target, width, height, box, scratch);
}

using TBytes16 = uint8_t __attribute__((vector_size(16)));

// `source` (`height` rows of `width`) turned over its diagonal into `target`
// (`width` rows of `height`): 16 by 16 blocks as sixteen 16-byte vectors,
// four rounds of interleaving row i with row i + 8 turning each block over;
// the edges left over one by one.
SWF_WIDE_VECTORS void Transpose(const uint8_t* source, uint8_t* target, int width, int height)
{
    const int blockWidth = width - width % 16, blockHeight = height - height % 16;
    for (int y0 = 0; y0 < blockHeight; y0 += 16) {
        for (int x0 = 0; x0 < blockWidth; x0 += 16) {
            std::array<TBytes16, 16> rows, mixed;
            for (size_t i = 0; i < 16; ++i) std::memcpy(&rows[i], source + (size_t(y0) + i) * width + x0, 16);
            for (int round = 0; round < 4; ++round) {
                for (size_t i = 0; i < 8; ++i) {
                    mixed[2 * i] = __builtin_shufflevector(rows[i], rows[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5,
                                                           21, 6, 22, 7, 23);
                    mixed[2 * i + 1] = __builtin_shufflevector(rows[i], rows[i + 8], 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                                               28, 13, 29, 14, 30, 15, 31);
                }
                rows = mixed;
            }
            for (size_t j = 0; j < 16; ++j) std::memcpy(target + (size_t(x0) + j) * height + y0, &rows[j], 16);
        }
    }
    for (int y = 0; y < height; ++y) {
        const int from = y < blockHeight ? blockWidth : 0;
        for (int x = from; x < width; ++x) target[size_t(x) * height + y] = source[size_t(y) * width + x];
    }
}

// Each pass blurs the rows (as the columns of the plane turned over), then the columns.
void BlurPlane(Plane& plane, int width, int height, int boxWidth, int boxHeight, int passes, TFilterScratch& scratch)
{
    Plane& blurred = scratch.blurred;
    Plane& turned = scratch.turned;
    blurred.resize(plane.size());
    turned.resize(plane.size());
    for (int pass = 0; pass < passes; ++pass) {
        if (boxWidth > 1) {
            Transpose(plane.data(), turned.data(), width, height);
            BlurColumns(turned.data(), blurred.data(), height, width, boxWidth, scratch);
            Transpose(blurred.data(), plane.data(), height, width);
        }
        if (boxHeight > 1) {
            BlurColumns(plane.data(), blurred.data(), width, height, boxHeight, scratch);
            plane.swap(blurred);
        }
    }
}

// One channel of the pixels (the one `shift` bits up).
SWF_WIDE_VECTORS void ChannelValues(const uint32_t* __restrict pixels, size_t count, int shift,
                                    uint8_t* __restrict channel)
{
    for (size_t i = 0; i < count; ++i) channel[i] = static_cast<uint8_t>(pixels[i] >> shift);
}

// Pixels from their four channel planes as Pack puts them (colours no more than alpha).
SWF_WIDE_VECTORS void JoinChannels(const uint8_t* __restrict alpha, const uint8_t* __restrict red,
                                   const uint8_t* __restrict green, const uint8_t* __restrict blue, size_t count,
                                   uint32_t* __restrict pixels)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t a = alpha[i];
        pixels[i] = uint32_t(a) << 24 | uint32_t(std::min(red[i], a)) << 16 | uint32_t(std::min(green[i], a)) << 8 |
                    uint32_t(std::min(blue[i], a));
    }
}

// The pixels' alphas, each exclusive-ored with `flip` (255: the alpha turned inside out).
SWF_WIDE_VECTORS void AlphaValues(const uint32_t* __restrict pixels, size_t count, uint8_t flip,
                                  uint8_t* __restrict alpha)
{
    for (size_t i = 0; i < count; ++i) alpha[i] = static_cast<uint8_t>(pixels[i] >> 24 ^ flip);
}

void AlphaOf(const uint32_t* pixels, size_t count, Plane& alpha)
{
    alpha.resize(count);
    AlphaValues(pixels, count, 0, alpha.data());
}

// The plane moved by (dx, dy): the value at p is the one at p - (dx, dy); `outside` beyond the edges.
void Shifted(const Plane& plane, int width, int height, int dx, int dy, uint8_t outside, Plane& moved)
{
    if (dx == 0 && dy == 0) {
        moved = plane;
        return;
    }
    moved.assign(plane.size(), outside);
    // Each row's part that stays on the plane, copied whole.
    const int fromX = std::clamp(-dx, 0, width), toX = std::clamp(width - dx, 0, width);
    if (fromX >= toX) return;
    for (int y = 0; y < height; ++y) {
        const int fromY = y - dy;
        if (fromY < 0 || fromY >= height) continue;
        std::copy(plane.begin() + ptrdiff_t(fromY) * width + fromX, plane.begin() + ptrdiff_t(fromY) * width + toX,
                  moved.begin() + ptrdiff_t(y) * width + fromX + dx);
    }
}

struct Offset {
    int dx = 0, dy = 0;
};

Offset OffsetOf(const Filter& filter, double scale)
{
    const double distance = std::isfinite(filter.distance) ? std::clamp(filter.distance * scale, -1.0 * MaxFilterReach,
                                                                         1.0 * MaxFilterReach)
                                                           : 0;
    const double angle = std::isfinite(filter.angle) ? filter.angle : 0;
    return {static_cast<int>(std::lround(std::cos(angle) * distance)),
            static_cast<int>(std::lround(std::sin(angle) * distance))};
}

// A colour for each amount 0..255 from a gradient's colours at their ratios.
std::array<Rgba, 256> GradientTable(const Filter& filter)
{
    std::array<Rgba, 256> table{};
    const size_t count = std::min(filter.gradientColors.size(), filter.gradientRatios.size());
    if (count == 0) return table;
    for (int at = 0; at < 256; ++at) {
        size_t next = 0;
        while (next < count && filter.gradientRatios[next] < at) ++next;
        if (next == 0 || next == count) {
            table[at] = filter.gradientColors[next == 0 ? 0 : count - 1];
            continue;
        }
        const int from = filter.gradientRatios[next - 1], to = filter.gradientRatios[next];
        const double t = to > from ? double(at - from) / (to - from) : 1;
        const Rgba a = filter.gradientColors[next - 1], b = filter.gradientColors[next];
        const auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
        table[at] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
    return table;
}

uint32_t TablePixel(const std::array<Rgba, 256>& table, int at) { return Tint(table[std::clamp(at, 0, 255)], 255); }

// Four pixels' channels as 16-bit values, for the vector form of the outer shadow.
using TChannels16 = uint16_t __attribute__((vector_size(32)));
using TChannels8 = uint8_t __attribute__((vector_size(16)));

// An outer shadow under the object, one row: `shade` holds the blurred alpha
// under each pixel. The object over its shadow, four pixels at a time in
// 16-bit channels by the same arithmetic as Over and Pack (an opaque pixel or
// no shade leaves the pixel as it is by that arithmetic too).
SWF_WIDE_VECTORS void ShadowUnderRow(uint32_t* __restrict pixels, const uint8_t* __restrict shade, int count,
                                     const std::array<uint32_t, 256>& colourOfShade)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        // Four opaque pixels or four without shade stay as they are: left unwritten.
        uint32_t shades;
        std::memcpy(&shades, shade + x, sizeof shades);
        if (shades == 0 || (pixels[x] & pixels[x + 1] & pixels[x + 2] & pixels[x + 3]) >> 24 == 255) continue;
        TChannels8 objectBytes, shadowBytes;
        std::memcpy(&objectBytes, pixels + x, sizeof objectBytes);
        const std::array<uint32_t, 4> shadows = {colourOfShade[shade[x]], colourOfShade[shade[x + 1]],
                                                 colourOfShade[shade[x + 2]], colourOfShade[shade[x + 3]]};
        std::memcpy(&shadowBytes, shadows.data(), sizeof shadowBytes);
        const TChannels16 object = __builtin_convertvector(objectBytes, TChannels16);
        const TChannels16 shadow = __builtin_convertvector(shadowBytes, TChannels16);
        // Each pixel's bytes are blue, green, red, alpha.
        const TChannels16 keep = 255 - __builtin_shufflevector(object, object, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11,
                                                               11, 15, 15, 15, 15);
        const TChannels16 t = shadow * keep + 127;
        TChannels16 sum = object + ((t + (t >> 8) + 1) >> 8);
        TChannels16 alpha = __builtin_shufflevector(sum, sum, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        alpha = alpha < 255 ? alpha : 255;
        sum = sum < alpha ? sum : alpha;
        const TChannels8 out = __builtin_convertvector(sum, TChannels8);
        std::memcpy(pixels + x, &out, sizeof out);
    }
    for (; x < count; ++x) {
        const uint32_t object = pixels[x], shadow = colourOfShade[shade[x]];
        const int keep = 255 - int(object >> 24);
        const auto channel = [&](int shift) {
            return int(object >> shift & 255) + Mul(int(shadow >> shift & 255), keep);
        };
        pixels[x] = Pack(channel(24), channel(16), channel(8), channel(0));
    }
}

// Drop shadows, glows and gradient glows.
void Shadow(uint32_t* pixels, int width, int height, const Filter& filter, double scale, TFilterScratch& scratch)
{
    const size_t count = size_t(width) * height;
    Plane& blurred = scratch.shade;
    blurred.resize(count);
    AlphaValues(pixels, count, filter.inner ? 255 : 0, blurred.data());
    BlurPlane(blurred, width, height, BoxOf(filter.blurX, scale), BoxOf(filter.blurY, scale), PassesOf(filter), scratch);
    const Offset offset = OffsetOf(filter, scale);
    const double strength = Strength(filter);
    const bool gradient = filter.kind == Filter::Kind::GradientGlow;
    const auto table = gradient ? GradientTable(filter) : std::array<Rgba, 256>{};
    // The shadow's colour for each shade, worked out once.
    std::array<uint32_t, 256> colourOfShade{};
    for (int value = 0; value < 256; ++value) {
        const int amount = static_cast<int>(std::min(255.0, value * strength));
        colourOfShade[value] = gradient ? TablePixel(table, amount) : Tint(filter.color, amount);
    }
    // The shade at p is the blurred value at p - offset; off the plane, none
    // (an outer shadow) or full (an inner one).
    const int fromX = std::clamp(offset.dx, 0, width), toX = std::clamp(width + offset.dx, fromX, width);
    if (!filter.inner && !filter.knockout && !filter.hideObject) {
        // No shade leaves the object as it is: only the rows and columns the shade reaches are touched.
        for (int y = std::clamp(offset.dy, 0, height), end = std::clamp(height + offset.dy, 0, height); y < end; ++y)
            ShadowUnderRow(pixels + size_t(y) * width + fromX,
                           blurred.data() + size_t(y - offset.dy) * width + (fromX - offset.dx), toX - fromX,
                           colourOfShade);
        return;
    }
    const uint8_t outside = filter.inner ? 255 : 0;
    for (int y = 0; y < height; ++y) {
        const int sourceY = y - offset.dy;
        const bool rowOn = sourceY >= 0 && sourceY < height;
        const uint8_t* shadeRow = blurred.data() + size_t(rowOn ? sourceY : 0) * width;
        uint32_t* row = pixels + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint8_t shade = rowOn && x >= fromX && x < toX ? shadeRow[x - offset.dx] : outside;
            const uint32_t object = row[x];
            const int alpha = int(object >> 24);
            uint32_t shadow = colourOfShade[shade];
            if (filter.inner) {
                shadow = Scale(shadow, alpha);
                row[x] = filter.knockout || filter.hideObject ? shadow : Over(shadow, object);
            } else if (filter.knockout) {
                row[x] = Scale(shadow, 255 - alpha);
            } else {
                row[x] = shadow;  // the shadow alone
            }
        }
    }
}

// Bevels and gradient bevels: light and shade where the blurred outline,
// seen from either side along the angle, rises or falls.
void Bevel(uint32_t* pixels, int width, int height, const Filter& filter, double scale, TFilterScratch& scratch)
{
    const size_t count = size_t(width) * height;
    Plane& alpha = scratch.alpha;
    AlphaOf(pixels, count, alpha);
    Plane& blurred = scratch.shade;
    blurred = alpha;
    BlurPlane(blurred, width, height, BoxOf(filter.blurX, scale), BoxOf(filter.blurY, scale), PassesOf(filter), scratch);
    const Offset offset = OffsetOf(filter, scale);
    Plane towards, away;
    Shifted(blurred, width, height, offset.dx, offset.dy, 0, towards);
    Shifted(blurred, width, height, -offset.dx, -offset.dy, 0, away);
    const double strength = Strength(filter);
    const bool gradient = filter.kind == Filter::Kind::GradientBevel;
    const auto table = gradient ? GradientTable(filter) : std::array<Rgba, 256>{};
    const bool innerPart = filter.inner || !filter.onTop;  // a full bevel has both parts
    const bool outerPart = !filter.inner;
    for (size_t i = 0; i < count; ++i) {
        const double rise = (int(towards[i]) - int(away[i])) * strength;  // > 0: the shaded side
        uint32_t bevel;
        if (gradient) {
            bevel = TablePixel(table, static_cast<int>(std::lround(128 + rise / 2)));
        } else {
            const int shade = static_cast<int>(std::clamp(rise, 0.0, 255.0));
            const int light = static_cast<int>(std::clamp(-rise, 0.0, 255.0));
            bevel = Over(Tint(filter.color, shade), Tint(filter.highlight, light));
        }
        const uint32_t inside = innerPart ? Scale(bevel, alpha[i]) : 0;
        const uint32_t outside = outerPart ? Scale(bevel, 255 - alpha[i]) : 0;
        const uint32_t object = pixels[i];
        if (filter.knockout) {
            pixels[i] = Over(inside, outside);
        } else if (filter.onTop && !filter.inner) {
            pixels[i] = Over(bevel, object);
        } else {
            pixels[i] = Over(inside, Over(object, outside));
        }
    }
}

std::array<double, 4> Unpremultiplied(uint32_t pixel)
{
    const double a = pixel >> 24;
    if (a == 0) return {0, 0, 0, 0};
    return {(pixel >> 16 & 255) * 255.0 / a, (pixel >> 8 & 255) * 255.0 / a, (pixel & 255) * 255.0 / a, a};
}

// A channel's level from a matrix's sum: within 0..255, and 0 where a
// script's NaN cell made the sum NaN.
int LevelOf(double v) { return std::isnan(v) ? 0 : static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

uint32_t Premultiplied(double r, double g, double b, double a)
{
    const int alpha = LevelOf(a);
    const auto channel = [alpha](double v) { return Mul(LevelOf(v), alpha); };
    return Pack(alpha, channel(r), channel(g), channel(b));
}

void ColorMatrix(uint32_t* pixels, int width, int height, const Filter& filter)
{
    const auto& m = filter.colorMatrix;
    for (size_t i = 0, count = size_t(width) * height; i < count; ++i) {
        const std::array<double, 4> rgba = Unpremultiplied(pixels[i]);
        const auto row = [&](int k) {
            return m[k] * rgba[0] + m[k + 1] * rgba[1] + m[k + 2] * rgba[2] + m[k + 3] * rgba[3] + m[k + 4];
        };
        pixels[i] = Premultiplied(row(0), row(5), row(10), row(15));
    }
}

void Convolution(uint32_t* pixels, int width, int height, const Filter& filter)
{
    const int mx = filter.matrixX, my = filter.matrixY;
    if (mx == 0 || my == 0 || filter.matrix.size() < size_t(mx) * my) return;
    const std::vector<uint32_t> source(pixels, pixels + size_t(width) * height);
    const double divisor = filter.divisor != 0 && std::isfinite(filter.divisor) ? filter.divisor : 1;
    const Rgba fallback = filter.defaultColor;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 4> sum{};
            for (int j = 0; j < my; ++j) {
                for (int i = 0; i < mx; ++i) {
                    int sx = x + i - mx / 2, sy = y + j - my / 2;
                    std::array<double, 4> value;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
                        if (filter.clamp) {
                            sx = std::clamp(sx, 0, width - 1), sy = std::clamp(sy, 0, height - 1);
                            value = Unpremultiplied(source[size_t(sy) * width + sx]);
                        } else {
                            value = {double(fallback.r), double(fallback.g), double(fallback.b), double(fallback.a)};
                        }
                    } else {
                        value = Unpremultiplied(source[size_t(sy) * width + sx]);
                    }
                    const double weight = filter.matrix[size_t(j) * mx + i];
                    for (int c = 0; c < 4; ++c) sum[c] += value[c] * weight;
                }
            }
            const auto own = Unpremultiplied(source[size_t(y) * width + x]);
            const auto out = [&](int c) { return sum[c] / divisor + filter.bias; };
            pixels[size_t(y) * width + x] = Premultiplied(out(0), out(1), out(2), filter.preserveAlpha ? own[3] : out(3));
        }
    }
}

}  // namespace

FilterReach ReachOf(const std::vector<Filter>& filters, double scale)
{
    FilterReach reach;
    for (const Filter& filter : filters) {
        int blurX = 0, blurY = 0;
        if (filter.kind == Filter::Kind::Convolution) {
            blurX = filter.matrixX / 2 + 1, blurY = filter.matrixY / 2 + 1;
        } else if (filter.kind != Filter::Kind::ColorMatrix && filter.kind != Filter::Kind::DisplacementMap) {
            blurX = PassesOf(filter) * (BoxOf(filter.blurX, scale) / 2 + 1);
            blurY = PassesOf(filter) * (BoxOf(filter.blurY, scale) / 2 + 1);
        }
        const bool inward = filter.inner && filter.kind != Filter::Kind::Blur;
        if (inward) continue;
        Offset offset;
        if (filter.kind == Filter::Kind::DropShadow || filter.kind == Filter::Kind::Bevel ||
            filter.kind == Filter::Kind::GradientBevel || filter.kind == Filter::Kind::GradientGlow)
            offset = OffsetOf(filter, scale);
        const bool bothSides = filter.kind == Filter::Kind::Bevel || filter.kind == Filter::Kind::GradientBevel;
        const int ox = std::abs(offset.dx), oy = std::abs(offset.dy);
        reach.left += blurX + (bothSides || offset.dx < 0 ? ox : 0);
        reach.right += blurX + (bothSides || offset.dx > 0 ? ox : 0);
        reach.top += blurY + (bothSides || offset.dy < 0 ? oy : 0);
        reach.bottom += blurY + (bothSides || offset.dy > 0 ? oy : 0);
    }
    reach.left = std::min(reach.left, MaxFilterReach), reach.right = std::min(reach.right, MaxFilterReach);
    reach.top = std::min(reach.top, MaxFilterReach), reach.bottom = std::min(reach.bottom, MaxFilterReach);
    return reach;
}

size_t FilterWork(const Filter& filter, size_t pixels)
{
    // A blurring pass turns the plane over twice and runs down it twice; the
    // shadow and bevel forms read the alpha and put the result back.
    const size_t blurring = 4 * size_t(std::max(1, PassesOf(filter))) + 2;
    switch (filter.kind) {
    case Filter::Kind::Blur: return pixels * 4 * blurring;
    case Filter::Kind::ColorMatrix: return pixels * 4;
    case Filter::Kind::DisplacementMap: return pixels * 4;  // the picture copied, a map pixel read, a pixel taken
    case Filter::Kind::Convolution: return pixels * 4 * (size_t(filter.matrixX) * filter.matrixY + 1);
    default: return pixels * blurring;
    }
}

void BoxBlur(uint32_t* pixels, int width, int height, int boxWidth, int boxHeight, int passes)
{
    TFilterScratch scratch;
    BoxBlur(pixels, width, height, boxWidth, boxHeight, passes, scratch);
}

void BoxBlur(uint32_t* pixels, int width, int height, int boxWidth, int boxHeight, int passes, TFilterScratch& scratch)
{
    if (width <= 0 || height <= 0 || passes <= 0 || (boxWidth <= 1 && boxHeight <= 1)) return;
    const size_t count = size_t(width) * height;
    std::array<Plane, 4> planes;
    for (int c = 0; c < 4; ++c) {
        planes[c].resize(count);
        ChannelValues(pixels, count, 24 - 8 * c, planes[c].data());
        BlurPlane(planes[c], width, height, boxWidth, boxHeight, std::min(passes, MaxPasses), scratch);
    }
    JoinChannels(planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), count, pixels);
}

void ApplyFilter(uint32_t* pixels, int width, int height, const Filter& filter, double scale)
{
    TFilterScratch scratch;
    ApplyFilter(pixels, width, height, filter, scale, scratch);
}

void ApplyFilter(uint32_t* pixels, int width, int height, const Filter& filter, double scale, TFilterScratch& scratch)
{
    if (width <= 0 || height <= 0) return;
    switch (filter.kind) {
    case Filter::Kind::Blur:
        BoxBlur(pixels, width, height, BoxOf(filter.blurX, scale), BoxOf(filter.blurY, scale), PassesOf(filter), scratch);
        break;
    case Filter::Kind::DropShadow:
    case Filter::Kind::Glow:
    case Filter::Kind::GradientGlow: Shadow(pixels, width, height, filter, scale, scratch); break;
    case Filter::Kind::Bevel:
    case Filter::Kind::GradientBevel: Bevel(pixels, width, height, filter, scale, scratch); break;
    case Filter::Kind::ColorMatrix: ColorMatrix(pixels, width, height, filter); break;
    case Filter::Kind::Convolution: Convolution(pixels, width, height, filter); break;
    case Filter::Kind::DisplacementMap:
        ApplyDisplacementMap(pixels, width, height, filter.displacement, scale);
        break;
    }
}

}  // namespace show::swf
