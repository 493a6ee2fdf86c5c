// Screen probes of the end-to-end suites.
#include "tests/e2e/ScreenProbes.h"

#include <cstdio>
#include <cstdlib>

namespace show::test {

bool Near(QRgb pixel, QRgb expected, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

std::string Hex(QRgb pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", pixel & 0xFFFFFFu);
    return text;
}

// A colour as a show stores it: 0x00BBGGRR.
std::int32_t PackageColor(QRgb rgb) { return qBlue(rgb) << 16 | qGreen(rgb) << 8 | qRed(rgb); }

// Whether the screen's centre shows `colour`.
std::function<bool(const QImage&)> CentreIs(QRgb colour)
{
    return [colour](const QImage& shot) { return Near(shot.pixel(512, 384), colour); };
}

int CountNear(const QImage& shot, QRgb colour, const QRect& area, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += Near(shot.pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// What keeps `shot` from showing a clip that fills `place` exactly (every
// pixel just inside its edges of the clip's colour, every pixel just outside
// them of the background's): one line a probe that fails, nothing when none.
std::string Misplaced(const QImage& shot, const QRect& place, QRgb clip, QRgb around)
{
    const int left = place.left(), top = place.top(), right = place.right(), bottom = place.bottom();
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    struct TProbe {
        int X, Y;
        bool Inside;
        const char* Where;
    };
    const TProbe probes[] = {
        {left, top, true, "top-left corner"},
        {right, top, true, "top-right corner"},
        {left, bottom, true, "bottom-left corner"},
        {right, bottom, true, "bottom-right corner"},
        {left, midY, true, "left edge"},
        {right, midY, true, "right edge"},
        {midX, top, true, "top edge"},
        {midX, bottom, true, "bottom edge"},
        {left - 1, midY, false, "left of the left edge"},
        {right + 1, midY, false, "right of the right edge"},
        {midX, top - 1, false, "above the top edge"},
        {midX, bottom + 1, false, "below the bottom edge"},
        {left - 1, top - 1, false, "beyond the top-left corner"},
        {right + 1, bottom + 1, false, "beyond the bottom-right corner"},
    };
    std::string faults;
    for (const TProbe& probe : probes) {
        const QRgb pixel = shot.pixel(probe.X, probe.Y);
        const bool matches = probe.Inside ? Near(pixel, clip) : (pixel & 0xFFFFFFu) == (around & 0xFFFFFFu);
        if (!matches)
            faults += std::string(probe.Where) + " (" + std::to_string(probe.X) + ", " + std::to_string(probe.Y) +
                      ") is " + Hex(pixel) + ", not " + (probe.Inside ? "the clip's " + Hex(clip) : "the background") +
                      "\n";
    }
    return faults;
}

}  // namespace show::test
