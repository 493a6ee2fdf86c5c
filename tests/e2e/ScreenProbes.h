// What the end-to-end suites read off the screen: colours near enough after
// lossy coding, a show's stored colour form, and probes of where a clip or a
// movie lies on the screen.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>

namespace show::test {

// Video coding shifts a solid colour by a few levels.
constexpr int ColourTolerance = 28;

bool Near(QRgb pixel, QRgb expected, int tolerance = ColourTolerance);
std::string Hex(QRgb pixel);
// A colour as a show stores it: 0x00BBGGRR.
std::int32_t PackageColor(QRgb rgb);
// Whether the screen's centre shows `colour`.
std::function<bool(const QImage&)> CentreIs(QRgb colour);
int CountNear(const QImage& shot, QRgb colour, const QRect& area, int tolerance = ColourTolerance);
// What keeps `shot` from showing a clip that fills `place` exactly (every
// pixel just inside its edges of the clip's colour, every pixel just outside
// them of the background's): one line a probe that fails, nothing when none.
std::string Misplaced(const QImage& shot, const QRect& place, QRgb clip, QRgb around);

}  // namespace show::test
