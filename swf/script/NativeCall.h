// A call of a built-in function: what it is called on (`this`), its
// arguments, and the interpreter it may call back into (a callback of
// Array.sort, Function.call, a toString of the script's own) and make objects
// with. Conversions follow the movie's version.
#pragma once

#include "swf/ActionHost.h"
#include "swf/Value.h"

#include <span>
#include <string>
#include <vector>

namespace show::swf {

class ActionInterpreter;
struct Builtins;

// The most elements a built-in reads from one list (a length may claim billions).
inline constexpr double MaxElementsRead = 1 << 20;

struct NativeCall {
    ActionInterpreter& Interpreter;
    ActionHost& Host;
    const Builtins& Classes;
    Value This;
    std::span<const Value> Arguments;
    int Version = 0;
    int Depth = 0;  // how deep in calls this one is
    bool Constructing = false;  // called by `new`: `This` is the object being made
    ScriptObject* Callee = nullptr;  // the function object called

    Value Arg(size_t index) const { return index < Arguments.size() ? Arguments[index] : Value(); }
    double Number(size_t index) const;
    std::string Text(size_t index) const;
    // `this` as an object (a clip as its variables), or null.
    ScriptObject* ThisObject() const
    {
        if (This.Kind() == ValueKind::Clip) return Host.Variables(This.AsClip());
        return This.Kind() == ValueKind::Object ? This.AsObject() : nullptr;
    }
    // A new object inheriting from `prototype`.
    ScriptObject* Make(ScriptObject* prototype) const;
    // A new array of `elements`.
    Value MakeArray(std::span<const Value> elements) const;
    // The elements of any value with a length (an array, arguments, an object
    // that says it has some), read as a script would read them.
    std::vector<Value> ElementsOf(const Value& list) const;
};

}  // namespace show::swf
