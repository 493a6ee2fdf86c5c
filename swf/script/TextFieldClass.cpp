// TextField: the class whose prototype text field clips inherit from. Its
// properties (text, htmlText, colours, switches, measures...) are accessors
// on the prototype that read and change the field the clip shows through the
// host; on anything that is not a text field they read as undefined and
// change nothing. Its methods format ranges of the text (setTextFormat,
// getTextFormat, the new text format), replace text, and give the field's
// depth or remove it. MovieClip's createTextField is installed here too, and
// with it TextSnapshot (static text read by scripts).
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/FilterObjects.h"
#include "swf/script/NativeCall.h"
#include "swf/script/TextFieldBroadcaster.h"
#include "swf/script/StyleSheetClass.h"
#include "swf/script/TextFormatClass.h"
#include "swf/script/TextSnapshotClass.h"

#include <algorithm>
#include <cmath>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;

// The field `this` is, with its clip; null when `this` is not a text field.
struct FieldCall {
    ClipRef clip;
    TextFieldState* field = nullptr;
};

FieldCall FieldOf(NativeCall& call)
{
    if (call.This.Kind() != ValueKind::Clip) return {};
    const ClipRef clip = call.This.AsClip();
    return {clip, call.Host.TextField(clip)};
}

bool IsUnset(const Value& v) { return v.IsUndefined() || v.Kind() == ValueKind::Null; }

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

