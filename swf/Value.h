// The values scripts work with: undefined, null, booleans, numbers, strings,
// objects (owned by the movie's object heap, swf/script/ObjectHeap.h; an
// object may carry a function of the script's or a native one, and inherits
// from its prototype) and references to clips, and the conversions between
// them as the movie's version does them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "swf/script/NameMap.h"
#include <vector>

namespace show::swf {

struct ScriptObject;
struct NativeCall;

// A clip by its instance id; the id of a removed clip resolves to nothing.
struct ClipRef {
    uint64_t id = 0;
    friend bool operator==(const ClipRef&, const ClipRef&) = default;
};

struct Undefined {
    friend bool operator==(const Undefined&, const Undefined&) = default;
};
struct Null {
    friend bool operator==(const Null&, const Null&) = default;
};

enum class ValueKind : uint8_t { Undefined, Null, Bool, Number, String, Object, Clip };

class Value {
public:
    Value() = default;
    Value(Null) : Tag(ValueKind::Null) {}
    Value(bool b) : Tag(ValueKind::Bool) { Data.boolean = b; }
    Value(double n) : Tag(ValueKind::Number) { Data.number = n; }
    Value(int n) : Value(static_cast<double>(n)) {}
    Value(std::string s) : Tag(ValueKind::String) { Data.text = new SharedText{1, std::move(s)}; }
    Value(const char* s) : Value(std::string(s)) {}
    Value(ScriptObject* o) : Tag(ValueKind::Object) { Data.object = o; }
    Value(ClipRef c) : Tag(ValueKind::Clip) { Data.clip = c; }

    Value(const Value& other) : Tag(other.Tag), Data(other.Data)
    {
        if (Tag == ValueKind::String) ++Data.text->references;
    }
    Value(Value&& other) noexcept : Tag(other.Tag), Data(other.Data) { other.Tag = ValueKind::Undefined; }
    Value& operator=(const Value& other)
    {
        if (other.Tag == ValueKind::String) ++other.Data.text->references;
        Release();
        Tag = other.Tag;
        Data = other.Data;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this == &other) return *this;
        Release();
        Tag = other.Tag;
        Data = other.Data;
        other.Tag = ValueKind::Undefined;
        return *this;
    }
    ~Value() { Release(); }

    ValueKind Kind() const { return Tag; }
    bool IsUndefined() const { return Tag == ValueKind::Undefined; }
    bool AsBool() const { return Checked(ValueKind::Bool).boolean; }
    double AsNumber() const { return Checked(ValueKind::Number).number; }
    const std::string& AsString() const { return Checked(ValueKind::String).text->text; }
    ScriptObject* AsObject() const { return Checked(ValueKind::Object).object; }
    ClipRef AsClip() const { return Checked(ValueKind::Clip).clip; }

private:
    // Strings are shared, so copying a value (into a variable, onto the stack)
    // never copies the characters. The count is a plain one: values belong to
    // the stage that made them and live on its thread.
    struct SharedText {
        uint32_t references;
        const std::string text;
    };
    // Values are copied and moved on every action: a tag and a plain union
    // keep that to a few instructions (a string only counts its references).
    union Payload {
        bool boolean;
        double number;
        ScriptObject* object;
        ClipRef clip;
        SharedText* text;
    };
    [[gnu::always_inline]] void Release()
    {
        if (Tag == ValueKind::String && --Data.text->references == 0) FreeText(Data.text);
        Tag = ValueKind::Undefined;
    }
    // Out of line, so that copying and moving values stays small enough to inline.
    [[gnu::noinline]] static void FreeText(SharedText* text) { delete text; }
    // Reading a value as a kind it is not is the engine's own fault.
    const Payload& Checked(ValueKind wanted) const
    {
        if (Tag != wanted) [[unlikely]]
            throw std::logic_error("a script value read as a kind it is not");
        return Data;
    }
    ValueKind Tag = ValueKind::Undefined;
    Payload Data{.number = 0};
};

// A function a script defined: its body (a copy of the bytes), its parameters
// and, for the second form, its register layout and preload flags.
struct ScriptFunction {
    struct Parameter {
        std::string name;
        uint8_t reg = 0;  // 0: a local variable by name
    };
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<uint8_t> body;
    std::shared_ptr<const std::vector<Value>> constants;  // the pool in force where it was defined (strings)
    bool secondForm = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;
    ClipRef definedIn;
};

// A function of the engine's own (a built-in): it reads its call (this, the
// arguments, the interpreter) and gives its result.
using NativeFunction = Value (*)(NativeCall& call);

// What an object is beyond its members: arrays keep `length` past their
// highest index.
enum class ObjectKind : uint8_t { Plain, Array };

// A member's attributes: left out of for-in, kept from delete, kept from
// being set. Built-in members are left out of for-in. The others hide a
// member from movies older than a version (ASSetPropFlags sets them, and the
// built-ins a version added carry them): a hidden member reads as undefined
// and is replaced when set, though for-in and hasOwnProperty still see it.
enum PropertyFlag : uint16_t {
    DontEnum = 1,
    DontDelete = 2,
    ReadOnly = 4,
    HiddenBefore6 = 128,
    HiddenBefore7 = 1024,
    HiddenBefore8 = 4096,
    HiddenBefore9 = 8192,
    HiddenBefore10 = 16384,
};
inline constexpr uint16_t AllPropertyFlags = 0xFFFF;

