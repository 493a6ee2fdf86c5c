/*
 * Redraws a picture at an exact size in two stages. Halve shrinks it while a side is at least
 * twice its target, then a bilinear pass covers the rest, with Taps working out the source
 * positions once per column and once per row. Both stages read pixels as 32-bit words, so the
 * source is converted to Format_RGB32 before either runs.
 */
#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/PixelBlend.h"

namespace show {

namespace {
// Averages pairs of columns and/or rows.
QImage Halve(const QImage& source, bool columns, bool rows)
{
    // An odd last column or row is dropped: 5 columns become 2.
    const int w = columns ? source.width() / 2 : source.width();
    const int h = rows ? source.height() / 2 : source.height();
    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(source.constScanLine(rows ? 2 * y : y));
        const auto* b = reinterpret_cast<const std::uint32_t*>(source.constScanLine(rows ? 2 * y + 1 : y));
        auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = columns ? 2 * x : x, x1 = columns ? 2 * x + 1 : x;
            // When only one direction is halved the same pixels enter twice, so the divisor stays
            // 4. Columns of 10 and 13 give (10 + 13 + 10 + 13 + 2) >> 2 = 12.
            const std::uint32_t p[4] = {a[x0], a[x1], b[x0], b[x1]};
            std::uint32_t rb = 0, g = 0;
            for (const std::uint32_t q : p) {
                rb += q & 0x00FF00FFu;
                g += q & 0x0000FF00u;
            }
            // A channel's sum is at most 4 * 255 = 1020, which fits in the gap between blue and
            // red, so the two never mix. The added constants are 2 in each channel and round to
            // nearest; the masks drop the bits shifted out of the channel above.
            out[x] = 0xFF000000u | (((rb + 0x00020002u) >> 2) & 0x00FF00FFu) | (((g + 0x00000200u) >> 2) & 0x0000FF00u);
        }
    }
    return result;
}

struct TTap {
    int Index;           // first source sample
    std::uint32_t Next;  // weight of the second sample, 0..256
};

// Where each of `target` samples falls in `source` samples (pixel centres aligned).
std::vector<TTap> Taps(int source, int target)
{
    std::vector<TTap> taps(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        // For 3 samples drawn as 2, the positions are 0.25 and 1.75, giving index 0 with weight 64
        // and index 1 with weight 192. The clamp holds positions that fall outside the outer pixel
        // centres when enlarging.
        const double position = std::clamp((i + 0.5) * source / target - 0.5, 0.0, source - 1.0);
        const int index = std::min(static_cast<int>(position), source - 1);
        const auto next = static_cast<std::uint32_t>(std::lround((position - index) * 256));
        // The last sample has no neighbour, so its weight is 0 and resampleRow does not read past
        // the row.
        taps[static_cast<std::size_t>(i)] = {index, index + 1 < source ? next : 0};
    }
    return taps;
}
}  // namespace

QImage ResamplePicture(const QImage& source, QSize size)
{
    if (size.isEmpty() || source.isNull()) return {};
    QImage picture = source.convertToFormat(QImage::Format_RGB32);
    for (;;) {
        // The directions are judged separately. A width of 5000 for a target of 1000 goes to 2500,
        // then 1250, and stops there, never below the target.
        const bool columns = picture.width() >= 2 * size.width(), rows = picture.height() >= 2 * size.height();
        if (!columns && !rows) break;
        picture = Halve(picture, columns, rows);
    }
    if (picture.size() == size) return picture;

    const std::vector<TTap> across = Taps(picture.width(), size.width());
    const std::vector<TTap> down = Taps(picture.height(), size.height());
    QImage result(size, QImage::Format_RGB32);
    std::vector<std::uint32_t> upper(static_cast<std::size_t>(size.width())), lower(upper.size());
    const auto resampleRow = [&](int y, std::vector<std::uint32_t>& row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        for (std::size_t x = 0; x < across.size(); ++x) {
            const TTap& tap = across[x];
            row[x] = tap.Next == 0 ? in[tap.Index] : BlendPixels(in[tap.Index], in[tap.Index + 1], tap.Next);
        }
    };
    // Source rows already resampled across are kept, with their numbers, for the next output row.
    // Row indexes only grow, so the old lower row often becomes the new upper one and is swapped
    // in instead of being computed again. Enlarging 2 rows to 4 resamples 3 rows in all, not 8.
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        const TTap& tap = down[static_cast<std::size_t>(y)];
        const int nextRow = std::min(tap.Index + 1, picture.height() - 1);
        if (upperRow != tap.Index) {
            if (lowerRow == tap.Index) std::swap(upper, lower), std::swap(upperRow, lowerRow);
            else resampleRow(tap.Index, upper), upperRow = tap.Index;
        }
        if (lowerRow != nextRow) resampleRow(nextRow, lower), lowerRow = nextRow;
        auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (std::size_t x = 0; x < upper.size(); ++x) out[x] = BlendPixels(upper[x], lower[x], tap.Next);
    }
    return result;
}

}  // namespace show
