/*
 * Redraws one stderr line in place, by a carriage return, each time the whole percentage changes,
 * and ends it with a newline on destruction if anything was drawn.
 */
#include "tools/showpack/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace show {

namespace {
constexpr std::uint64_t MinimumShownBytes = 32ull << 20;  // smaller copies finish before a bar helps
// Must not exceed the run of # signs in Update, which the bar is cut from.
constexpr int BarWidth = 30;
}  // namespace

TProgressBar::TProgressBar(std::string label, std::uint64_t total)
    : Label(std::move(label)), Total(total), Enabled(total >= MinimumShownBytes && ::isatty(STDERR_FILENO) == 1)
{
}

TProgressBar::~TProgressBar()
{
    if (Enabled && LastPercent >= 0) std::fputc('\n', stderr);
}

void TProgressBar::Update(std::uint64_t done)
{
    if (!Enabled) return;
    // An enabled bar has a Total of at least 32 MiB, so this never divides by zero.
    const int percent = static_cast<int>(done * 100 / Total);
    if (percent == LastPercent) return;
    LastPercent = percent;
    const int filled = percent * BarWidth / 100;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%% %llu/%llu MiB", Label.c_str(), filled,
                 "##############################", BarWidth - filled, "", percent,
                 static_cast<unsigned long long>(done >> 20), static_cast<unsigned long long>(Total >> 20));
    std::fflush(stderr);
}

}  // namespace show
