// flash.geom.Rectangle: x, y, width and height as plain members of the
// instance (what a clip's scrollRect takes and gives), and the methods that
// read or change them: clone, isEmpty, setEmpty, contains, offset, inflate,
// equals, union, intersection, intersects, containsRectangle and toString;
// those that take or give a flash.geom.Point (containsPoint, offsetPoint,
// inflatePoint); and the edges and corners read and written through its
// prototype (left, right, top, bottom, topLeft, bottomRight, size).
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace show::swf {

namespace {

constexpr std::array<const char*, 4> PartNames = {"x", "y", "width", "height"};

struct TBox {
    double x = 0, y = 0, width = 0, height = 0;
};

TBox Read(NativeCall& call, const Value& rectangle)
{
    std::array<double, 4> parts{};
    for (size_t i = 0; i < PartNames.size(); ++i)
        parts[i] = call.Interpreter.NumberOf(call.Interpreter.MemberOf(rectangle, PartNames[i]), call.Depth);
    return {parts[0], parts[1], parts[2], parts[3]};
}

void Write(NativeCall& call, const Value& rectangle, const TBox& box)
{
    const std::array<double, 4> parts = {box.x, box.y, box.width, box.height};
    for (size_t i = 0; i < PartNames.size(); ++i) call.Interpreter.SetMemberOf(rectangle, PartNames[i], Value(parts[i]));
}

double Arg(NativeCall& call, size_t index) { return index < call.Arguments.size() ? call.Number(index) : 0; }

// new Rectangle(x, y, width, height): zero for parts left out.
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    Write(call, Value(made), {Arg(call, 0), Arg(call, 1), Arg(call, 2), Arg(call, 3)});
    return Value(made);
}

Value Clone(NativeCall& call)
{
    ScriptObject* made = call.Make(call.ThisObject() ? call.ThisObject()->prototype : nullptr);
    Write(call, Value(made), Read(call, call.This));
    return Value(made);
}

Value IsEmpty(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return Value(!(box.width > 0) || !(box.height > 0));
}

Value SetEmpty(NativeCall& call)
{
    Write(call, call.This, TBox{});
    return Value();
}

Value Contains(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    const double x = Arg(call, 0), y = Arg(call, 1);
    return Value(x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height);
}

Value Offset(NativeCall& call)
{
    TBox box = Read(call, call.This);
    box.x += Arg(call, 0);
    box.y += Arg(call, 1);
    Write(call, call.This, box);
    return Value();
}

Value Inflate(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const double dx = Arg(call, 0), dy = Arg(call, 1);
    Write(call, call.This, {box.x - dx, box.y - dy, box.width + 2 * dx, box.height + 2 * dy});
    return Value();
}

Value Equals(NativeCall& call)
{
    if (call.Arg(0).Kind() != ValueKind::Object) return Value(false);
    const TBox a = Read(call, call.This), b = Read(call, call.Arg(0));
    return Value(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
}

Value MakeBox(NativeCall& call, const TBox& box)
{
    const Value made(MakeGeomInstance(call, "Rectangle"));
    Write(call, made, box);
    return made;
}

bool IsEmptyBox(const TBox& box) { return !(box.width > 0) || !(box.height > 0); }

Value ContainsPoint(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    return Value(p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height);
}

Value OffsetPoint(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    box.x += p.x;
    box.y += p.y;
    Write(call, call.This, box);
    return Value();
}

Value InflatePoint(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    Write(call, call.This, {box.x - p.x, box.y - p.y, box.width + 2 * p.x, box.height + 2 * p.y});
    return Value();
}

// The overlap of two boxes; an empty box when they do not overlap.
TBox Overlap(const TBox& a, const TBox& b)
{
    const double left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (!(right > left) || !(bottom > top)) return TBox{};
    return {left, top, right - left, bottom - top};
}

Value Intersection(NativeCall& call)
{
    return MakeBox(call, Overlap(Read(call, call.This), Read(call, call.Arg(0))));
}

Value Intersects(NativeCall& call)
{
    return Value(!IsEmptyBox(Overlap(Read(call, call.This), Read(call, call.Arg(0)))));
}

// The smallest box holding both; an empty one counts for nothing.
Value Union(NativeCall& call)
{
    const TBox a = Read(call, call.This), b = Read(call, call.Arg(0));
    if (IsEmptyBox(a)) return MakeBox(call, b);
    if (IsEmptyBox(b)) return MakeBox(call, a);
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return MakeBox(call, {left, top, right - left, bottom - top});
}

Value ContainsRectangle(NativeCall& call)
{
    const TBox a = Read(call, call.This), b = Read(call, call.Arg(0));
    return Value(b.x >= a.x && b.y >= a.y && b.x + b.width <= a.x + a.width && b.y + b.height <= a.y + a.height);
}

// The edges and corners as properties: reading works out the value from
// x, y, width and height; writing moves an edge (the opposite one stays) or
// a corner, or sets the size.
Value GetLeft(NativeCall& call) { return Value(Read(call, call.This).x); }
Value GetTop(NativeCall& call) { return Value(Read(call, call.This).y); }
Value GetRight(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return Value(box.x + box.width);
}
Value GetBottom(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return Value(box.y + box.height);
}
Value GetTopLeft(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return MakeGeomPoint(call, box.x, box.y);
}
Value GetBottomRight(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return MakeGeomPoint(call, box.x + box.width, box.y + box.height);
}
Value GetSize(NativeCall& call)
{
    const TBox box = Read(call, call.This);
    return MakeGeomPoint(call, box.width, box.height);
}

Value SetLeft(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const double left = Arg(call, 0);
    box.width += box.x - left;
    box.x = left;
    Write(call, call.This, box);
    return Value();
}
Value SetTop(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const double top = Arg(call, 0);
    box.height += box.y - top;
    box.y = top;
    Write(call, call.This, box);
    return Value();
}
Value SetRight(NativeCall& call)
{
    TBox box = Read(call, call.This);
    box.width = Arg(call, 0) - box.x;
    Write(call, call.This, box);
    return Value();
}
Value SetBottom(NativeCall& call)
{
    TBox box = Read(call, call.This);
    box.height = Arg(call, 0) - box.y;
    Write(call, call.This, box);
    return Value();
}
Value SetTopLeft(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    box.width += box.x - p.x;
    box.height += box.y - p.y;
    box.x = p.x;
    box.y = p.y;
    Write(call, call.This, box);
    return Value();
}
Value SetBottomRight(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    box.width = p.x - box.x;
    box.height = p.y - box.y;
    Write(call, call.This, box);
    return Value();
}
Value SetSize(NativeCall& call)
{
    TBox box = Read(call, call.This);
    const Point p = ReadGeomPoint(call, call.Arg(0));
    box.width = p.x;
    box.height = p.y;
    Write(call, call.This, box);
    return Value();
}

struct TRectangleProperty {
    const char* name;
    NativeFunction getter;
    NativeFunction setter;
};

constexpr TRectangleProperty RectangleProperties[] = {
    {"left", GetLeft, SetLeft},       {"right", GetRight, SetRight},
    {"top", GetTop, SetTop},          {"bottom", GetBottom, SetBottom},
    {"topLeft", GetTopLeft, SetTopLeft}, {"bottomRight", GetBottomRight, SetBottomRight},
    {"size", GetSize, SetSize},
};

Value ToText(NativeCall& call)
{
    constexpr std::array<const char*, 4> Labels = {"x", "y", "w", "h"};
    std::string text = "(";
    for (size_t i = 0; i < PartNames.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::string(Labels[i]) + "=" +
                call.Interpreter.TextOf(call.Interpreter.MemberOf(call.This, PartNames[i]), call.Depth);
    }
    return Value(text + ")");
}

struct TRectangleMethod {
    const char* name;
    NativeFunction function;
};

constexpr TRectangleMethod RectangleMethods[] = {
    {"clone", Clone},   {"isEmpty", IsEmpty}, {"setEmpty", SetEmpty}, {"contains", Contains},
    {"offset", Offset}, {"inflate", Inflate}, {"equals", Equals},     {"toString", ToText},
    {"containsPoint", ContainsPoint}, {"offsetPoint", OffsetPoint}, {"inflatePoint", InflatePoint},
    {"intersection", Intersection},   {"intersects", Intersects},   {"union", Union},
    {"containsRectangle", ContainsRectangle},
};

}  // namespace

void InstallGeomRectangleClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& geom = FlashGeomPackage(heap, classes, globals);
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, geom, "Rectangle", Construct, prototype);
    for (const auto& method : RectangleMethods) DefineNative(heap, classes, *prototype, method.name, method.function);
    for (const auto& property : RectangleProperties) {
        prototype->accessors[property.name] = Accessor{Value(MakeNativeFunction(heap, classes, property.getter)),
                                                       Value(MakeNativeFunction(heap, classes, property.setter))};
        prototype->flags[property.name] = DontEnum | DontDelete;
    }
}

}  // namespace show::swf
