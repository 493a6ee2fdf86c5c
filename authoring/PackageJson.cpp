/*
 * Converts between a package and JSON by walking the package's field table, so names and order are
 * decided there and not here. Reading out visits each field's member pointer and picks the
 * conversion by its type, then adds the lists and the two values that follow them. Going the other
 * way, one key at a time is looked up, checked and stored. The checks share two helpers that throw
 * a TToolError starting with the caller's label, so an error names the exact key, font member or
 * array element.
 */
#include "authoring/PackageJson.h"

#include <limits>

#include "package/ComplementedCodec.h"
#include "package/Overloaded.h"
#include "package/PackageFields.h"
#include "package/PackageText.h"
#include "authoring/ToolError.h"

namespace show {

namespace {

// Held as 64-bit values so that they can be passed to JsonInteger as limits and compared before
// anything is narrowed.
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t UInt32Max = std::numeric_limits<std::uint32_t>::max();

// The name is decoded because JSON text must be UTF-8, and dump() throws on a string that is not.
TJson FontToJson(const TCaptionFont& font)
{
    return TJson{{"Name", DecodePackageText(font.Name)},
                 {"Color", font.Color},
                 {"Charset", font.Charset},
                 {"Size", font.Size},
                 {"Style", font.Style}};
}

// Changes only the members given, so {"Size": 20} keeps the name, colour, charset and style the
// font had. Members are stored as they are read, so those before a faulty one are already set when
// it throws.
void ApplyFont(TCaptionFont& font, const TJson& value, const std::string& where)
{
    if (!value.is_object()) throw TToolError(where + ": must be an object with Name, Color, Charset, Size, Style");
    for (const auto& [key, member] : value.items()) {
        // Extends the label by the member, as in "CaptionFont.Size".
        const std::string at = where + "." + key;
        if (key == "Name") font.Name = JsonPackageString(member, at);
        else if (key == "Color") font.Color = static_cast<std::int32_t>(JsonInteger(member, Int32Min, Int32Max, at));
        else if (key == "Charset") font.Charset = static_cast<std::uint8_t>(JsonInteger(member, 0, 255, at));
        else if (key == "Size") font.Size = static_cast<std::int32_t>(JsonInteger(member, Int32Min, Int32Max, at));
        else if (key == "Style") font.Style = static_cast<std::uint8_t>(JsonInteger(member, 0, FontStyleMask, at));
        else throw TToolError(where + ": unknown key \"" + key + "\"");
    }
}
}  // namespace

// Returns the number if it is an integer within min and max, both included. max must not be
// negative, because it is compared as an unsigned value. Callers rely on the range to make their
// narrowing casts exact.
std::int64_t JsonInteger(const TJson& value, std::int64_t min, std::int64_t max, const std::string& where)
{
    // A lambda, so that the message is put together only when a check fails.
    const auto outOfRange = [&] {
        return TToolError(where + ": must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
    };
    // The JSON library keeps non-negative parsed integers as unsigned 64-bit values, so these need
    // their own branch.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The upper bound is tested before the cast: 18446744073709551615 would turn into -1 as a
        // signed number and could pass for a small value.
        if (number > static_cast<std::uint64_t>(max) || static_cast<std::int64_t>(number) < min) throw outOfRange();
        return static_cast<std::int64_t>(number);
    }
    // Refuses strings, booleans and fractions; 3.0 is refused too, since it is stored as floating
    // point.
    if (!value.is_number_integer()) throw outOfRange();
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max) throw outOfRange();
    return number;
}

// Returns the text unchanged if a package string can hold it; an empty string passes.
std::string JsonPackageString(const TJson& value, const std::string& where)
{
    if (!value.is_string()) throw TToolError(where + ": must be a string");
    const auto& text = value.get_ref<const std::string&>();
    // The limit counts bytes, not characters: 128 letters of two UTF-8 bytes each make 256 and are
    // refused.
    if (text.size() > MaxPackageStringLength)
        throw TToolError(where + ": is " + std::to_string(text.size()) + " bytes long; a show holds at most 255");
    if (text.find('\0') != std::string::npos) throw TToolError(where + ": contains a zero character");
    return text;
}

