// TextFormat: objects holding a text format's parts (each unset, null to
// scripts, until set), read and written through the prototype's properties
// with the reference's conversions (sizes and indents rounded half to even,
// margins kept from going negative, colours as 32-bit unsigned integers,
// fonts cut to 64 characters), the constructor that takes the parts in
// order, and getTextExtent, which measures text in the format.
#include "swf/script/TextFormatClass.h"

#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <limits>

namespace show::swf {

namespace {

// The longest font name a format keeps (characters).
constexpr size_t MaxFontNameLength = 64;

struct TextFormatState final : NativeState {
    TextFormat format;
};

TextFormat* MutableFormatOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object || !value.AsObject()->state) return nullptr;
    auto* state = dynamic_cast<TextFormatState*>(value.AsObject()->state.get());
    return state ? &state->format : nullptr;
}

bool IsUnset(const Value& v) { return v.IsUndefined() || v.Kind() == ValueKind::Null; }

// Rounded half to even into 32 bits; what does not fit (NaN, infinities) is the lowest 32-bit integer.
double RoundedInt32(double n)
{
    if (!std::isfinite(n)) return std::numeric_limits<int32_t>::min();
    const double rounded = std::nearbyint(n);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::min();
    return rounded;
}

double NonNegativeRounded(double n) { return RoundedInt32(std::isnan(n) || n < 0 ? 0 : n); }

double Uint32Of(double n)
{
    if (!std::isfinite(n)) return 0;
    double wrapped = std::fmod(std::trunc(n), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return wrapped;
}

std::string FontName(const std::string& text)
{
    std::u16string units = Utf16FromUtf8(text);
    if (units.size() > MaxFontNameLength) units.resize(MaxFontNameLength);
    return Utf8FromUtf16(units);
}

std::optional<TextAlign> AlignNamed(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "left") return TextAlign::Left;
    if (name == "center") return TextAlign::Center;
    if (name == "right") return TextAlign::Right;
    if (name == "justify") return TextAlign::Justify;
    return std::nullopt;
}

const char* AlignText(TextAlign align)
{
    switch (align) {
    case TextAlign::Left: return "left";
    case TextAlign::Right: return "right";
    case TextAlign::Center: return "center";
    case TextAlign::Justify: return "justify";
    }
    return "left";
}

// Each part: how a value is kept, and how it reads back.
struct Part {
    const char* name;
    void (*set)(NativeCall& call, TextFormat& format, const Value& value);
    Value (*get)(NativeCall& call, const TextFormat& format);
};

template <std::optional<std::string> TextFormat::*Member, bool IsFont>
void SetText(NativeCall& call, TextFormat& format, const Value& value)
{
    if (IsUnset(value)) format.*Member = std::nullopt;
    else {
        const std::string text = call.Interpreter.TextOf(value, call.Depth + 1);
        format.*Member = IsFont ? FontName(text) : text;
    }
}
template <std::optional<std::string> TextFormat::*Member>
Value GetText(NativeCall&, const TextFormat& format)
{
    return format.*Member ? Value(*(format.*Member)) : Value(Null{});
}

template <std::optional<double> TextFormat::*Member, double (*Convert)(double)>
void SetNumber(NativeCall& call, TextFormat& format, const Value& value)
{
    if (IsUnset(value)) format.*Member = std::nullopt;
    else format.*Member = Convert(call.Interpreter.NumberOf(value, call.Depth + 1));
}
double Unchanged(double n) { return n; }
template <std::optional<double> TextFormat::*Member>
Value GetNumber(NativeCall&, const TextFormat& format)
{
    return format.*Member ? Value(*(format.*Member)) : Value(Null{});
}

template <std::optional<bool> TextFormat::*Member>
void SetBool(NativeCall& call, TextFormat& format, const Value& value)
{
    if (IsUnset(value)) format.*Member = std::nullopt;
    else format.*Member = value.Kind() == ValueKind::Object || ToBool(value, call.Version);
}
template <std::optional<bool> TextFormat::*Member>
Value GetBool(NativeCall&, const TextFormat& format)
{
    return format.*Member ? Value(*(format.*Member)) : Value(Null{});
}

void SetColor(NativeCall& call, TextFormat& format, const Value& value)
{
    if (IsUnset(value)) format.color = std::nullopt;
    else format.color = static_cast<uint32_t>(Uint32Of(call.Interpreter.NumberOf(value, call.Depth + 1)));
}
Value GetColor(NativeCall&, const TextFormat& format)
{
    return format.color ? Value(static_cast<double>(*format.color)) : Value(Null{});
}

void SetAlign(NativeCall& call, TextFormat& format, const Value& value)
{
    if (IsUnset(value)) format.align = std::nullopt;
    else if (const auto align = AlignNamed(call.Interpreter.TextOf(value, call.Depth + 1))) format.align = align;
}
Value GetAlign(NativeCall&, const TextFormat& format)
{
    return format.align ? Value(AlignText(*format.align)) : Value(Null{});
}

void SetTabStops(NativeCall& call, TextFormat& format, const Value& value)
{
    if (value.Kind() != ValueKind::Object) {
        format.tabStops = std::nullopt;
        return;
    }
    std::vector<double> stops;
    for (const Value& element : call.ElementsOf(value))
        stops.push_back(RoundedInt32(call.Interpreter.NumberOf(element, call.Depth + 1)));
    format.tabStops = std::move(stops);
}
Value GetTabStops(NativeCall& call, const TextFormat& format)
{
    if (!format.tabStops) return Value(Null{});
    std::vector<Value> elements(format.tabStops->begin(), format.tabStops->end());
    return call.MakeArray(elements);
}

