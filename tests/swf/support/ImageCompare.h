// The reference corpus's fair comparison of a render with a reference picture:
// both composited on white, a shift-tolerant difference that forgives
// anti-aliasing and sub-pixel placement, the share of bad pixels, solid bad
// areas (3x3 blocks all bad) and the PSNR over flat areas.
#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace show::swf::test {

struct ImageComparison {
    bool sizeMatches = false;
    double badPercent = 0;   // pixels whose shift-tolerant difference exceeds 64
    long solidBad = 0;       // bad pixels whose whole 3x3 block is bad
    double flatPsnr = 0;     // dB over pixels flat in both pictures; 99.99 for identical
    double psnr = 0;         // plain PSNR, for information
    bool Pass() const { return sizeMatches && solidBad == 0 && badPercent <= 1.5 && flatPsnr >= 30.0; }
    std::string Summary() const;
};

ImageComparison CompareImages(const QImage& actual, const QImage& expected,
                              const std::vector<QRect>& ignoreRects = {});

}  // namespace show::swf::test