// Numbers are copied raw, so a negative Position, which marks a file outside the show, stays
// visible to ManifestOf.
TJson ItemToJson(const TItemRecord& item)
{
    return TJson{{"Kind", item.Kind},
                 {"Caption", DecodePackageText(item.Caption)},
                 {"FileName", DecodePackageText(item.FileName)},
                 {"Extension", DecodePackageText(item.Extension)},
                 {"Position", item.Position},
                 {"Size", item.Size},
                 {"Width", item.Width},
                 {"Height", item.Height},
                 {"Reserved", item.Reserved}};
}

TJson PackageToJson(const TScreenSaverFile& package)
{
    TJson json = TJson::object();
    for (const TPackageField& field : PackageFields()) {
        // The variant's member pointer type selects the handler, so a new field type needs a
        // handler here and in ApplySetting before the code compiles.
        json[field.Name] = std::visit(
            TOverloaded{
                [&](std::uint32_t TScreenSaverFile::*m) { return TJson(package.*m); },
                [&](std::int32_t TScreenSaverFile::*m) { return TJson(package.*m); },
                [&](std::uint8_t TScreenSaverFile::*m) { return TJson(package.*m); },
                [&](std::string TScreenSaverFile::*m) { return TJson(DecodePackageText(package.*m)); },
                [&](TCaptionFont TScreenSaverFile::*m) { return FontToJson(package.*m); },
                [&](TTransitionStyles TScreenSaverFile::*m) {
                    TTransitionStyles styles{};
                    // Goes through GetTransitions instead of the member, so the array lists just
                    // the styles it reports and not the unused slots.
                    const int count = package.GetTransitions(styles);
                    (void)m;
                    TJson list = TJson::array();
                    for (int i = 0; i < count; ++i) list.push_back(styles[static_cast<std::size_t>(i)]);
                    return list;
                },
            },
            field.Member);
    }
    for (const auto& [name, list] : {std::pair{"MediaList", &package.MediaList}, std::pair{"MusicList", &package.MusicList}}) {
        TJson items = TJson::array();
        for (int i = 0; i < list->Count(); ++i) {
            TItemRecord item;
            list->Get(i, item);
            items.push_back(ItemToJson(item));
        }
        json[name] = std::move(items);
    }
    json["IsOpen"] = package.IsOpen;
    json["FileName"] = DecodePackageText(package.FileName);
    return json;
}

// Uses the same lookup as ApplySetting, so a key accepted here is not refused there as unknown.
bool IsSettingKey(const std::string& key) { return FindPackageField(key) != nullptr; }

void ApplySetting(TScreenSaverFile& package, const std::string& key, const TJson& value, const std::string& where)
{
    const TPackageField* field = FindPackageField(key);
    if (field == nullptr) throw TToolError(where + ": unknown key \"" + key + "\"");
    // The unsigned 32-bit handler checks the value but has no name for the member pointer, which
    // is why such a field is never assigned.
    std::visit(TOverloaded{
                   [&](std::uint32_t TScreenSaverFile::*) { JsonInteger(value, 0, UInt32Max, where); },
                   [&](std::int32_t TScreenSaverFile::*m) {
                       package.*m = static_cast<std::int32_t>(JsonInteger(value, Int32Min, Int32Max, where));
                   },
                   [&](std::uint8_t TScreenSaverFile::*m) {
                       package.*m = static_cast<std::uint8_t>(JsonInteger(value, 0, 255, where));
                   },
                   [&](std::string TScreenSaverFile::*m) { package.*m = JsonPackageString(value, where); },
                   [&](TCaptionFont TScreenSaverFile::*m) { ApplyFont(package.*m, value, where); },
                   [&](TTransitionStyles TScreenSaverFile::*m) {
                       // The size is checked first because the loop below indexes a fixed array by
                       // it.
                       if (!value.is_array() || value.size() > MaxTransitionStyles)
                           throw TToolError(where + ": must be an array of at most 256 style numbers");
                       // Only the given slots are written: three numbers set slots 0 to 2 and
                       // leave the rest. The number of styles is not recorded here.
                       for (std::size_t i = 0; i < value.size(); ++i)
                           (package.*m)[i] = static_cast<std::int32_t>(
                               JsonInteger(value[i], Int32Min, Int32Max, where + "[" + std::to_string(i) + "]"));
                   },
               },
               field->Member);
}

}  // namespace show
