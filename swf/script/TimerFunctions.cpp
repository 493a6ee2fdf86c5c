// The global timer functions: setInterval and setTimeout hand the player a
// timer (a function, or an object and the name of its method, with the
// arguments to pass) and give its id; clearInterval and clearTimeout take one
// off. The player keeps the timers and calls them between frames.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <algorithm>

namespace show::swf {

namespace {

// The most arguments a timer keeps for its calls.
constexpr size_t MaxTimerArguments = 256;

bool IsFunction(const Value& value) { return value.Kind() == ValueKind::Object && value.AsObject()->IsFunction(); }

// (function, ms, arguments...) or (object, "method", ms, arguments...);
// undefined when neither form fits.
Value SetTimer(NativeCall& call, bool repeats)
{
    ScriptTimer timer;
    timer.repeats = repeats;
    size_t first = 0;
    if (IsFunction(call.Arg(0))) {
        timer.function = call.Arg(0);
        first = 1;
    } else if (call.Arg(0).Kind() == ValueKind::Object || call.Arg(0).Kind() == ValueKind::Clip) {
        if (call.Arguments.size() < 3) return Value();
        timer.thisValue = call.Arg(0);
        timer.function = Value(call.Text(1));
        first = 2;
    } else {
        return Value();
    }
    if (call.Arguments.size() <= first) return Value();
    timer.intervalMs = call.Number(first);
    const size_t end = std::min(call.Arguments.size(), first + 1 + MaxTimerArguments);
    for (size_t i = first + 1; i < end; ++i) timer.arguments.push_back(call.Arguments[i]);
    const uint32_t id = call.Host.AddTimer(std::move(timer));
    return id == 0 ? Value() : Value(static_cast<double>(id));
}

Value SetInterval(NativeCall& call) { return SetTimer(call, true); }
Value SetTimeout(NativeCall& call) { return SetTimer(call, false); }

Value ClearTimer(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const double id = call.Number(0);
    if (id >= 1 && id <= 4294967295.0) call.Host.ClearTimer(static_cast<uint32_t>(id));
    return Value();
}

struct TFunction {
    const char* Name;
    NativeFunction Function;
};
constexpr TFunction Functions[] = {
    {"setInterval", SetInterval},
    {"setTimeout", SetTimeout},
    {"clearInterval", ClearTimer},
    {"clearTimeout", ClearTimer},
};

}  // namespace

void InstallTimerFunctions(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    for (const TFunction& function : Functions) DefineNative(heap, classes, globals, function.Name, function.Function);
}

}  // namespace show::swf
