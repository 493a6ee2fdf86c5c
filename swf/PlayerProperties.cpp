// Reading and writing clip properties on display objects.
#include "swf/PlayerProperties.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;
constexpr double DegreesPerRadian = 180 / std::numbers::pi;
constexpr double MaxPropertyValue = 1e7;

Bounds FromRect(const Rect& r) { return {double(r.xMin), double(r.yMin), double(r.xMax), double(r.yMax)}; }

Bounds Transformed(const Bounds& b, const Matrix& m)
{
    const Point corners[4] = {m.Apply({b.xMin, b.yMin}), m.Apply({b.xMax, b.yMin}), m.Apply({b.xMin, b.yMax}),
                              m.Apply({b.xMax, b.yMax})};
    Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        out.xMin = std::min(out.xMin, p.x), out.xMax = std::max(out.xMax, p.x);
        out.yMin = std::min(out.yMin, p.y), out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

void Include(std::optional<Bounds>& into, const Bounds& b)
{
    if (!into) {
        into = b;
        return;
    }
    into->xMin = std::min(into->xMin, b.xMin), into->xMax = std::max(into->xMax, b.xMax);
    into->yMin = std::min(into->yMin, b.yMin), into->yMax = std::max(into->yMax, b.yMax);
}

// A clip's drawing and children.
std::optional<Bounds> ChildrenBounds(const Movie& movie, const DisplayObject& object)
{
    std::optional<Bounds> all;
    if (object.drawing && !object.drawing->Empty()) Include(all, FromRect(object.drawing->GetShape().bounds));
    for (const auto& [depth, child] : object.children)
        if (const auto b = ObjectBounds(movie, *child)) Include(all, *b);
    return all;
}

// Setting these takes the object's transform from the timeline.
bool TakesTransformFromTimeline(ClipProperty property)
{
    switch (property) {
    case ClipProperty::X: case ClipProperty::Y: case ClipProperty::XScale: case ClipProperty::YScale:
    case ClipProperty::Rotation: case ClipProperty::Alpha: case ClipProperty::Width: case ClipProperty::Height:
        return true;
    default: return false;
    }
}

}  // namespace

// The character's own extent, children included, before the object's matrix.
std::optional<Bounds> LocalBounds(const Movie& movie, const DisplayObject& object)
{
    const Character* character = object.character;
    if (const TBitmapPixels* bitmap = object.attachedBitmap ? object.attachedBitmap->pixels.get() : nullptr)
        return Bounds{0, 0, bitmap->image.width * TwipsPerPixel, bitmap->image.height * TwipsPerPixel};
    if (!character) return ChildrenBounds(movie, object);
    if (const auto* shape = std::get_if<Shape>(character)) return FromRect(shape->bounds);
    if (const auto* morph = std::get_if<MorphShape>(character)) {
        const double t = object.ratio / 65535.0;
        const Bounds a = FromRect(morph->startBounds), b = FromRect(morph->endBounds);
        return Bounds{a.xMin + (b.xMin - a.xMin) * t, a.yMin + (b.yMin - a.yMin) * t, a.xMax + (b.xMax - a.xMax) * t,
                      a.yMax + (b.yMax - a.yMax) * t};
    }
    if (const auto* text = std::get_if<Text>(character)) return Transformed(FromRect(text->bounds), text->matrix);
    if (const auto* edit = std::get_if<EditText>(character)) return FromRect(object.field ? object.field->bounds : edit->bounds);
    if (const auto* bitmap = std::get_if<Bitmap>(character))
        return Bounds{0, 0, bitmap->image.width * TwipsPerPixel, bitmap->image.height * TwipsPerPixel};
    if (const auto* video = std::get_if<VideoStream>(character))
        return Bounds{0, 0, video->width * TwipsPerPixel, video->height * TwipsPerPixel};
    return ChildrenBounds(movie, object);
}

namespace {

double XScale(const Matrix& m) { return std::hypot(m.a, m.b); }
double YScale(const Matrix& m) { return std::hypot(m.c, m.d); }
double XAngle(const Matrix& m) { return std::atan2(m.b, m.a); }
double YAngle(const Matrix& m) { return std::atan2(-m.c, m.d); }

void SetXScale(Matrix& m, double scale)
{
    const double angle = XAngle(m);
    m.a = scale * std::cos(angle);
    m.b = scale * std::sin(angle);
}

void SetYScale(Matrix& m, double scale)
{
    const double angle = YAngle(m);
    m.c = -scale * std::sin(angle);
    m.d = scale * std::cos(angle);
}

// The scale and rotation a script changes: what it set before, else what the matrix shows.
DisplayObject::ScriptScale& ScaleOf(DisplayObject& object)
{
    if (!object.scriptScale) {
        const Matrix& m = object.matrix;
        object.scriptScale = std::make_unique<DisplayObject::ScriptScale>(
            DisplayObject::ScriptScale{XScale(m), YScale(m), XAngle(m) * DegreesPerRadian, YAngle(m) - XAngle(m)});
    }
    return *object.scriptScale;
}

// Degrees wrapped into [-180, 180], as _rotation reads (either end kept as given).
double NormalDegrees(double degrees)
{
    double turned = std::fmod(degrees, 360.0);
    if (turned > 180) turned -= 360;
    else if (turned < -180) turned += 360;
    return turned;
}

void ApplyScale(DisplayObject& object)
{
    const DisplayObject::ScriptScale& scale = *object.scriptScale;
    const double angle = scale.rotation / DegreesPerRadian;
    // The matrix keeps what a painter can use.
    const double limit = MaxPropertyValue / 100;
    const double xScale = std::clamp(scale.xScale, -limit, limit), yScale = std::clamp(scale.yScale, -limit, limit);
    Matrix& m = object.matrix;
    m.a = xScale * std::cos(angle);
    m.b = xScale * std::sin(angle);
    m.c = -yScale * std::sin(angle + scale.skew);
    m.d = yScale * std::cos(angle + scale.skew);
}

// A text field's position is its bounds' corner: where the matrix puts the
// corner, less where it puts the field's origin (twips).
Point FieldOrigin(const DisplayObject& object)
{
    if (!object.field) return {};
    const Matrix& m = object.matrix;
    const Rect& bounds = object.field->bounds;
    return {m.a * bounds.xMin + m.c * bounds.yMin, m.b * bounds.xMin + m.d * bounds.yMin};
}

}  // namespace

