// BitmapData.perlinNoise: gradient noise on a lattice one feature (baseX by
// baseY pixels) apart, summed over octaves of twice the frequency and half
// the weight; each chosen channel its own noise (gray: one for all three).
// Fractal sums map -1..1 to 0..255 (nothing summed is 127); turbulence
// sums absolute values (nothing summed is 0). Stitched
// noise wraps its lattice at the bitmap's edges so the picture tiles. The
// lattice's gradients and order come from the seed's random sequence.
#include "swf/BitmapOperations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace show::swf {
namespace {

constexpr int LatticeSize = 256;

struct TLattice {
    std::array<uint8_t, LatticeSize> order{};
    std::array<double, LatticeSize> gradientX{}, gradientY{};

    explicit TLattice(int32_t seed)
    {
        TSeededRandom random(seed);
        for (int i = 0; i < LatticeSize; ++i) order[size_t(i)] = uint8_t(i);
        for (int i = LatticeSize - 1; i > 0; --i) std::swap(order[size_t(i)], order[random.Next() % uint32_t(i + 1)]);
        for (int i = 0; i < LatticeSize; ++i) {
            const double angle = double(random.Next() % 65536) / 65536.0 * 2 * std::numbers::pi;
            gradientX[size_t(i)] = std::cos(angle), gradientY[size_t(i)] = std::sin(angle);
        }
    }

    // The gradient of a lattice corner: `column` is order[x], `row` y, both within the lattice.
    size_t Corner(uint8_t column, size_t row, size_t channel) const
    {
        return order[(order[(column + row) % LatticeSize] + channel * 61) % LatticeSize];
    }
};

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One axis of one octave at one pixel: the lattice cells on each side (their
// places in the lattice, wrapped by the stitching period), how far along the
// cell the pixel is, and that distance faded.
struct TAxisStep {
    size_t low = 0, high = 0;
    double along = 0, faded = 0;
};

int64_t Wrapped(int64_t v, int64_t period) { return period > 0 ? ((v % period) + period) % period : v; }

TAxisStep AxisStep(double position, int64_t period)
{
    // The lattice repeats every period (stitched) or every LatticeSize cells:
    // brought into one repeat, any finite position keeps its cell exactly.
    if (!std::isfinite(position)) position = 0;
    const double repeat = period > 0 ? double(period) : double(LatticeSize);
    position = std::fmod(position, repeat);
    if (position < 0) position += repeat;
    const double cell = std::floor(position);
    const auto lattice = [](int64_t v) { return size_t(((v % LatticeSize) + LatticeSize) % LatticeSize); };
    TAxisStep step;
    step.low = lattice(Wrapped(int64_t(cell), period));
    step.high = lattice(Wrapped(int64_t(cell) + 1, period));
    step.along = position - cell;
    step.faded = Fade(step.along);
    return step;
}

double Frequency(double base) { return std::isfinite(base) && base > 0 ? 1 / base : 0; }

// The most lattice cells a stitched octave wraps after (far more than a bitmap's pixels).
constexpr double MaxPeriod = double(1 << 30);

}  // namespace

void FillPerlinNoise(TBitmapView bitmap, const TPerlinOptions& options)
{
    Image& image = bitmap.image;
    const int width = image.width, height = image.height;
    if (width <= 0 || height <= 0 || image.pixels.size() != size_t(width) * size_t(height)) return;
    const TLattice lattice(options.seed);
    const int octaves = std::clamp(options.octaves, 0, MaxPerlinOctaves);
    const bool alpha = bitmap.transparent && (options.channels & AlphaChannel);
    // The channels with noise of their own, in the order red, green, blue, alpha.
    const std::array<bool, 4> noisy = {options.grayScale || (options.channels & RedChannel),
                                       !options.grayScale && (options.channels & GreenChannel),
                                       !options.grayScale && (options.channels & BlueChannel), alpha};
    // Each octave's steps along every column and every row, worked out once.
    std::vector<std::vector<TAxisStep>> columns(static_cast<size_t>(octaves)), rows(static_cast<size_t>(octaves));
    double frequencyX = Frequency(options.baseX), frequencyY = Frequency(options.baseY);
    for (int o = 0; o < octaves; ++o) {
        const Point offset = size_t(o) < options.offsets.size() ? options.offsets[size_t(o)] : Point{};
        const auto period = [&](int size, double frequency) {
            return options.stitch ? int64_t(std::llround(std::clamp(size * frequency, 1.0, MaxPeriod))) : int64_t(0);
        };
        const int64_t periodX = period(width, frequencyX), periodY = period(height, frequencyY);
        columns[size_t(o)].resize(size_t(width));
        rows[size_t(o)].resize(size_t(height));
        for (int x = 0; x < width; ++x)
            columns[size_t(o)][size_t(x)] = AxisStep(std::isfinite(offset.x) ? (x + offset.x) * frequencyX : 0, periodX);
        for (int y = 0; y < height; ++y)
            rows[size_t(o)][size_t(y)] = AxisStep(std::isfinite(offset.y) ? (y + offset.y) * frequencyY : 0, periodY);
        frequencyX *= 2, frequencyY *= 2;
    }
    const auto& g = lattice;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<uint32_t, 4> values = {0, 0, 0, 255};
            for (size_t c = 0; c < 4; ++c) {
                if (!noisy[c]) continue;
                double sum = 0, weight = 1;
                for (size_t o = 0; o < size_t(octaves); ++o) {
                    const TAxisStep& sx = columns[o][size_t(x)];
                    const TAxisStep& sy = rows[o][size_t(y)];
                    const uint8_t left = g.order[sx.low], right = g.order[sx.high];
                    const auto dot = [&](uint8_t column, size_t row, double ox, double oy) {
                        const size_t corner = g.Corner(column, row, c);
                        return g.gradientX[corner] * ox + g.gradientY[corner] * oy;
                    };
                    const double dx = sx.along, dy = sy.along;
                    const double topLeft = dot(left, sy.low, dx, dy), topRight = dot(right, sy.low, dx - 1, dy);
                    const double bottomLeft = dot(left, sy.high, dx, dy - 1);
                    const double bottomRight = dot(right, sy.high, dx - 1, dy - 1);
                    const double top = topLeft + sx.faded * (topRight - topLeft);
                    const double bottom = bottomLeft + sx.faded * (bottomRight - bottomLeft);
                    const double n = std::clamp((top + sy.faded * (bottom - top)) * std::numbers::sqrt2, -1.0, 1.0);
                    sum += (options.fractal ? n : std::abs(n)) * weight;
                    weight *= 0.5;
                }
                const double level = options.fractal ? (sum + 1) * 127.5 : sum * 255;
                values[c] = uint32_t(std::clamp(level, 0.0, 255.0));
            }
            if (options.grayScale) values[1] = values[2] = values[0];
            const uint32_t argb = values[3] << 24 | values[0] << 16 | values[1] << 8 | values[2];
            image.pixels[size_t(y) * width + x] = StoredPixel(argb, bitmap.transparent);
        }
    }
}

}  // namespace show::swf