double Uint32Of(double n)
{
    if (!std::isfinite(n)) return 0;
    double wrapped = std::fmod(std::trunc(n), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return wrapped;
}

uint32_t ColorOf(NativeCall& call, const Value& value)
{
    return static_cast<uint32_t>(ToInt32(call.Interpreter.NumberOf(value, call.Depth + 1))) & 0xFFFFFF;
}

// ---- Properties: each reads and writes the field; a null setter makes it read-only.
using Getter = Value (*)(NativeCall&, TextFieldState&, ClipRef);
using Setter = void (*)(NativeCall&, TextFieldState&, const Value&);

struct Property {
    const char* name;
    Getter get;
    Setter set;
    int minVersion = 0;  // older movies see no such property: the name holds what a script puts there
};

template <bool TextFieldState::*Member>
Value GetSwitch(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.*Member;
}
template <bool TextFieldState::*Member>
void SetSwitch(NativeCall& call, TextFieldState& field, const Value& value)
{
    field.*Member = ToBool(value, call.Version);
}

Value GetText(NativeCall&, TextFieldState& field, ClipRef) { return Utf8FromUtf16(field.text); }

// Where a field keeps its style sheet: a member of its clip's own that no
// script can name.
constexpr const char* StyleSheetSlot = "\x01styleSheet";

Value StyleSheetOf(NativeCall& call, ClipRef clip)
{
    const ScriptObject* vars = call.Host.Variables(clip);
    if (!vars) return Value();
    const auto it = vars->members.find(StyleSheetSlot);
    return it == vars->members.end() ? Value() : it->second;
}

Value GetStyleSheet(NativeCall& call, TextFieldState&, ClipRef clip) { return StyleSheetOf(call, clip); }
// Any object is taken as the field's style sheet; anything else takes it away.
void SetStyleSheet(NativeCall& call, TextFieldState& field, const Value& value)
{
    if (call.This.Kind() != ValueKind::Clip) return;

    ScriptObject* vars = call.Host.Variables(call.This.AsClip());
    if (!vars) return;
    if (value.Kind() == ValueKind::Object) {
        vars->members[StyleSheetSlot] = value;
        vars->flags[StyleSheetSlot] = DontEnum;
        // The html the field was given is read again with the sheet's styles as they are now.
        if (field.styledHtml) {
            if (const std::optional<TFieldStyles> styles = FieldStylesOf(value))
                SetFieldHtml(field, *field.styledHtml, &*styles);
        }
    } else {
        // Without a sheet the field keeps its text as it is and forgets the html it was given.
        vars->members.erase(StyleSheetSlot);
        vars->flags.erase(StyleSheetSlot);
        field.styledHtml.reset();
    }
}

template <std::string TextFieldState::*Member>
Value GetWord(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.*Member;
}

// Sets one of the names `allowed` lists (whatever its case); others change nothing.
template <std::string TextFieldState::*Member, const char* const* Allowed, size_t Count>
void SetWord(NativeCall& call, TextFieldState& field, const Value& value)
{
    const std::string wanted = Lower(call.Interpreter.TextOf(value, call.Depth + 1));
    for (size_t i = 0; i < Count; ++i)
        if (wanted == Lower(Allowed[i])) field.*Member = Allowed[i];
}

template <double TextFieldState::*Member>
Value GetMeasure(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.*Member;
}
template <double TextFieldState::*Member>
void SetMeasure(NativeCall& call, TextFieldState& field, const Value& value)
{
    const double n = call.Interpreter.NumberOf(value, call.Depth + 1);
    if (std::isfinite(n)) field.*Member = n;
}

constexpr const char* AntiAliasTypes[] = {"normal", "advanced"};
constexpr const char* GridFitTypes[] = {"none", "pixel", "subpixel"};

// The style sheet of the field `this` is, if it has one.
Value ThisStyleSheet(NativeCall& call)
{
    return call.This.Kind() == ValueKind::Clip ? StyleSheetOf(call, call.This.AsClip()) : Value();
}

// With a style sheet, a field reads whatever it is given as html, and gives
// back as its html the html it was given.
bool SetStyledText(NativeCall& call, TextFieldState& field, const std::u16string& text)
{
    const std::optional<TFieldStyles> styles = FieldStylesOf(ThisStyleSheet(call));
    if (!styles) return false;
    SetFieldHtml(field, text, &*styles);
    field.styledHtml = text;
    return true;
}

void SetText(NativeCall& call, TextFieldState& field, const Value& value)
{
    const std::u16string text = Utf16FromUtf8(call.Interpreter.TextOf(value, call.Depth + 1));
    if (!SetStyledText(call, field, text)) field.SetText(FieldLineEnds(text));
}

Value GetHtmlText(NativeCall& call, TextFieldState& field, ClipRef)
{
    const bool styled = ThisStyleSheet(call).Kind() == ValueKind::Object;
    if (styled && field.styledHtml) return Utf8FromUtf16(*field.styledHtml);
    return Utf8FromUtf16(field.html || styled ? FieldHtml(field) : field.text);
}
void SetHtmlText(NativeCall& call, TextFieldState& field, const Value& value)
{
    const std::u16string text = Utf16FromUtf8(call.Interpreter.TextOf(value, call.Depth + 1));
    if (SetStyledText(call, field, text)) return;
    if (field.html) SetFieldHtml(field, text);
    else field.SetText(FieldLineEnds(text));
}


Value GetTextWidth(NativeCall& call, TextFieldState&, ClipRef clip)
{
    return std::floor(call.Host.MeasureField(clip).width);
}
Value GetTextHeight(NativeCall& call, TextFieldState&, ClipRef clip)
{
    return std::floor(call.Host.MeasureField(clip).height);
}
Value GetLength(NativeCall&, TextFieldState& field, ClipRef) { return static_cast<double>(field.text.size()); }

// ---- Scrolling: kept within the text by its measures now.
TFieldScroll ScrollOf(NativeCall& call, const TextFieldState& field, ClipRef clip)
{
    return FieldScroll(field, call.Host.MeasureField(clip));
}

template <double TFieldScroll::*Part>
Value GetScrollPart(NativeCall& call, TextFieldState& field, ClipRef clip)
{
    return ScrollOf(call, field, clip).*Part;
}

// Sets `Member` (scroll or hscroll) within its range; a change tells the
// field's listeners (onScroller).
template <double TextFieldState::*Member, double TFieldScroll::*Part>
void SetScrollPart(NativeCall& call, TextFieldState& field, const Value& value)
{
    if (call.This.Kind() != ValueKind::Clip) return;
    const ClipRef clip = call.This.AsClip();
    const double before = ScrollOf(call, field, clip).*Part;
    const double n = call.Interpreter.NumberOf(value, call.Depth + 1);
    if (!std::isfinite(n)) return;
    field.*Member = n;
    field.*Member = ScrollOf(call, field, clip).*Part;
    if (field.*Member == before) return;
    const Value argument[] = {call.This};
    BroadcastToFieldListeners(call, call.This, "onScroller", argument);
}

Value GetMaxChars(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.maxChars ? Value(*field.maxChars) : Value(Null{});
}
void SetMaxChars(NativeCall& call, TextFieldState& field, const Value& value)
{
    const double n = call.Interpreter.NumberOf(value, call.Depth + 1);
    if (IsUnset(value) || !std::isfinite(n) || n <= 0) field.maxChars.reset();
    else field.maxChars = std::trunc(n);
}

Value GetVariable(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.variable.empty() ? Value(Null{}) : Value(field.variable);
}
void SetVariable(NativeCall& call, TextFieldState& field, const Value& value)
{
    field.variable = IsUnset(value) ? std::string() : call.Interpreter.TextOf(value, call.Depth + 1);
}

Value GetRestrict(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.restrict ? Value(*field.restrict) : Value(Null{});
}
void SetRestrict(NativeCall& call, TextFieldState& field, const Value& value)
{
    // An empty rule is no rule: everything may be typed.
    const std::string rule = IsUnset(value) ? std::string() : call.Interpreter.TextOf(value, call.Depth + 1);
    if (rule.empty()) field.restrict.reset();
    else field.restrict = rule;
}

Value GetType(NativeCall&, TextFieldState& field, ClipRef) { return field.editable ? "input" : "dynamic"; }
void SetType(NativeCall& call, TextFieldState& field, const Value& value)
{
    const std::string type = Lower(call.Interpreter.TextOf(value, call.Depth + 1));
    if (type == "input") field.editable = true;
    else if (type == "dynamic") field.editable = false;
}

constexpr const char* AutoSizeNames[] = {"none", "left", "center", "right"};
Value GetAutoSize(NativeCall&, TextFieldState& field, ClipRef) { return AutoSizeNames[static_cast<int>(field.autoSize)]; }
void SetAutoSize(NativeCall& call, TextFieldState& field, const Value& value)
{
    if (value.Kind() == ValueKind::Bool) {
        field.autoSize = value.AsBool() ? AutoSize::Left : AutoSize::None;
        return;
    }
    const std::string name = Lower(call.Interpreter.TextOf(value, call.Depth + 1));
    field.autoSize = AutoSize::None;
    for (int i = 0; i < 4; ++i)
        if (name == AutoSizeNames[i]) field.autoSize = static_cast<AutoSize>(i);
}

Value GetTabIndex(NativeCall&, TextFieldState& field, ClipRef)
{
    return field.tabIndex ? Value(*field.tabIndex) : Value();
}
void SetTabIndex(NativeCall& call, TextFieldState& field, const Value& value)
{
    if (IsUnset(value)) field.tabIndex.reset();
    else field.tabIndex = Uint32Of(call.Interpreter.NumberOf(value, call.Depth + 1));
}

Value GetTextColor(NativeCall&, TextFieldState& field, ClipRef)
{
    return static_cast<double>(field.FormatAt(0).color.value_or(0));
}
void SetTextColor(NativeCall& call, TextFieldState& field, const Value& value)
{
    TextFormat color;
    color.color = ColorOf(call, value);
    field.ApplyFormat(0, field.text.size(), color);
    field.newFormat.Apply(color);
}

template <uint32_t TextFieldState::*Member>
Value GetColor(NativeCall&, TextFieldState& field, ClipRef)
{
    return static_cast<double>(field.*Member);
}
template <uint32_t TextFieldState::*Member>
void SetColor(NativeCall& call, TextFieldState& field, const Value& value)
{
    field.*Member = ColorOf(call, value);
}

Value GetFilters(NativeCall& call, TextFieldState&, ClipRef clip) { return FilterListOf(call, clip); }

void SetFilters(NativeCall& call, TextFieldState&, const Value& list) { SetFilterList(call, FieldOf(call).clip, list); }

// In the order for-in lists them.
const Property Properties[] = {
    {"styleSheet", GetStyleSheet, SetStyleSheet},
    {"mouseWheelEnabled", GetSwitch<&TextFieldState::mouseWheelEnabled>, SetSwitch<&TextFieldState::mouseWheelEnabled>},
    {"condenseWhite", GetSwitch<&TextFieldState::condenseWhite>, SetSwitch<&TextFieldState::condenseWhite>},
    {"restrict", GetRestrict, SetRestrict},
    {"textHeight", GetTextHeight, nullptr},
    {"textWidth", GetTextWidth, nullptr},
    {"bottomScroll", GetScrollPart<&TFieldScroll::bottomScroll>, nullptr},
    {"length", GetLength, nullptr},
    {"selectable", GetSwitch<&TextFieldState::selectable>, SetSwitch<&TextFieldState::selectable>},
    {"multiline", GetSwitch<&TextFieldState::multiline>, SetSwitch<&TextFieldState::multiline>},
    {"password", GetSwitch<&TextFieldState::password>, SetSwitch<&TextFieldState::password>},
    {"wordWrap", GetSwitch<&TextFieldState::wordWrap>, SetSwitch<&TextFieldState::wordWrap>},
    {"background", GetSwitch<&TextFieldState::background>, SetSwitch<&TextFieldState::background>},
    {"border", GetSwitch<&TextFieldState::border>, SetSwitch<&TextFieldState::border>},
    {"html", GetSwitch<&TextFieldState::html>, SetSwitch<&TextFieldState::html>},
    {"embedFonts", GetSwitch<&TextFieldState::embedFonts>, SetSwitch<&TextFieldState::embedFonts>},
    {"maxChars", GetMaxChars, SetMaxChars},
    {"maxhscroll", GetScrollPart<&TFieldScroll::maxHScroll>, nullptr},
    {"hscroll", GetScrollPart<&TFieldScroll::hscroll>, SetScrollPart<&TextFieldState::hscroll, &TFieldScroll::hscroll>},
    {"variable", GetVariable, SetVariable},
    {"htmlText", GetHtmlText, SetHtmlText},
    {"type", GetType, SetType},
    {"text", GetText, SetText},
    {"autoSize", GetAutoSize, SetAutoSize},
    {"tabIndex", GetTabIndex, SetTabIndex},
    {"textColor", GetTextColor, SetTextColor},
    {"backgroundColor", GetColor<&TextFieldState::backgroundColor>, SetColor<&TextFieldState::backgroundColor>},
    {"borderColor", GetColor<&TextFieldState::borderColor>, SetColor<&TextFieldState::borderColor>},
    {"maxscroll", GetScrollPart<&TFieldScroll::maxScroll>, nullptr},
    {"scroll", GetScrollPart<&TFieldScroll::scroll>, SetScrollPart<&TextFieldState::scroll, &TFieldScroll::scroll>},
    {"filters", GetFilters, SetFilters, 8},
    {"sharpness", GetMeasure<&TextFieldState::sharpness>, SetMeasure<&TextFieldState::sharpness>, 8},
    {"thickness", GetMeasure<&TextFieldState::thickness>, SetMeasure<&TextFieldState::thickness>, 8},
    {"antiAliasType", GetWord<&TextFieldState::antiAliasType>,
     SetWord<&TextFieldState::antiAliasType, AntiAliasTypes, std::size(AntiAliasTypes)>, 8},
    {"gridFitType", GetWord<&TextFieldState::gridFitType>,
     SetWord<&TextFieldState::gridFitType, GridFitTypes, std::size(GridFitTypes)>, 8},
};

template <size_t Index>
Value GetProperty(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (call.Version < Properties[Index].minVersion) return Value();
    return at.field ? Properties[Index].get(call, *at.field, at.clip) : Value();
}

template <size_t Index>
Value SetProperty(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (call.Version < Properties[Index].minVersion) {
        // A property the movie's version lacks: the name is the object's own member.
        ScriptObject* own = call.This.Kind() == ValueKind::Clip ? call.Host.Variables(call.This.AsClip()) : call.ThisObject();
        if (own) own->members[Properties[Index].name] = call.Arg(0);
        return Value();
    }
    if (!at.field || !Properties[Index].set) return Value();
    Properties[Index].set(call, *at.field, call.Arg(0));
    call.Host.TextFieldChanged(at.clip);
    return Value();
}

// A native function object that no object holds as a member (an accessor's getter or setter).
Value NativeValue(ObjectHeap& heap, const Builtins& classes, NativeFunction function)
{
    return Value(MakeNativeFunction(heap, classes, function));
}

template <size_t... Index>
void DefineProperties(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype, std::index_sequence<Index...>)
{
    const auto native = [&](NativeFunction function) { return NativeValue(heap, classes, function); };
    // For-in lists the newest first: the first in the table goes in last.
    constexpr size_t count = sizeof...(Index);
    const Accessor made[] = {Accessor{native(GetProperty<Index>), native(SetProperty<Index>)}...};
    for (size_t i = count; i > 0; --i) prototype.accessors[Properties[i - 1].name] = made[i - 1];
}

// ---- Methods

// The range a call's leading numbers give: none (all), one index, or begin and end.
struct Range {
    size_t begin = 0, end = 0;
};

Range RangeOf(NativeCall& call, size_t numbers, const TextFieldState& field)
{
    const auto index = [&](size_t i) {
        const double n = call.Number(i);
        return std::isfinite(n) && n > 0 ? std::min(static_cast<size_t>(n), field.text.size()) : size_t{0};
    };
    if (numbers == 0) return {0, field.text.size()};
    const size_t begin = index(0);
    if (numbers == 1) return {begin, std::min(begin + 1, field.text.size())};
    return {begin, std::max(begin, index(1))};
}

Value SetTextFormat(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (!at.field || call.Arguments.empty()) return Value();
    const size_t numbers = std::min<size_t>(call.Arguments.size() - 1, 2);
    const TextFormat* format = TextFormatOf(call.Arg(numbers));
    if (!format) return Value();
    const Range range = RangeOf(call, numbers, *at.field);
    at.field->ApplyFormat(range.begin, range.end, *format);
    call.Host.TextFieldChanged(at.clip);
    return Value();
}

Value GetTextFormat(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (!at.field) return Value();
    const Range range = RangeOf(call, std::min<size_t>(call.Arguments.size(), 2), *at.field);
    return MakeTextFormatObject(call, at.field->FormatOver(range.begin, range.end));
}

Value SetNewTextFormat(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    const TextFormat* format = TextFormatOf(call.Arg(0));
    if (at.field && format) at.field->newFormat.Apply(*format);
    return Value();
}

Value GetNewTextFormat(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    return at.field ? MakeTextFormatObject(call, at.field->newFormat) : Value();
}

// replaceSel(text): the text takes the place of the focused field's
// selection; a field without the focus has its caret at the start.
Value ReplaceSel(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (!at.field) return Value();
    const std::u16string inserted = FieldLineEnds(Utf16FromUtf8(call.Text(0)));
    TInputState* input = call.Host.Input();
    const bool focused = input && input->focus.focused && input->focus.focused->id == at.clip.id;
    const size_t length = at.field->text.size();
    const size_t begin = focused ? std::min(input->focus.selectionBegin, length) : 0;
    const size_t end = focused ? std::clamp(input->focus.selectionEnd, begin, length) : 0;
    at.field->Replace(begin, end, inserted, at.field->newFormat);
    if (focused) input->focus.selectionBegin = input->focus.selectionEnd = input->focus.caret = begin + inserted.size();
    call.Host.TextFieldChanged(at.clip);
    return Value();
}

Value ReplaceText(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (!at.field || call.Arguments.size() < 3) return Value();
    const Range range = RangeOf(call, 2, *at.field);
    const TextFormat format = at.field->FormatAt(range.begin);
    at.field->Replace(range.begin, range.end, FieldLineEnds(Utf16FromUtf8(call.Text(2))), format);
    call.Host.TextFieldChanged(at.clip);
    return Value();
}

Value GetDepth(NativeCall& call)
{
    const FieldCall at = FieldOf(call);
    if (!at.field) return Value();
    const auto depth = call.Host.Depth(at.clip);
    return depth ? Value(*depth) : Value();
}

Value RemoveTextField(NativeCall& call)
{
    if (const FieldCall at = FieldOf(call); at.field) call.Host.RemoveClip(at.clip);
    return Value();
}

// MovieClip's createTextField(name, depth, x, y, width, height): the new
// field (version 8 on; earlier movies get nothing back). The method arrived
// with version 6: a version 5 movie's call makes nothing.
Value CreateTextField(NativeCall& call)
{
    if (call.Version < 6 || call.This.Kind() != ValueKind::Clip || call.Arguments.size() < 6) return Value();
    const auto twips = [&](size_t i) {
        const double n = call.Number(i) * TwipsPerPixel;
        return static_cast<int32_t>(std::isfinite(n) ? std::clamp(n, -1e8, 1e8) : 0);
    };
    const double depth = call.Number(1);
    const int32_t x = twips(2), y = twips(3);
    const Rect bounds{x, x + std::abs(twips(4)), y, y + std::abs(twips(5))};
    const auto made = call.Host.CreateTextField(call.This.AsClip(), call.Text(0), depth, bounds);
    if (!made || call.Version < 8) return Value();
    return Value(*made);
}

// replaceText arrived with version 7: older movies read nothing there, and
// what they put there is the object's own. The method itself stays a member
// of the prototype beside this accessor.
Value GetReplaceText(NativeCall& call)
{
    if (call.Version < 7) return Value();
    const auto& members = call.Classes.TextFieldPrototype->members;
    const auto it = members.find("replaceText");
    return it == members.end() ? Value() : it->second;
}

Value SetReplaceText(NativeCall& call)
{
    ScriptObject* own = call.This.Kind() == ValueKind::Clip ? call.Host.Variables(call.This.AsClip()) : call.ThisObject();
    if (own) own->members["replaceText"] = call.Arg(0);
    return Value();
}

// `new TextField()` makes a plain object: fields are made by the timeline and createTextField.
Value ConstructNothing(NativeCall&) { return Value(); }

}  // namespace

void InstallTextFieldClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.TextFieldPrototype;
    ScriptObject* textField = DefineClass(heap, classes, globals, "TextField", ConstructNothing, &prototype);
    InstallStyleSheetClass(heap, classes, *textField);
    DefineProperties(heap, classes, prototype, std::make_index_sequence<std::size(Properties)>{});
    DefineNative(heap, classes, prototype, "replaceSel", ReplaceSel);
    DefineNative(heap, classes, prototype, "getTextFormat", GetTextFormat);
    DefineNative(heap, classes, prototype, "setTextFormat", SetTextFormat);
    DefineNative(heap, classes, prototype, "removeTextField", RemoveTextField);
    DefineNative(heap, classes, prototype, "getNewTextFormat", GetNewTextFormat);
    DefineNative(heap, classes, prototype, "setNewTextFormat", SetNewTextFormat);
    DefineNative(heap, classes, prototype, "getDepth", GetDepth);
    DefineNative(heap, classes, prototype, "replaceText", ReplaceText);
    prototype.accessors["replaceText"] =
        Accessor{NativeValue(heap, classes, GetReplaceText), NativeValue(heap, classes, SetReplaceText)};
    InstallTextFieldBroadcaster(heap, classes, prototype);
    DefineNative(heap, classes, *classes.MovieClipPrototype, "createTextField", CreateTextField);
    InstallTextSnapshotClass(heap, classes, globals);
}

}  // namespace show::swf
