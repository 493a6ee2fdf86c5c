// The SWF format's basic records as values: colours, rectangles, points,
// affine matrices and colour transforms. Coordinates are in twips (1/20 pixel)
// unless a name says otherwise.
#pragma once

#include <cstdint>

namespace show::swf {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t Width() const { return xMax - xMin; }
    int32_t Height() const { return yMax - yMin; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the format's ScaleX, RotateSkew0,
// RotateSkew1, ScaleY, TranslateX, TranslateY).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (outer * inner).Apply(p) == outer.Apply(inner.Apply(p)).
    friend Matrix operator*(const Matrix& outer, const Matrix& inner)
    {
        return {outer.a * inner.a + outer.c * inner.b,     outer.b * inner.a + outer.d * inner.b,
                outer.a * inner.c + outer.c * inner.d,     outer.b * inner.c + outer.d * inner.d,
                outer.a * inner.tx + outer.c * inner.ty + outer.tx, outer.b * inner.tx + outer.d * inner.ty + outer.ty};
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// colour' = colour * mul + add, per channel, clamped to 0..255; add in 0..255 units.
struct ColorTransform {
    double mulR = 1, mulG = 1, mulB = 1, mulA = 1;
    double addR = 0, addG = 0, addB = 0, addA = 0;

    bool IsIdentity() const
    {
        return mulR == 1 && mulG == 1 && mulB == 1 && mulA == 1 && addR == 0 && addG == 0 && addB == 0 && addA == 0;
    }
    Rgba Apply(Rgba c) const
    {
        auto channel = [](uint8_t v, double mul, double add) {
            const double out = v * mul + add;
            return static_cast<uint8_t>(out <= 0 ? 0 : out >= 255 ? 255 : out);
        };
        return {channel(c.r, mulR, addR), channel(c.g, mulG, addG), channel(c.b, mulB, addB), channel(c.a, mulA, addA)};
    }
    // This transform applied first, then `outer` (a child's transform inside its parent's).
    ColorTransform Then(const ColorTransform& outer) const
    {
        return {mulR * outer.mulR, mulG * outer.mulG, mulB * outer.mulB, mulA * outer.mulA,
                addR * outer.mulR + outer.addR, addG * outer.mulG + outer.addG,
                addB * outer.mulB + outer.addB, addA * outer.mulA + outer.addA};
    }
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace show::swf
