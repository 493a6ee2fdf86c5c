// The first-generation bytecode interpreter (movies of versions 4 to 7):
// runs a block of actions for a clip with its own stack, registers, constant
// pool and target, calls the functions scripts define, and stays within a
// budget of actions shared by everything that runs in one frame.
#pragma once

#include "swf/ActionHost.h"
#include "swf/Value.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

inline constexpr uint32_t MaxActionsPerFrame = 1u << 21;
// The deepest calls nest, whatever a movie asks (each level takes native stack).
inline constexpr int MaxCallDepth = 256;
// The deepest getters and setters nest in one another; deeper ones give undefined.
inline constexpr int MaxAccessorDepth = MaxCallDepth;
// How deep one member's getter and setter nest within themselves.
inline constexpr int MaxAccessorNesting = 65;
inline constexpr size_t MaxStackValues = 1u << 16;
inline constexpr size_t MaxStringBytes = 1u << 20;

// How long one frame's scripts may run, by the host's script clock, and how
// many actions run at least between two looks at it (a look comes when a
// block of actions starts or jumps back).
inline constexpr double MaxScriptMsPerFrame = 40;
inline constexpr uint32_t ActionsPerClockLook = 1u << 12;

// The actions left for this frame; once spent, every running block ends and
// the frame's further scripts are dropped by the player. Pushing many values
// or making long strings spends it too, and so does running longer than
// MaxScriptMsPerFrame, timed from the first look at the clock.
struct ActionBudget {
    uint32_t remaining = MaxActionsPerFrame;
    uint32_t lookedAt = MaxActionsPerFrame;  // `remaining` at the last look at the clock
    std::optional<double> firstLookMs;       // when the clock was first looked at in this frame
    bool Spent() const { return remaining == 0; }
    // After a look at the clock: spent once the frame's time is up.
    void Timed(double nowMs)
    {
        if (std::isnan(nowMs)) return;  // no clock
        if (!firstLookMs) firstLookMs = nowMs;
        else if (nowMs - *firstLookMs >= MaxScriptMsPerFrame) remaining = 0;
    }
};

class ActionInterpreter {
public:
    ActionInterpreter(ActionHost& host, ActionBudget& budget) : Host(host), Budget(budget) {}

    // Runs `code` as the code of `self` (its `this` and first target).
    void Run(std::span<const uint8_t> code, ClipRef self);

    // Calls a script's function with arguments, as CallFunction does; `thisValue`
    // is its `this` when it is called on an object (else `self`).
    // `callee` is the function object (its closure, `arguments.callee`, where
    // `super` starts); `constructing`: called by `new`.
    // `home`: the object the method was found on (where `super` starts), when known.
    // `noThis`: called as a value on nothing (CallMethod without a name): `this` is undefined, not `self`.
    Value Call(ScriptObject& callee, ClipRef self, std::span<const Value> arguments, int depth,
               const Value& thisValue = {}, bool constructing = false, const ScriptObject* home = nullptr,
               bool noThis = false);
    // Calls any value: a script's function or a built-in; undefined for what
    // is not a function.
    // `constructing`: called by `new`, `thisValue` being the object made.
    Value CallValue(const Value& callee, const Value& thisValue, std::span<const Value> arguments, int depth,
                    bool constructing = false, const ScriptObject* home = nullptr, bool noThis = false);
    // The clip a script's function runs in (its target, `_parent`, the names
    // it finds on a timeline), called on `thisValue` by a script running in
    // `caller`: from version 6 the clip it was defined in while that clip is
    // there, else the clip it is called on, else the root; before version 6
    // the clip it is called on, else the caller's.
    ClipRef BaseClipOf(const ScriptFunction& function, const Value& thisValue, ClipRef caller) const;
    // `super` in a method of `callee` called on `thisValue`.
    Value MakeSuper(const Value& thisValue, ScriptObject* callee, bool constructing, const ScriptObject* home);
    // A function's `arguments`: an array of them with `callee`.
    Value MakeArguments(ScriptObject& callee, std::span<const Value> arguments);
    // A member of any value: through an object's prototypes, a clip's
    // properties, variables and children, a string's, number's or boolean's class.
    Value MemberOf(const Value& base, const std::string& name);
    void SetMemberOf(const Value& base, const std::string& name, const Value& value);
    // Conversions that run an object's own valueOf and toString.
    std::string TextOf(const Value& value, int depth);
    double NumberOf(const Value& value, int depth);

    // A variable by name or path as a script in `scope` would read or set it
    // (text fields bound to variables use these).
    Value ReadVariable(ClipRef scope, const std::string& name);
    void WriteVariable(ClipRef scope, const std::string& name, const Value& value);
    // A value as the object a call's `this` takes: a string, number or boolean
    // made an object by its class as _global holds it now (undefined when that
    // fails); anything else as it is.
    Value ObjectForThis(const Value& value, int depth);
    // The clip a target path ("/", "../a", "_root.b") names from `scope`, as tellTarget finds it.
    std::optional<ClipRef> ResolveTarget(ClipRef scope, const std::string& path);

    ActionHost& GetHost() { return Host; }
    ActionBudget& GetBudget() { return Budget; }

    // A value a script threw: every block of actions ends until a try block
    // catches it; one nobody catches ends the frame script that threw it.
    const std::optional<Value>& Thrown() const { return Exception; }
    void Raise(const Value& value) { Exception = value; }
    Value TakeThrown()
    {
        Value taken = Exception.value_or(Value());
        Exception.reset();
        return taken;
    }
    std::optional<Value> TakeThrownIfAny() { return std::exchange(Exception, std::nullopt); }
    // Calls nested past the movie's limit end every block of actions up to
    // the script the player ran; nothing catches that.
    bool Aborted() const { return Abort; }
    // The four registers scripts the player runs share, which a function
    // reaches past its own; null past them.
    Value* GlobalRegister(size_t index) { return index < std::size(GlobalRegisters) ? &GlobalRegisters[index] : nullptr; }
    // Getters and setters nest at most MaxAccessorDepth deep: false past that.
    bool EnterAccessor() { return ++AccessorDepth <= MaxAccessorDepth; }
    void LeaveAccessor() { --AccessorDepth; }
    // Value lists (a script's stack, a call's registers) kept for the next
    // call, so that handlers and functions called over and over allocate none.
    std::vector<Value> TakeValueList();
    void GiveBackValueList(std::vector<Value>&& list);
    // After a script the player ran (a frame's, an event handler): a value
    // still thrown ends there, with the reference's warning line, and so does
    // an abort.
    void ReportUncaught();
    // A built-in constructor refuses the object `new` made (BitmapData of a
    // size it does not take): `new` then gives undefined.
    void RefuseConstruction() { ConstructionRefused = true; }
    bool TakeConstructionRefused() { return std::exchange(ConstructionRefused, false); }

private:
    bool ConstructionRefused = false;
    ActionHost& Host;
    ActionBudget& Budget;
    std::optional<Value> Exception;
    // What the last script run left on the stack (one interpreter runs one
    // pass of scripts), at most MaxCarriedValues of it.
    static constexpr size_t MaxCarriedValues = 1024;
    std::vector<Value> Carried;
    Value GlobalRegisters[4];
    std::vector<std::vector<Value>> SpareValueLists;

public:
    // With and try blocks open, across every call running (Machine counts them).
    int BlocksNested = 0;
    bool Abort = false;
    int AccessorDepth = 0;
};

}  // namespace show::swf