// In the constructor's order of arguments first; the rest after.
const Part Parts[] = {
    {"font", SetText<&TextFormat::font, true>, GetText<&TextFormat::font>},
    {"size", SetNumber<&TextFormat::size, RoundedInt32>, GetNumber<&TextFormat::size>},
    {"color", SetColor, GetColor},
    {"bold", SetBool<&TextFormat::bold>, GetBool<&TextFormat::bold>},
    {"italic", SetBool<&TextFormat::italic>, GetBool<&TextFormat::italic>},
    {"underline", SetBool<&TextFormat::underline>, GetBool<&TextFormat::underline>},
    {"url", SetText<&TextFormat::url, false>, GetText<&TextFormat::url>},
    {"target", SetText<&TextFormat::target, false>, GetText<&TextFormat::target>},
    {"align", SetAlign, GetAlign},
    {"leftMargin", SetNumber<&TextFormat::leftMargin, NonNegativeRounded>, GetNumber<&TextFormat::leftMargin>},
    {"rightMargin", SetNumber<&TextFormat::rightMargin, NonNegativeRounded>, GetNumber<&TextFormat::rightMargin>},
    {"indent", SetNumber<&TextFormat::indent, RoundedInt32>, GetNumber<&TextFormat::indent>},
    {"leading", SetNumber<&TextFormat::leading, RoundedInt32>, GetNumber<&TextFormat::leading>},
    {"blockIndent", SetNumber<&TextFormat::blockIndent, RoundedInt32>, GetNumber<&TextFormat::blockIndent>},
    {"tabStops", SetTabStops, GetTabStops},
    {"bullet", SetBool<&TextFormat::bullet>, GetBool<&TextFormat::bullet>},
    {"kerning", SetBool<&TextFormat::kerning>, GetBool<&TextFormat::kerning>},
    {"letterSpacing", SetNumber<&TextFormat::letterSpacing, Unchanged>, GetNumber<&TextFormat::letterSpacing>},
};
constexpr size_t ConstructorArguments = 13;  // font to leading

template <size_t Index>
Value GetPart(NativeCall& call)
{
    const TextFormat* format = TextFormatOf(call.This);
    return format ? Parts[Index].get(call, *format) : Value();
}

template <size_t Index>
Value SetPart(NativeCall& call)
{
    if (TextFormat* format = MutableFormatOf(call.This)) Parts[Index].set(call, *format, call.Arg(0));
    return Value();
}

Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!made || made->state) made = call.Make(call.Classes.TextFormatPrototype);
    auto state = std::make_unique<TextFormatState>();
    for (size_t i = 0; i < ConstructorArguments && i < call.Arguments.size(); ++i)
        Parts[i].set(call, state->format, call.Arguments[i]);
    made->state = std::move(state);
    return Value(made);
}

// getTextExtent(text [, width]): the room `text` takes in this format, wrapped at `width` when given.
Value GetTextExtent(NativeCall& call)
{
    const TextFormat* set = TextFormatOf(call.This);
    if (!set) return Value();
    TextFormat format = DefaultTextFormat();
    format.Apply(*set);
    const std::u16string text = Utf16FromUtf8(call.Text(0));
    std::optional<double> fieldWidth;
    if (call.Arguments.size() > 1 && !call.Arg(1).IsUndefined()) fieldWidth = call.Number(1);
    constexpr double Gutter = 4;  // both sides' gutters of a field
    const std::optional<double> wrap = fieldWidth ? std::optional(std::max(0.0, *fieldWidth - Gutter)) : std::nullopt;
    const TextExtent extent = call.Host.MeasureText(text, format, wrap);
    ScriptObject* result = call.Make(nullptr);  // the reference's result inherits nothing
    const auto put = [&](const char* name, double value) { result->members[name] = std::round(value); };
    put("ascent", extent.ascent);
    put("descent", extent.descent);
    put("width", extent.width);
    put("height", extent.height);
    put("textFieldHeight", extent.height + Gutter);
    put("textFieldWidth", fieldWidth ? *fieldWidth : extent.width + Gutter);
    return Value(result);
}

template <size_t... Index>
void DefineParts(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype, std::index_sequence<Index...>)
{
    const auto define = [&](size_t index, NativeFunction getter, NativeFunction setter) {
        ScriptObject* get = heap.Make();
        get->native = getter;
        get->prototype = classes.FunctionPrototype;
        ScriptObject* set = heap.Make();
        set->native = setter;
        set->prototype = classes.FunctionPrototype;
        prototype.accessors[Parts[index].name] = Accessor{Value(get), Value(set)};
    };
    (define(Index, GetPart<Index>, SetPart<Index>), ...);
}

}  // namespace

const TextFormat* TextFormatOf(const Value& value) { return MutableFormatOf(value); }

Value MakeTextFormatObject(NativeCall& call, const TextFormat& format)
{
    ScriptObject* made = call.Make(call.Classes.TextFormatPrototype);
    auto state = std::make_unique<TextFormatState>();
    state->format = format;
    made->state = std::move(state);
    return Value(made);
}

void InstallTextFormatClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.TextFormatPrototype;
    DefineClass(heap, classes, globals, "TextFormat", Construct, &prototype);
    DefineParts(heap, classes, prototype, std::make_index_sequence<std::size(Parts)>{});
    DefineNative(heap, classes, prototype, "getTextExtent", GetTextExtent);
}

}  // namespace show::swf
