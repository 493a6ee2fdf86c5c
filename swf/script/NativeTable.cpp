// The built-in functions by number: ASnative(category, index) gives the
// function a category's list names at that index, and ASSetNative(object,
// category, "names", first) sets the object's members to the functions of a
// category from index `first` on. A name may open with a version digit ("6",
// ... "9", "10") that hides the member from older movies, or a "1" that says
// nothing. The lists are those of the built-ins this engine has; a number it
// does not know gives a function that does nothing.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace show::swf {

namespace {
// A category's functions in the order the numbers count them: the members
// `names` of the object at `owner` (a path from the globals).
struct TCategoryList {
    int Category;
    const char* Owner;
    const char* Names;
};
constexpr TCategoryList CategoryLists[] = {
    {200, "Math", "abs,min,max,sin,cos,atan2,tan,exp,log,sqrt,round,random,floor,ceil,atan,asin,acos,pow"},
    {103, "Date.prototype",
     "getFullYear,getYear,getMonth,getDate,getDay,getHours,getMinutes,getSeconds,getMilliseconds,setFullYear,"
     "setMonth,setDate,setHours,setMinutes,setSeconds,setMilliseconds,getTime,setTime,getTimezoneOffset,toString,"
     "setYear"},
};

// The most names one ASSetNative call sets (a hostile list may be long).
constexpr size_t MaxNamesSet = 4096;

struct TNamePrefix {
    std::string_view Digits;
    uint16_t Flags;
};
// Longest first, so "10" is read before "1".
constexpr TNamePrefix NamePrefixes[] = {
    {"10", HiddenBefore10}, {"1", 0},  {"6", HiddenBefore6},
    {"7", HiddenBefore7},   {"8", HiddenBefore8}, {"9", HiddenBefore9},
};

struct NativeFunctionTable : NativeState {
    struct Category {
        int number = 0;
        std::vector<NativeFunction> functions;  // null where the engine lacks the function
    };
    std::vector<Category> categories;

    // The function at (category, index); nullopt when the category is unknown.
    std::optional<NativeFunction> Find(int category, double index) const
    {
        for (const Category& known : categories) {
            if (known.number != category) continue;
            if (!(index >= 0) || index >= static_cast<double>(known.functions.size())) return NativeFunction{};
            return known.functions[static_cast<size_t>(index)];
        }
        return std::nullopt;
    }
};

Value DoNothing(NativeCall&) { return Value(); }

std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t at; names.size() < MaxNamesSet && (at = list.find(',', from)) != std::string::npos; from = at + 1)
        names.push_back(list.substr(from, at - from));
    if (names.size() < MaxNamesSet) names.push_back(list.substr(from));
    return names;
}

const NativeFunctionTable* TableOf(const NativeCall& call)
{
    return call.Callee ? dynamic_cast<const NativeFunctionTable*>(call.Callee->state.get()) : nullptr;
}

ScriptObject* MakeFunction(NativeCall& call, NativeFunction function)
{
    ScriptObject* made = call.Make(call.Classes.FunctionPrototype);
    made->native = function ? function : DoNothing;
    return made;
}

// ASnative(category, index): the function, or undefined for a category the engine does not know.
Value NativeByNumber(NativeCall& call)
{
    const NativeFunctionTable* table = TableOf(call);
    if (table == nullptr) return Value();
    const auto found = table->Find(ToInt32(call.Number(0)), std::trunc(call.Number(1)));
    return found ? Value(MakeFunction(call, *found)) : Value();
}

// ASSetNative(object, category, names, first): a member already on the
// object keeps its flags and takes the function; a new one gets the flags of
// its name's version digit. Empty names count but set nothing.
Value SetNatives(NativeCall& call)
{
    const NativeFunctionTable* table = TableOf(call);
    if (table == nullptr || call.Arg(0).Kind() != ValueKind::Object || call.Arguments.size() < 3) return Value();
    ScriptObject& object = *call.Arg(0).AsObject();
    const int category = ToInt32(call.Number(1));
    const std::string list = call.Text(2);
    const double first = call.Arguments.size() > 3 ? std::trunc(call.Number(3)) : 0;
    if (!table->Find(category, 0)) return Value();
    double index = first;
    for (std::string name : SplitNames(list)) {
        const double at = index++;
        uint16_t flags = 0;
        for (const TNamePrefix& prefix : NamePrefixes) {
            if (!name.starts_with(prefix.Digits)) continue;
            name.erase(0, prefix.Digits.size());
            flags = prefix.Flags;
            break;
        }
        if (name.empty()) continue;
        const Value function(MakeFunction(call, table->Find(category, at).value_or(nullptr)));
        const bool existed = object.members.contains(name);
        object.accessors.erase(name);
        object.members[name] = function;
        if (existed || flags == 0) continue;
        object.flags[name] = flags;
        object.NoteVersionFlags(flags);
    }
    return Value();
}

// The object (a path of members from the globals) a category's names are on.
const ScriptObject* OwnerAt(const ScriptObject& globals, std::string_view path)
{
    const ScriptObject* at = &globals;
    while (at != nullptr && !path.empty()) {
        const size_t dot = path.find('.');
        const auto member = at->members.find(std::string(path.substr(0, dot)));
        at = member != at->members.end() && member->second.Kind() == ValueKind::Object ? member->second.AsObject()
                                                                                       : nullptr;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return at;
}
}  // namespace

void InstallNativeTable(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    auto table = std::make_unique<NativeFunctionTable>();
    for (const TCategoryList& list : CategoryLists) {
        const ScriptObject* owner = OwnerAt(globals, list.Owner);
        if (owner == nullptr) continue;  // a class the engine does not have
        NativeFunctionTable::Category category{list.Category, {}};
        for (const std::string& name : SplitNames(list.Names)) {
            const auto member = owner->members.find(name);
            const bool native = member != owner->members.end() && member->second.Kind() == ValueKind::Object;
            category.functions.push_back(native ? member->second.AsObject()->native : nullptr);
        }
        table->categories.push_back(std::move(category));
    }
    ScriptObject* byNumber = DefineNative(heap, classes, globals, "ASnative", NativeByNumber);
    ScriptObject* setNatives = DefineNative(heap, classes, globals, "ASSetNative", SetNatives);
    setNatives->state = std::make_unique<NativeFunctionTable>(*table);
    byNumber->state = std::move(table);
}

}  // namespace show::swf
