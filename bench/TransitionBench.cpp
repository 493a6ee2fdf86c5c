// Every transition style rendering one frame at 50 percent, on the frames of a
// 1920x1080 screen and of a 3840x2160 one (a 4K screen at 200 % scaling gets
// frames of its device pixels): per size the median and the maximum over the
// styles, with a plain frame copy beside them for scale, and the ratio of the
// two sizes. The sizes alternate style by style, so both see the same machine.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/Timing.h"
#include "picshow/Transitions.h"

namespace {

using show::bench::Best;
using show::bench::Median;
using show::bench::Milliseconds;

constexpr int Rounds = 7;

QImage Photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(((x * seed) & 255) << 16 | ((y * 3) & 255) << 8 | ((x + y) & 255));
    }
    return image;
}

struct TFrames {
    const char* Name;
    QImage From, To, Out;
    std::vector<std::pair<double, int>> Times;  // best ms, style
    double Copy = 0;

    TFrames(const char* name, int width, int height)
        : Name(name), From(Photo(width, height, 3)), To(Photo(width, height, 7)),
          Out(width, height, QImage::Format_RGB32)
    {
    }

    double BestOf(const std::function<void()>& work)
    {
        std::vector<double> runs;
        for (int i = 0; i < Rounds; ++i) runs.push_back(Milliseconds(work));
        return Best(runs);
    }

    void TimeCopy()
    {
        Copy = BestOf([this] { std::memcpy(Out.bits(), From.constBits(), static_cast<std::size_t>(From.sizeInBytes())); });
    }

    void TimeStyle(int style)
    {
        Times.emplace_back(BestOf([&] { show::RenderTransition(style, From, To, 50, Out); }), style);
    }

    double MedianTime() const
    {
        std::vector<double> values;
        for (const auto& [ms, style] : Times) values.push_back(ms);
        return Median(values);
    }

    void Print()
    {
        std::sort(Times.begin(), Times.end());
        std::printf("%s frame at 50%%, best of %d per style:\n", Name, Rounds);
        std::printf("  median over %zu styles %.2f ms, maximum %.2f ms (%s), frame copy %.2f ms\n", Times.size(),
                    MedianTime(), Times.back().first, show::TransitionName(Times.back().second), Copy);
        std::printf("  slowest five:");
        for (std::size_t i = Times.size() - 5; i < Times.size(); ++i)
            std::printf(" %s %.2f ms;", show::TransitionName(Times[i].second), Times[i].first);
        std::printf("\n");
    }
};

}  // namespace

int main()
{
    TFrames fullHd("1920x1080", 1920, 1080), ultraHd("3840x2160", 3840, 2160);
    fullHd.TimeCopy();
    ultraHd.TimeCopy();
    for (int style = 1; style <= show::TransitionStyleCount; ++style) {
        fullHd.TimeStyle(style);
        ultraHd.TimeStyle(style);
    }
    fullHd.Print();
    ultraHd.Print();
    std::printf("3840x2160 against 1920x1080 (4x the pixels): median %.2fx, slowest %.2fx, copy %.2fx\n",
                ultraHd.MedianTime() / fullHd.MedianTime(), ultraHd.Times.back().first / fullHd.Times.back().first,
                ultraHd.Copy / fullHd.Copy);
    return 0;
}