std::optional<Bounds> ObjectBounds(const Movie& movie, const DisplayObject& object)
{
    const auto local = LocalBounds(movie, object);
    if (!local) return std::nullopt;
    return Transformed(*local, object.matrix);
}

std::optional<Value> ReadObjectProperty(const Movie& movie, const DisplayObject& object, ClipProperty property)
{
    const Matrix& m = object.matrix;
    switch (property) {
    case ClipProperty::X: return (m.tx + FieldOrigin(object).x) / TwipsPerPixel;
    case ClipProperty::Y: return (m.ty + FieldOrigin(object).y) / TwipsPerPixel;
    case ClipProperty::XScale: return (object.scriptScale ? object.scriptScale->xScale : XScale(m)) * 100;
    case ClipProperty::YScale: return (object.scriptScale ? object.scriptScale->yScale : YScale(m)) * 100;
    case ClipProperty::Alpha: return object.cxform.mulA * 100;
    case ClipProperty::Visible: return object.visible;
    case ClipProperty::Rotation: return object.scriptScale ? object.scriptScale->rotation : XAngle(m) * DegreesPerRadian;
    case ClipProperty::Name: return object.name;
    case ClipProperty::Width:
    case ClipProperty::Height: {
        const auto b = ObjectBounds(movie, object);
        if (!b) return 0.0;
        return (property == ClipProperty::Width ? b->xMax - b->xMin : b->yMax - b->yMin) / TwipsPerPixel;
    }
    default: return std::nullopt;
    }
}

void WriteObjectProperty(const Movie& movie, DisplayObject& object, ClipProperty property, double number,
                         const std::string& text)
{
    Matrix& m = object.matrix;
    const bool usable = std::isfinite(number);
    // A position is kept in 32-bit twips: an infinite one is the lowest of them, NaN leaves it.
    const double written = number;
    const auto position = [&](double& twips) {
        if (std::isinf(written)) twips = std::numeric_limits<int32_t>::min();
        else if (usable) twips = std::clamp(written * TwipsPerPixel, -2147483648.0, 2147483647.0);
    };
    // Scripts may write any number; the tree keeps what a painter can use.
    number = std::clamp(number, -MaxPropertyValue, MaxPropertyValue);
    if (TakesTransformFromTimeline(property)) object.transformedByScript = true;
    switch (property) {
    case ClipProperty::X:
        position(m.tx);
        if (usable) m.tx -= FieldOrigin(object).x;
        break;
    case ClipProperty::Y:
        position(m.ty);
        if (usable) m.ty -= FieldOrigin(object).y;
        break;
    // A scale reads back as written, infinite too; NaN leaves it.
    case ClipProperty::XScale:
        if (!std::isnan(written)) ScaleOf(object).xScale = written / 100, ApplyScale(object);
        break;
    case ClipProperty::YScale:
        if (!std::isnan(written)) ScaleOf(object).yScale = written / 100, ApplyScale(object);
        break;
    // An infinite rotation reads NaN and leaves the matrix as it was.
    case ClipProperty::Rotation:
        if (std::isnan(written)) break;
        ScaleOf(object).rotation = NormalDegrees(written);
        if (usable) ApplyScale(object);
        break;
    // Alpha is kept in 256ths, cut toward zero.
    // An infinite one is none; NaN leaves it.
    case ClipProperty::Alpha:
        if (!std::isnan(written)) object.cxform.mulA = std::isinf(written) ? 0 : std::trunc(number * 256 / 100) / 256;
        break;
    // Shown while its number is not 0; what is no number leaves it.
    case ClipProperty::Visible:
        if (!std::isnan(written)) object.visible = written != 0;
        break;
    case ClipProperty::Name: object.name = text; break;
    case ClipProperty::Width:
    case ClipProperty::Height: {
        const auto b = ObjectBounds(movie, object);
        if (!usable || !b) break;
        const bool width = property == ClipProperty::Width;
        const double current = width ? b->xMax - b->xMin : b->yMax - b->yMin;
        if (object.field) {  // a text field changes its size, not its scale
            Rect& r = object.field->bounds;
            const double scale = width ? XScale(m) : YScale(m);
            if (scale == 0) break;
            const auto size = static_cast<int32_t>(std::round(std::max(0.0, number) * TwipsPerPixel / std::abs(scale)));
            if (width) r.xMax = r.xMin + size;
            else r.yMax = r.yMin + size;
            break;
        }
        if (current <= 0) break;
        const double factor = number * TwipsPerPixel / current;
        if (width) SetXScale(m, XScale(m) * factor);
        else SetYScale(m, YScale(m) * factor);
        if (object.scriptScale) (width ? object.scriptScale->xScale : object.scriptScale->yScale) *= factor;
        break;
    }
    default: break;
    }
}

}  // namespace show::swf