// The versions a member's flags hide it from: the movies before each gate's first version.
struct VersionGate {
    uint16_t flag;
    int firstVersion;
};
inline constexpr VersionGate VersionGates[] = {
    {HiddenBefore6, 6}, {HiddenBefore7, 7}, {HiddenBefore8, 8}, {HiddenBefore9, 9}, {HiddenBefore10, 10}};

// Whether a member with `flags` is hidden from a movie of `version`.
inline bool HiddenFromVersion(uint16_t flags, int version)
{
    for (const VersionGate& gate : VersionGates)
        if ((flags & gate.flag) && version < gate.firstVersion) return true;
    return false;
}

// The first version that `flags` hide nothing from (0: they hide nothing).
inline int FirstVersionSeeing(uint16_t flags)
{
    int first = 0;
    for (const VersionGate& gate : VersionGates)
        if (flags & gate.flag) first = std::max(first, gate.firstVersion);
    return first;
}

// The longest prototype chain followed (a script may make a loop of them).
inline constexpr int MaxPrototypeHops = 256;

// A member read and written through functions (addProperty): reading calls
// the getter, writing the setter, each with the object as `this`. Each
// member's functions nest only so deep within one another (a getter reading
// itself); past that, reading gives the last value written and writing only
// keeps the value.
struct Accessor {
    Accessor() = default;
    Accessor(Value getterFunction, Value setterFunction)
        : getter(std::move(getterFunction)), setter(std::move(setterFunction))
    {
    }

    Value getter;
    Value setter;
    Value written;    // the value a setting last gave, kept after its setter ran
    int running = 0;  // how many calls of its getter and setter are under way
};

// A function Object.watch put on a member: called with (name, old value, new
// value, userData) when the member is set; what it gives is what is stored.
struct Watcher {
    Value callback;
    Value userData;
    int running = 0;  // how many calls of it are under way (a watcher may set what it watches)
};

// What a built-in class keeps in its objects beyond their members (a text
// format's parts): the class's own type, found again by dynamic_cast.
struct NativeState {
    virtual ~NativeState() = default;
    // The objects this state refers to (an XML node's parent and children),
    // which a collection keeps as long as the state's owner.
    virtual void AppendReferences(std::vector<ScriptObject*>& references) const { (void)references; }
};

struct ScriptObject {
    // Names are read without regard to case in movies before version 7.
    explicit ScriptObject(bool caseless = false)
        : members(caseless), accessors(caseless), watchers(caseless), flags(caseless)
    {
    }

    NameMap<Value> members;
    NameMap<Accessor> accessors;  // members that are read and written through functions
    NameMap<Watcher> watchers;    // members whose setting a function watches (Object.watch)
    ObjectKind kind = ObjectKind::Plain;
    NameMap<uint16_t> flags;  // sparse: a member without an entry has none
    ScriptObject* prototype = nullptr;               // where members not found here are looked for
    std::shared_ptr<const ScriptFunction> function;  // set: callable, running the script's code
    NativeFunction native = nullptr;                 // set: callable, running the engine's code
    std::unique_ptr<NativeState> state;              // a built-in class's data, if any
    // A script's function: the scope chain it was defined in (with objects and
    // the locals of the functions around it, innermost first), where its names
    // are looked for after its own locals.
    std::vector<Value> closure;
    // A class's prototype: the interfaces the class implements (their
    // constructors), which instanceof and cast accept too.
    std::vector<Value> interfaces;
    bool marked = false;                             // the heap's, while it collects
    // The first version that no flag given to a member here hid it from (0:
    // no flag hid one): movies of that version or later see every member
    // without looking at its flags.
    int firstVersionSeeingAll = 0;

    bool IsFunction() const { return function != nullptr || native != nullptr; }
    // Whether `ancestor` is on this object's prototype chain.
    bool InheritsFrom(const ScriptObject* ancestor) const
    {
        const ScriptObject* at = prototype;
        for (int hop = 0; at != nullptr && hop < MaxPrototypeHops; ++hop, at = at->prototype)
            if (at == ancestor) return true;
        return false;
    }
    uint16_t FlagsOf(const std::string& name) const
    {
        const auto it = flags.find(name);
        return it == flags.end() ? 0 : it->second;
    }
    // Whether the member `name` is hidden from a movie of `version`.
    bool HiddenFrom(const std::string& name, int version) const
    {
        return version < firstVersionSeeingAll && HiddenFromVersion(FlagsOf(name), version);
    }
    // Notes flags given to a member, which may hide it from older movies.
    void NoteVersionFlags(uint16_t memberFlags)
    {
        firstVersionSeeingAll = std::max(firstVersionSeeingAll, FirstVersionSeeing(memberFlags));
    }
};

// Conversions. `version` is the movie's SWF version: older movies turn
// undefined into 0 and "" and read strings that are not numbers as 0.
double ToNumber(const Value& v, int version);
bool ToBool(const Value& v, int version);
// Clips convert through their target path, which only the player knows: here
// they give `clipText`.
std::string ToString(const Value& v, int version, const std::string& clipText = {});
std::string NumberToString(double n);
int32_t ToInt32(double n);

// Equality of the second generation (loose: numbers and strings compare as
// numbers, undefined equals null) and strict equality.
bool LooseEquals(const Value& a, const Value& b, int version);
bool StrictEquals(const Value& a, const Value& b);

}  // namespace show::swf
