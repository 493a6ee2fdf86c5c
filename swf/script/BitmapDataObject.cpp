// A BitmapData object's pixels and the movie's budget for them, the colour
// conversions of its pixels, and finding the class again (see BitmapDataObject.h).
#include "swf/script/BitmapDataObject.h"

#include "swf/ActionInterpreter.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {

size_t BytesOf(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// What the class's functions keep: the movie's budget, for the bitmaps they make.
struct TBitmapClassState : NativeState {
    std::shared_ptr<TPixelBudget> budget;
};

Value DisplayPackageMember(ActionInterpreter& script, ScriptObject* globals, const char* name)
{
    if (!globals) return Value();
    return script.MemberOf(script.MemberOf(script.MemberOf(Value(globals), "flash"), "display"), name);
}

}  // namespace

TBitmapPixels::TBitmapPixels(std::shared_ptr<TPixelBudget> budget, Image pixels, bool isTransparent)
    : image(std::move(pixels)), transparent(isTransparent), OwnBudget(std::move(budget))
{
}

TBitmapPixels::~TBitmapPixels() { Dispose(); }

void TBitmapPixels::Dispose()
{
    if (Freed) return;
    Freed = true;
    if (OwnBudget) OwnBudget->Give(BytesOf(image.width, image.height));
    image = Image{};
    Changed();
}

std::shared_ptr<TBitmapPixels> MakeBitmapPixels(const std::shared_ptr<TPixelBudget>& budget, int width, int height,
                                                bool transparent, uint32_t premultipliedFill)
{
    if (!budget || width <= 0 || height <= 0 || !budget->Take(BytesOf(width, height))) return nullptr;
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), premultipliedFill);
    return std::make_shared<TBitmapPixels>(budget, std::move(image), transparent);
}

TBitmapPixels* BitmapDataOf(const Value& value)
{
    const std::shared_ptr<TBitmapPixels> pixels = SharedBitmapDataOf(value);
    return pixels ? pixels.get() : nullptr;
}

std::shared_ptr<TBitmapPixels> SharedBitmapDataOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object) return nullptr;
    const auto* state = dynamic_cast<const TBitmapDataState*>(value.AsObject()->state.get());
    if (!state || !state->pixels || state->pixels->Disposed()) return nullptr;
    return state->pixels;
}

Value MakeBitmapDataObject(NativeCall& call, std::shared_ptr<TBitmapPixels> pixels)
{
    const Value prototype =
        call.Interpreter.MemberOf(DisplayPackageMember(call.Interpreter, call.Host.Globals(), "BitmapData"), "prototype");
    ScriptObject* made = call.Make(prototype.Kind() == ValueKind::Object ? prototype.AsObject() : call.Classes.ObjectPrototype);
    auto state = std::make_unique<TBitmapDataState>();
    state->pixels = std::move(pixels);
    made->state = std::move(state);
    return Value(made);
}

std::shared_ptr<TPixelBudget> PixelBudgetOf(NativeCall& call)
{
    if (call.This.Kind() == ValueKind::Object)
        if (const auto* state = dynamic_cast<const TBitmapDataState*>(call.This.AsObject()->state.get());
            state && state->pixels)
            return state->pixels->Budget();
    if (call.Callee)
        if (const auto* state = dynamic_cast<const TBitmapClassState*>(call.Callee->state.get())) return state->budget;
    return nullptr;
}

// Kept for the class's installer: the functions that make bitmaps carry the budget.
void GiveBitmapBudget(ScriptObject& function, const std::shared_ptr<TPixelBudget>& budget)
{
    auto state = std::make_unique<TBitmapClassState>();
    state->budget = budget;
    function.state = std::move(state);
}

ScriptObject* BitmapDataPrototypeIn(ScriptObject& globals)
{
    const auto member = [](ScriptObject* owner, const char* name) -> ScriptObject* {
        if (!owner) return nullptr;
        const auto it = owner->members.find(name);
        return it != owner->members.end() && it->second.Kind() == ValueKind::Object ? it->second.AsObject() : nullptr;
    };
    return member(member(member(member(&globals, "flash"), "display"), "BitmapData"), "prototype");
}

void DefineBitmapDataMethod(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype,
                            const std::string& name, NativeFunction method)
{
    DefineNative(heap, classes, prototype, name, method);
}

uint32_t PremultipliedPixel(uint32_t argb)
{
    const uint32_t alpha = Channel(argb, 24);
    if (alpha == 0xFF) return argb;
    if (alpha == 0) return 0;
    const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale(Channel(argb, 16)) << 16) | (scale(Channel(argb, 8)) << 8) | scale(Channel(argb, 0));
}

uint32_t StraightColor(uint32_t premultiplied)
{
    const uint32_t alpha = Channel(premultiplied, 24);
    if (alpha == 0xFF) return premultiplied;
    if (alpha == 0) return 0;
    const auto unscale = [alpha](uint32_t channel) {
        const uint32_t straight = (channel * 255 + (alpha - 1) / 2) / alpha;
        return straight > 255 ? 255u : straight;
    };
    return (alpha << 24) | (unscale(Channel(premultiplied, 16)) << 16) | (unscale(Channel(premultiplied, 8)) << 8) |
           unscale(Channel(premultiplied, 0));
}

}  // namespace show::swf
