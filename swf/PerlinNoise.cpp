// BitmapData.perlinNoise: gradient noise on a lattice one feature (baseX by
// baseY pixels) apart, summed over octaves of twice the frequency and half
// the weight; each chosen channel its own noise (gray: one for all three).
// Fractal sums map -1..1 to 0..255; turbulence sums absolute values. Stitched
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

    size_t Corner(int64_t x, int64_t y, int channel) const
    {
        const auto wrap = [](int64_t v) { return size_t(((v % LatticeSize) + LatticeSize) % LatticeSize); };
        return order[(order[(order[wrap(x)] + wrap(y)) % LatticeSize] + size_t(channel) * 61) % LatticeSize];
    }

    // Noise in about -1..1 at (x, y); periods above 0 wrap the lattice.
    double At(double x, double y, int64_t periodX, int64_t periodY, int channel) const
    {
        const double fx = std::floor(x), fy = std::floor(y);
        int64_t x0 = int64_t(fx), y0 = int64_t(fy), x1 = x0 + 1, y1 = y0 + 1;
        if (periodX > 0) x0 = ((x0 % periodX) + periodX) % periodX, x1 = ((x1 % periodX) + periodX) % periodX;
        if (periodY > 0) y0 = ((y0 % periodY) + periodY) % periodY, y1 = ((y1 % periodY) + periodY) % periodY;
        const double dx = x - fx, dy = y - fy;
        const auto dot = [&](int64_t cx, int64_t cy, double ox, double oy) {
            const size_t g = Corner(cx, cy, channel);
            return gradientX[g] * ox + gradientY[g] * oy;
        };
        const auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
        const double u = fade(dx), v = fade(dy);
        const double top = dot(x0, y0, dx, dy) + u * (dot(x1, y0, dx - 1, dy) - dot(x0, y0, dx, dy));
        const double bottom = dot(x0, y1, dx, dy - 1) + u * (dot(x1, y1, dx - 1, dy - 1) - dot(x0, y1, dx, dy - 1));
        return std::clamp((top + v * (bottom - top)) * std::numbers::sqrt2, -1.0, 1.0);
    }
};

double Frequency(double base) { return std::isfinite(base) && base > 0 ? 1 / base : 0; }

}  // namespace

void FillPerlinNoise(TBitmapView bitmap, const TPerlinOptions& options)
{
    Image& image = bitmap.image;
    if (image.pixels.size() != size_t(image.width) * size_t(std::max(0, image.height))) return;
    const TLattice lattice(options.seed);
    const int octaves = std::clamp(options.octaves, 0, MaxPerlinOctaves);
    const bool alpha = bitmap.transparent && (options.channels & AlphaChannel);
    // The channels with noise of their own, in the order red, green, blue, alpha.
    std::array<bool, 4> noisy = {options.grayScale || (options.channels & RedChannel),
                                 !options.grayScale && (options.channels & GreenChannel),
                                 !options.grayScale && (options.channels & BlueChannel), alpha};
    const double baseFrequencyX = Frequency(options.baseX), baseFrequencyY = Frequency(options.baseY);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::array<uint32_t, 4> values = {0, 0, 0, 255};
            for (size_t c = 0; c < 4; ++c) {
                if (!noisy[c]) continue;
                double sum = 0, weight = 1, frequencyX = baseFrequencyX, frequencyY = baseFrequencyY;
                for (int o = 0; o < octaves; ++o) {
                    const Point offset = size_t(o) < options.offsets.size() ? options.offsets[size_t(o)] : Point{};
                    const int64_t periodX =
                        options.stitch ? std::max<int64_t>(1, std::llround(image.width * frequencyX)) : 0;
                    const int64_t periodY =
                        options.stitch ? std::max<int64_t>(1, std::llround(image.height * frequencyY)) : 0;
                    const double sx = std::isfinite(offset.x) ? (x + offset.x) * frequencyX : 0;
                    const double sy = std::isfinite(offset.y) ? (y + offset.y) * frequencyY : 0;
                    const double n = lattice.At(sx, sy, periodX, periodY, int(c));
                    sum += (options.fractal ? n : std::abs(n)) * weight;
                    weight *= 0.5, frequencyX *= 2, frequencyY *= 2;
                }
                const double level = options.fractal ? (sum + 1) * 128 : sum * 256;
                values[c] = uint32_t(std::clamp(level, 0.0, 255.0));
            }
            if (options.grayScale) values[1] = values[2] = values[0];
            const uint32_t argb = values[3] << 24 | values[0] << 16 | values[1] << 8 | values[2];
            image.pixels[size_t(y) * image.width + x] = StoredPixel(argb, bitmap.transparent);
        }
    }
}

}  // namespace show::swf
