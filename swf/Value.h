// The values scripts work with: undefined, null, booleans, numbers, strings,
// plain objects (which may carry a function) and references to clips, and the
// conversions between them as the movie's version does them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace show::swf {

struct ScriptObject;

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
    Value(Null) : Data(Null{}) {}
    Value(bool b) : Data(b) {}
    Value(double n) : Data(n) {}
    Value(int n) : Data(static_cast<double>(n)) {}
    Value(std::string s) : Data(std::make_shared<const std::string>(std::move(s))) {}
    Value(const char* s) : Data(std::make_shared<const std::string>(s)) {}
    Value(std::shared_ptr<ScriptObject> o) : Data(std::move(o)) {}
    Value(ClipRef c) : Data(c) {}

    ValueKind Kind() const { return static_cast<ValueKind>(Data.index()); }
    bool IsUndefined() const { return Kind() == ValueKind::Undefined; }
    bool AsBool() const { return std::get<bool>(Data); }
    double AsNumber() const { return std::get<double>(Data); }
    const std::string& AsString() const { return *std::get<SharedString>(Data); }
    const std::shared_ptr<ScriptObject>& AsObject() const { return std::get<std::shared_ptr<ScriptObject>>(Data); }
    ClipRef AsClip() const { return std::get<ClipRef>(Data); }

private:
    // Strings are shared, so copying a value (into a variable, onto the stack)
    // never copies the characters.
    using SharedString = std::shared_ptr<const std::string>;
    std::variant<Undefined, Null, bool, double, SharedString, std::shared_ptr<ScriptObject>, ClipRef> Data;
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
    std::shared_ptr<const std::vector<std::string>> constants;  // the pool in force where it was defined
    bool secondForm = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;
    ClipRef definedIn;
};

struct ScriptObject {
    std::map<std::string, Value> members;
    std::shared_ptr<const ScriptFunction> function;  // set: callable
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
