// Every transition style rendering one 1920x1080 frame at 50 percent: the
// median and the maximum over the styles, with the cost of a plain frame copy
// printed beside them for scale.
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "picshow/Transitions.h"

namespace {

QImage Photo(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(((x * seed) & 255) << 16 | ((y * 3) & 255) << 8 | ((x + y) & 255));
    }
    return image;
}

template <typename F> double BestMilliseconds(F work, int repeats = 7)
{
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main()
{
    const QImage from = Photo(3), to = Photo(7);
    QImage out(from.size(), QImage::Format_RGB32);
    const double copy = BestMilliseconds([&] { std::memcpy(out.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes())); });
    std::vector<std::pair<double, int>> times;
    for (int style = 1; style <= show::TransitionStyleCount; ++style)
        times.emplace_back(BestMilliseconds([&] { show::RenderTransition(style, from, to, 50, out); }), style);
    std::sort(times.begin(), times.end());
    std::printf("1920x1080 frame at 50%%, best of 7 per style:\n");
    std::printf("  median over %zu styles %.2f ms, maximum %.2f ms (%s), frame copy %.2f ms\n", times.size(),
                times[times.size() / 2].first, times.back().first, show::TransitionName(times.back().second), copy);
    std::printf("  slowest five:");
    for (std::size_t i = times.size() - 5; i < times.size(); ++i)
        std::printf(" %s %.2f ms;", show::TransitionName(times[i].second), times[i].first);
    std::printf("\n");
    return 0;
}
