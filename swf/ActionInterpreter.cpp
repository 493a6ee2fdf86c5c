// The interpreter's machine: one block of actions run against a scope (this,
// target, locals, registers, constant pool), with a table from action codes
// to their handlers. Names and paths resolve here; clips are the host's.
#include "swf/ActionInterpreter.h"

#include "swf/ActionOperators.h"
#include "swf/ActionPaths.h"
#include "swf/ActionRecord.h"
#include "swf/DisplayObject.h"
#include "swf/ScriptSounds.h"
#include "swf/script/BoxedPrimitive.h"
#include "swf/UrlRequests.h"
#include "swf/script/Builtins.h"
#include "swf/script/NameCase.h"
#include "swf/script/NativeCall.h"
#include "swf/script/Watchers.h"
#include "swf/script/Utf16.h"

#include <algorithm>
#include <string_view>
#include <array>
#include <set>
#include <cctype>
#include <cmath>

namespace show::swf {

namespace {

// DefineFunction2's preload and suppress flags, as the 16-bit field reads.
enum FunctionFlag : uint16_t {
    PreloadThis = 0x0001, SuppressThis = 0x0002, PreloadArguments = 0x0004, SuppressArguments = 0x0008,
    PreloadSuper = 0x0010, SuppressSuper = 0x0020, PreloadRoot = 0x0040, PreloadParent = 0x0080,
    PreloadGlobal = 0x0100,
};

struct Scope {
    ClipRef self;
    ClipRef target;
    Value thisValue;  // an object a method was called on; undefined: `this` is `self`
    bool noThis = false;  // called on nothing: an undefined `this` stays undefined
    bool inFunction = false;
    // A function's local variables, made when it first holds one (most
    // calls of a function that keeps its values in registers never do).
    ScriptObject* locals = nullptr;
    // Objects `with` blocks put in front of the names (innermost last), and the
    // chain a function was defined in (innermost first: with objects and the
    // locals of the functions around it), which it keeps as its closure.
    std::vector<Value> withs;
    const std::vector<Value>* closure = nullptr;
    // The object the running method was found on: `super` is what it inherits.
    const ScriptObject* home = nullptr;
    std::vector<Value> registers;
    std::shared_ptr<const std::vector<Value>> constants;  // strings, pushed without copying
    int depth = 0;
};

// The most with and try blocks nest, in one script and the calls it makes
// together (each takes native stack).
constexpr int MaxBlockNesting = 64;

// Bytes of new string data that cost as much as one action.
constexpr size_t BytesPerAction = 256;

// Whether `name` is an array index ("0", "17"; not "01" or "-1") and which.
std::optional<uint32_t> ArrayIndex(const std::string& name)
{
    if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
    uint32_t index = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<uint32_t>(c - '0');
    }
    return index;
}

std::string Lowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The level a "_levelN" name gives: its leading digits, whatever follows them
// ("_level0undefined" is level 0); nothing for other names.
std::optional<uint32_t> LevelOf(const std::string& name)
{
    constexpr std::string_view prefix = "_level";
    if (name.size() <= prefix.size() || !SameNameNoCase(name.substr(0, prefix.size()), "_level")) return std::nullopt;
    uint32_t level = 0;
    size_t at = prefix.size();
    for (; at < name.size() && at < prefix.size() + 9 && name[at] >= '0' && name[at] <= '9'; ++at)
        level = level * 10 + static_cast<uint32_t>(name[at] - '0');
    if (at == prefix.size()) return std::nullopt;
    return level;
}

// The `this` of a `super` object, or null for any other value.
const Value* SuperThis(const Value& base);

// A value list lent by the interpreter for one action (a call's arguments)
// and given back when the action is done: a call, made on nearly every line
// of a handler, allocates none.
class LentValues {
public:
    explicit LentValues(ActionInterpreter& owner) : Values(owner.TakeValueList()), Owner(owner) {}
    ~LentValues() { Owner.GiveBackValueList(std::move(Values)); }
    LentValues(const LentValues&) = delete;
    LentValues& operator=(const LentValues&) = delete;

    std::vector<Value> Values;

private:
    ActionInterpreter& Owner;
};

class Machine;
using Handler = void (Machine::*)(const ActionRecord&);

class Machine {
public:
    Machine(ActionInterpreter& interpreter, Scope& scope, std::span<const uint8_t> code)
        : Interpreter(interpreter), Host(interpreter.GetHost()), Budget(interpreter.GetBudget()), S(scope), Code(code),
          // A function's body runs as a version 5 movie's at least (functions came with it).
          Version(scope.inFunction ? std::max(Host.Version(), 5) : Host.Version())
    {
    }
    ~Machine()
    {
        if (Stack.capacity() != 0) Interpreter.GiveBackValueList(std::move(Stack));
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Value Run();
    // The values a script left on the stack, which the next one the player
    // runs in the same pass finds there.
    void Seed(std::vector<Value>&& values) { Stack = std::move(values); }
    std::vector<Value> TakeStack() { return std::move(Stack); }
    Value Read(const std::string& name) { return GetVariableByName(name); }
    std::optional<Value> Target(const std::string& path) { return ResolvePath(path, true); }
    void Write(const std::string& name, const Value& value) { SetVariableByName(name, value); }
    Value Member(const Value& base, const std::string& name) { return FindMember(base, name).value_or(Value()); }
    void SetMemberOfValue(const Value& base, const std::string& name, const Value& value) { SetMemberOf(base, name, value); }
    std::string Text(const Value& v) { return Str(v); }
    double Number(const Value& v) { return Num(v); }

    // Handlers.
    void NextFrame(const ActionRecord&);
    void PrevFrame(const ActionRecord&);
    void Play(const ActionRecord&) { Host.SetPlaying(S.target, true); }
    void Stop(const ActionRecord&) { Host.SetPlaying(S.target, false); }
    void Nothing(const ActionRecord&) {}
    void StopSounds(const ActionRecord&)
    {
        if (TScriptSounds* sounds = Host.Sounds()) sounds->StopAll();
    }
    void PopOne(const ActionRecord&) { Pop(); }
    void Trace(const ActionRecord&);
    void GetUrl(const ActionRecord&);
    void GetUrl2(const ActionRecord&);
    void PopTwo(const ActionRecord&) { PopCount(2); }
    void PopThree(const ActionRecord&) { PopCount(3); }
    template <BinaryOperator Op>
    void Binary(const ActionRecord&)
    {
        const Value b = Pop();
        const Value a = Pop();
        // The left operand's valueOf runs before the right one's, but for the
        // first generation's equality, which reads the right one first.
        Value left, right;
        if constexpr (Op == BinaryOperator::Equals) {
            right = Textual<Op>(b);
            left = Textual<Op>(a);
        } else {
            left = Textual<Op>(a);
            right = Textual<Op>(b);
        }
        Value result = ApplyBinary(Op, left, right, Version);
        if (result.Kind() == ValueKind::String) ChargeBytes(result.AsString().size());
        Push(std::move(result));
    }
    // + of the second generation: the right operand's valueOf runs first; a
    // string on either side makes it a concatenation (an object then gives
    // its toString), otherwise both are numbers (an object asked again).
    void Add2(const ActionRecord&)
    {
        const Value b = Pop();
        const Value a = Pop();
        const Value right = Primitive(b);
        const Value left = Primitive(a);
        if (left.Kind() == ValueKind::String || right.Kind() == ValueKind::String) {
            std::string text = Str(left) + Str(right);
            if (text.size() > MaxStringBytes) text.resize(MaxStringBytes);
            ChargeBytes(text.size());
            Push(Value(std::move(text)));
            return;
        }
        Push(Num(left) + Num(right));
    }
    // == of the second generation: two objects (or clips) by identity, else
    // with an object's primitive in its place.
    void Equals2(const ActionRecord&)
    {
        const Value b = Pop();
        const Value a = Pop();
        const auto isObject = [](const Value& v) { return v.Kind() == ValueKind::Object || v.Kind() == ValueKind::Clip; };
        if (isObject(a) && isObject(b)) {
            Push(TruthValue(Identical(a, b), Version));
            return;
        }
        const Value left = Textual<BinaryOperator::TypedEquals>(a);
        const Value right = Textual<BinaryOperator::TypedEquals>(b);
        Push(TruthValue(LooseEquals(left, right, Version), Version));
    }
    // === compares the values as they are: no conversion runs.
    void StrictEqualsAction(const ActionRecord&)
    {
        const Value b = Pop();
        const Value a = Pop();
        Push(Identical(a, b));
    }
    // Values the same; clips are the same by their path, as references to
    // clips find them again by path.
    bool Identical(const Value& a, const Value& b)
    {
        if (a.Kind() == ValueKind::Clip && b.Kind() == ValueKind::Clip) return Str(a) == Str(b);
        return StrictEquals(a, b);
    }
    void Not(const ActionRecord&) { Push(TruthValue(!ToBool(Pop(), Version), Version)); }
    void StringLength(const ActionRecord&) { Push(static_cast<double>(Str(Pop()).size())); }
    void StringExtract(const ActionRecord&);
    void ToInteger(const ActionRecord&) { Push(std::trunc(Num(Pop()))); }
    void GetVariable(const ActionRecord&)
    {
        const Value nameValue = Pop();
        std::string converted;
        Push(GetVariableByName(NameText(nameValue, converted)));
    }
    void SetVariable(const ActionRecord&);
    void SetTarget2(const ActionRecord&);
    void Retarget(const std::string& path);
    // The clip names are found on: the target, or the root while there is none.
    ClipRef ScopeClip() const;
    void GetProperty(const ActionRecord&);
    void SetProperty(const ActionRecord&);
    void StartDrag(const ActionRecord&);
    void EndDrag(const ActionRecord&) { Host.StopDrag(); }
    void Random(const ActionRecord&);
    void CharToAscii(const ActionRecord&);
    void AsciiToChar(const ActionRecord&);
    void GetTime(const ActionRecord&) { Push(Host.TimeMs()); }
    void Delete(const ActionRecord&);
    void Delete2(const ActionRecord&);
    void DefineLocal(const ActionRecord&);
    void DefineLocal2(const ActionRecord&);
    void CallFunction(const ActionRecord&);
    void CloneSprite(const ActionRecord&);
    void RemoveSprite(const ActionRecord&);
    void Return(const ActionRecord&);
    void NewObject(const ActionRecord&);
    void NewMethod(const ActionRecord&);
    void InstanceOf(const ActionRecord&);
    void Extends(const ActionRecord&);
    void CastOp(const ActionRecord&);
    void Implements(const ActionRecord&);
    void InitArray(const ActionRecord&);
    void InitObject(const ActionRecord&);
    void TypeOf(const ActionRecord&)
    {
        const Value value = Pop();
        Push(value.Kind() == ValueKind::Clip && !Host.IsMovieClip(value.AsClip()) ? std::string("object") : TypeName(value));
    }
    void Enumerate(const ActionRecord&) { PushMemberNames(GetVariableByName(Str(Pop()))); }
    void Enumerate2(const ActionRecord&) { PushMemberNames(Pop()); }
    void TargetPath(const ActionRecord&);
    void ToNumberAction(const ActionRecord&) { Push(Num(Pop())); }
    void ToStringAction(const ActionRecord&) { Push(Str(Pop())); }
    void PushDuplicate(const ActionRecord&);
    void StackSwap(const ActionRecord&);
    void GetMember(const ActionRecord&);
    void SetMember(const ActionRecord&);
    void Increment(const ActionRecord&) { Push(Num(Pop()) + 1); }
    void Decrement(const ActionRecord&) { Push(Num(Pop()) - 1); }
    void CallMethod(const ActionRecord&);
    void GotoFrame(const ActionRecord&);
    void StoreRegister(const ActionRecord&);
    void ConstantPool(const ActionRecord&);
    void SetTarget(const ActionRecord&);
    void GotoLabel(const ActionRecord&);
    void DefineFunction2(const ActionRecord&);
    void PushAction(const ActionRecord&);
    void Jump(const ActionRecord&);
    void DefineFunction(const ActionRecord&);
    void If(const ActionRecord&);
    void GotoFrame2(const ActionRecord&);
    void CallFrame(const ActionRecord&);
    void WaitForFrame2(const ActionRecord&);
    void With(const ActionRecord&);
    void Try(const ActionRecord&);
    void Throw(const ActionRecord&);

private:
    // Runs actions while the position stays in [from, to) and nothing ends them.
    void RunRange(size_t from, size_t to);
    bool Throwing() const;
    Value Pop();
    void PopCount(int count)
    {
        for (int i = 0; i < count; ++i) Pop();
    }
    void Push(Value&& v)
    {
        if (Stack.size() < MaxStackValues) Stack.push_back(std::move(v));
    }
    void Push(const Value& v) { Push(Value(v)); }
    // Work beyond one action (long strings made, many values pushed) spends
    // the budget too, so a frame's scripts make a bounded amount of data.
    // Looks at the host's script clock once ActionsPerClockLook actions ran since the last look.
    void LookAtClock()
    {
        if (Budget.lookedAt - Budget.remaining < ActionsPerClockLook) return;
        Budget.lookedAt = Budget.remaining;
        Budget.Timed(Host.ScriptClockMs());
    }
    void Charge(size_t units) { Budget.remaining -= static_cast<uint32_t>(std::min<size_t>(units, Budget.remaining)); }
    void ChargeBytes(size_t bytes) { Charge(bytes / BytesPerAction); }
    double Num(const Value& v) { return ToNumber(Primitive(v), Version); }
    std::string Str(const Value& v);
    // A name taken from the stack as text: a string's own, without a copy,
    // or what another value converts to (kept in `converted`).
    const std::string& NameText(const Value& v, std::string& converted)
    {
        if (v.Kind() == ValueKind::String) return v.AsString();
        converted = Str(v);
        return converted;
    }
    // An object as its valueOf (or, failing that, its toString) gives it; other values as they are.
    Value Primitive(const Value& v);
    Value PrimitiveOfObject(const Value& v);  // Primitive's work for an object (kept apart: most values are none)
    // Clips as their path and objects as their primitive, for operators;
    // comparisons keep a clip, which is no number.
    template <BinaryOperator Op>
    Value Textual(const Value& v)
    {
        constexpr bool comparison = Op == BinaryOperator::TypedLess || Op == BinaryOperator::TypedGreater;
        if (v.Kind() == ValueKind::Clip) return comparison ? v : Value(Str(v));
        return Primitive(v);
    }
    // `new` on a constructor value: the object made, initialised by it.
    Value Construct(const Value& constructor, const std::vector<Value>& arguments);
    void JumpBy(int16_t offset);
    void DefineFunctionValue(ScriptFunction function, uint16_t bodySize);
    std::vector<Value> PopArguments();
    void PopArgumentsInto(std::vector<Value>& arguments);
    // A for-in loop's list: null, then the names of the value's members.
    void PushMemberNames(const Value& base);

    // Names and paths.
    Value GetVariableByName(const std::string& name);
    void SetVariableByName(const std::string& name, const Value& value);
    // `withGlobals` false: a clip target's first name, which globals do not give.
    std::optional<Value> LookupName(const std::string& name, bool withGlobals = true);
    // The same for a name that is none of the special ones (this, _root, _global, _parent, _levelN).
    std::optional<Value> LookupPlainName(const std::string& name, bool withGlobals);
    // Where plain names are looked for before the target clip: with objects,
    // the function's locals, the chain it was defined in; innermost first.
    std::vector<Value> ScopeChain();
    ScriptObject& Locals()
    {
        if (!S.locals) S.locals = Host.Heap().Make();
        return *S.locals;
    }
    // The first result `visit` gives along the scope chain (the same order,
    // without making the list: names are looked up on every access).
    template <typename Visit>
    std::optional<Value> WalkScopes(Visit visit)
    {
        for (auto it = S.withs.rbegin(); it != S.withs.rend(); ++it)
            if (auto found = visit(*it)) return found;
        if (S.locals)
            if (auto found = visit(Value(S.locals))) return found;
        if (S.closure)
            for (const Value& scope : *S.closure)
                if (auto found = visit(scope)) return found;
        return std::nullopt;
    }
    // The scope along the chain that has `name`.
    std::optional<Value> ScopeHolding(const std::string& name)
    {
        return WalkScopes([&](const Value& scope) { return HasMember(scope, name) ? std::optional(scope) : std::nullopt; });
    }
    // A getter or setter called, within the nesting they are allowed.
    Value CallAccessor(const Value& function, const Value& thisValue, std::span<const Value> arguments,
                       const ScriptObject* home);
    // A member read or written through `holder`'s accessor `name`, within
    // how deep that accessor may nest in itself.
    Value GetThroughAccessor(const Value& thisValue, ScriptObject& holder, const std::string& name);
    void SetThroughAccessor(const Value& thisValue, ScriptObject& holder, const std::string& name, const Value& value);
    bool HasMember(const Value& base, const std::string& name);
    std::optional<Value> WithHoldingOwn(const std::string& name);
public:
    // A string, number or boolean made an object by the constructor _global
    // holds under its class's name now (found as a script finds it, getters
    // too): undefined when that is no function. Nothing while that name holds
    // the built-in class itself, whose objects the built-in lookups stand for.
    std::optional<Value> CoercedByGlobalClass(const Value& primitive);
private:
    // A string, number or boolean called or constructed is made an object
    // first (its class's constructor runs), which is no function: undefined.
    void CallingAPrimitive(const Value& callee)
    {
        if (callee.Kind() == ValueKind::String || callee.Kind() == ValueKind::Number || callee.Kind() == ValueKind::Bool)
            CoercedByGlobalClass(callee);
    }
    std::optional<Value> FindMember(const Value& base, const std::string& name);
    std::optional<Value> InheritedMember(const Value& base, const ScriptObject* object, const std::string& name);
    void SetMemberOf(const Value& base, const std::string& name, const Value& value);
    bool DeleteMember(const Value& base, const std::string& name);
    // `__proto__` (any case before version 7): the slot an object's
    // prototype is read, set and deleted through.
    bool IsProtoName(std::string_view name) const { return name.size() == 9 && IsProtoSpelling(name); }
    bool IsProtoSpelling(std::string_view name) const
    {
        return Version >= 7 ? name == "__proto__" : SameNameNoCase(name, "__proto__");
    }
    // What `__proto__` holds: an object is the prototype members are looked
    // up through; any other value is kept as it is and inherits nothing.
    void SetProto(ScriptObject& object, const Value& value);
    std::optional<Value> ProtoOf(const ScriptObject& object);
    Value* RegisterAt(size_t index);
    bool IsInstance(const Value& object, const Value& constructor);
    std::optional<Value> ResolvePath(const std::string& path, bool clipTarget = false);
    Value ReadVariablePath(const std::string& name);
    std::optional<ClipRef> ResolveClip(const Value& target);
    struct FrameAt {
        ClipRef clip;
        uint32_t frame = 0;
    };
    std::optional<FrameAt> FrameOf(ClipRef clip, const Value& frame, uint16_t bias);
    void GotoOn(ClipRef clip, const Value& frame, bool play, uint16_t bias);

    ActionInterpreter& Interpreter;
    ActionHost& Host;
    ActionBudget& Budget;
    Scope& S;
    std::span<const uint8_t> Code;
    const int Version;
    size_t Pc = 0;
    bool Ended = false;
    std::vector<Value> Stack;
    Value Returned;
};

using HandlerTable = std::array<Handler, 256>;

HandlerTable MakeHandlers()
{
    HandlerTable t{};
    using B = BinaryOperator;
    t[0x04] = &Machine::NextFrame;
    t[0x05] = &Machine::PrevFrame;
    t[0x06] = &Machine::Play;
    t[0x07] = &Machine::Stop;
    t[0x08] = &Machine::Nothing;  // ToggleQuality
    t[0x09] = &Machine::StopSounds;
    t[0x0A] = &Machine::Binary<B::Add>;
    t[0x0B] = &Machine::Binary<B::Subtract>;
    t[0x0C] = &Machine::Binary<B::Multiply>;
    t[0x0D] = &Machine::Binary<B::Divide>;
    t[0x0E] = &Machine::Binary<B::Equals>;
    t[0x0F] = &Machine::Binary<B::Less>;
    t[0x10] = &Machine::Binary<B::And>;
    t[0x11] = &Machine::Binary<B::Or>;
    t[0x12] = &Machine::Not;
    t[0x13] = &Machine::Binary<B::StringEquals>;
    t[0x14] = &Machine::StringLength;
    t[0x15] = &Machine::StringExtract;
    t[0x17] = &Machine::PopOne;
    t[0x18] = &Machine::ToInteger;
    t[0x1C] = &Machine::GetVariable;
    t[0x1D] = &Machine::SetVariable;
    t[0x20] = &Machine::SetTarget2;
    t[0x21] = &Machine::Binary<B::StringAdd>;
    t[0x22] = &Machine::GetProperty;
    t[0x23] = &Machine::SetProperty;
    t[0x24] = &Machine::CloneSprite;
    t[0x25] = &Machine::RemoveSprite;
    t[0x26] = &Machine::Trace;
    t[0x27] = &Machine::StartDrag;
    t[0x28] = &Machine::EndDrag;
    t[0x29] = &Machine::Binary<B::StringLess>;
    t[0x30] = &Machine::Random;
    t[0x31] = &Machine::StringLength;   // MBStringLength
    t[0x32] = &Machine::CharToAscii;
    t[0x33] = &Machine::AsciiToChar;
    t[0x34] = &Machine::GetTime;
    t[0x35] = &Machine::StringExtract;  // MBStringExtract
    t[0x36] = &Machine::CharToAscii;    // MBCharToAscii
    t[0x37] = &Machine::AsciiToChar;    // MBAsciiToChar
    t[0x3A] = &Machine::Delete;
    t[0x3B] = &Machine::Delete2;
    t[0x3C] = &Machine::DefineLocal;
    t[0x3D] = &Machine::CallFunction;
    t[0x3E] = &Machine::Return;
    t[0x3F] = &Machine::Binary<B::Modulo>;
    t[0x40] = &Machine::NewObject;
    t[0x41] = &Machine::DefineLocal2;
    t[0x42] = &Machine::InitArray;
    t[0x43] = &Machine::InitObject;
    t[0x44] = &Machine::TypeOf;
    t[0x45] = &Machine::TargetPath;
    t[0x46] = &Machine::Enumerate;
    t[0x47] = &Machine::Add2;
    t[0x48] = &Machine::Binary<B::TypedLess>;
    t[0x49] = &Machine::Equals2;
    t[0x4A] = &Machine::ToNumberAction;
    t[0x4B] = &Machine::ToStringAction;
    t[0x4C] = &Machine::PushDuplicate;
    t[0x4D] = &Machine::StackSwap;
    t[0x4E] = &Machine::GetMember;
    t[0x4F] = &Machine::SetMember;
    t[0x50] = &Machine::Increment;
    t[0x51] = &Machine::Decrement;
    t[0x52] = &Machine::CallMethod;
    t[0x53] = &Machine::NewMethod;
    t[0x54] = &Machine::InstanceOf;
    t[0x69] = &Machine::Extends;
    t[0x2B] = &Machine::CastOp;
    t[0x2C] = &Machine::Implements;
    t[0x55] = &Machine::Enumerate2;
    t[0x60] = &Machine::Binary<B::BitAnd>;
    t[0x61] = &Machine::Binary<B::BitOr>;
    t[0x62] = &Machine::Binary<B::BitXor>;
    t[0x63] = &Machine::Binary<B::ShiftLeft>;
    t[0x64] = &Machine::Binary<B::ShiftRight>;
    t[0x65] = &Machine::Binary<B::ShiftRightUnsigned>;
    t[0x66] = &Machine::StrictEqualsAction;
    t[0x67] = &Machine::Binary<B::TypedGreater>;
    t[0x68] = &Machine::Binary<B::StringGreater>;
    t[0x81] = &Machine::GotoFrame;
    t[0x83] = &Machine::GetUrl;
    t[0x87] = &Machine::StoreRegister;
    t[0x88] = &Machine::ConstantPool;
    t[0x8A] = &Machine::Nothing;  // WaitForFrame: the whole movie is always loaded
    t[0x8B] = &Machine::SetTarget;
    t[0x8C] = &Machine::GotoLabel;
    t[0x8D] = &Machine::WaitForFrame2;
    t[0x8E] = &Machine::DefineFunction2;
    t[0x96] = &Machine::PushAction;
    t[0x99] = &Machine::Jump;
    t[0x9A] = &Machine::GetUrl2;
    t[0x9B] = &Machine::DefineFunction;
    t[0x9D] = &Machine::If;
    t[0x9E] = &Machine::CallFrame;
    t[0x9F] = &Machine::GotoFrame2;
    t[0x94] = &Machine::With;
    t[0x8F] = &Machine::Try;
    t[0x2A] = &Machine::Throw;
    return t;
}

const HandlerTable& Handlers()
{
    static const HandlerTable table = MakeHandlers();
    return table;
}

Value Machine::Run()
{
    // Every block run (a queued script, a function called) may be the frame's
    // time running out, as may every jump back (JumpBy).
    LookAtClock();
    if (Stack.capacity() == 0) Stack = Interpreter.TakeValueList();
    RunRange(0, Code.size());
    return Returned;
}

bool Machine::Throwing() const { return Interpreter.Thrown().has_value() || Interpreter.Aborted(); }

void Machine::RunRange(size_t from, size_t to)
{
    while (!Ended && !Budget.Spent() && !Throwing() && Pc >= from && Pc < to) {
        const auto record = ReadActionRecord(Code, Pc);
        if (!record) {
            Pc = Code.size();
            break;
        }
        --Budget.remaining;
        Pc = record->next;
        if (const Handler handler = Handlers()[record->code]) (this->*handler)(*record);
    }
}

// ---- Blocks: with, try ----------------------------------------------------------

void Machine::With(const ActionRecord& r)
{
    const uint16_t size = OperandReader(r.operands).U16();
    const Value object = Pop();
    const size_t end = std::min(Code.size(), Pc + size);
    if (Interpreter.BlocksNested >= MaxBlockNesting || (object.Kind() != ValueKind::Object && object.Kind() != ValueKind::Clip)) {
        Pc = end;  // nothing to look in: the block is skipped, as the reference does
        return;
    }
    ++Interpreter.BlocksNested;
    S.withs.push_back(object);
    RunRange(Pc, end);
    S.withs.pop_back();
    --Interpreter.BlocksNested;
}

void Machine::Throw(const ActionRecord&) { Interpreter.Raise(Pop()); }

// try { } catch (e) { } finally { }: the try block runs; a value thrown in it
// (here or in anything it calls) goes to the catch block, in a register or a
// local; the finally block runs however the others ended (a throw, a return,
// a jump out), and what was under way then goes on unless it throws or
// returns itself.
void Machine::Try(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    const uint8_t flags = reader.U8();
    const bool hasCatch = flags & 1, hasFinally = flags & 2, catchInRegister = flags & 4;
    const uint16_t trySize = reader.U16(), catchSize = reader.U16(), finallySize = reader.U16();
    std::string catchName;
    uint8_t catchRegister = 0;
    if (catchInRegister) catchRegister = reader.U8();
    else catchName = reader.String();
    const size_t tryEnd = std::min(Code.size(), Pc + trySize);
    const size_t catchEnd = std::min(Code.size(), tryEnd + catchSize);
    const size_t finallyEnd = std::min(Code.size(), catchEnd + finallySize);
    if (Interpreter.BlocksNested >= MaxBlockNesting) {
        Ended = true;
        return;
    }
    ++Interpreter.BlocksNested;
    RunRange(Pc, tryEnd);
    size_t resume = Pc == tryEnd ? finallyEnd : Pc;
    if (hasCatch && Interpreter.Thrown() && !Budget.Spent()) {
        const Value thrown = Interpreter.TakeThrown();
        if (catchInRegister) {
            if (Value* slot = RegisterAt(catchRegister)) *slot = thrown;
        } else if (S.inFunction) {
            Locals().members[catchName] = thrown;
        } else {
            SetVariableByName(catchName, thrown);
        }
        Pc = tryEnd;
        RunRange(tryEnd, catchEnd);
        resume = Pc == catchEnd ? finallyEnd : Pc;
    }
    if (hasFinally && !Budget.Spent()) {
        // What the blocks before left under way waits while the finally block runs.
        std::optional<Value> pendingThrow = Interpreter.TakeThrownIfAny();
        const bool pendingEnd = Ended;
        const Value pendingReturn = Returned;
        Ended = false;
        Pc = catchEnd;
        RunRange(catchEnd, finallyEnd);
        if (!Ended && !Throwing()) {
            if (Pc != finallyEnd) resume = Pc;
            Ended = pendingEnd;
            Returned = pendingReturn;
            if (pendingThrow) Interpreter.Raise(*pendingThrow);
        } else {
            resume = Pc;
        }
    }
    Pc = resume;
    --Interpreter.BlocksNested;
}

Value Machine::Pop()
{
    if (Stack.empty()) return Value();
    Value top = std::move(Stack.back());
    Stack.pop_back();
    return top;
}

std::string Machine::Str(const Value& v)
{
    if (v.Kind() == ValueKind::Clip)
        return Host.Exists(v.AsClip()) ? Host.TargetPath(v.AsClip(), true) : std::string();
    if (v.Kind() == ValueKind::Object) {
        // Its toString's result; an object without one callable is named by its type.
        const Value method = FindMember(v, "toString").value_or(Value());
        if (method.Kind() != ValueKind::Object || !method.AsObject()->IsFunction())
            return v.AsObject()->IsFunction() ? "[type Function]" : "[type Object]";
        const Value text = Interpreter.CallValue(method, v, {}, S.depth + 1);
        if (text.Kind() == ValueKind::Clip) return Str(text);
        // A toString that gives no text of its own (an object, nothing) leaves the type's name.
        if (text.Kind() == ValueKind::Object || text.IsUndefined()) return "[type Object]";
        return ToString(text, Version);
    }
    return ToString(v, Version);
}

Value Machine::Primitive(const Value& v)
{
    if (v.Kind() != ValueKind::Object) return v;
    return PrimitiveOfObject(v);
}

Value Machine::PrimitiveOfObject(const Value& v)
{
    // valueOf's result; the object itself when that is an object too (a
    // string operation then asks its toString); undefined without a valueOf to call.
    const Value function = FindMember(v, "valueOf").value_or(Value());
    if (function.Kind() != ValueKind::Object || !function.AsObject()->IsFunction()) return Value();
    const Value result = Interpreter.CallValue(function, v, {}, S.depth + 1);
    return result.Kind() == ValueKind::Object ? v : result;
}

// Loads into levels and clips go to the player (UrlRequests.h); anything
// else a getURL asks for is not done.
void Machine::GetUrl(const ActionRecord& record)
{
    OperandReader operands(record.operands);
    const std::string url = operands.String();
    const std::string target = operands.String();
    if (const auto request = UrlRequest(url, target, 0, std::nullopt)) Host.RequestLoad(*request);
}

void Machine::GetUrl2(const ActionRecord& record)
{
    OperandReader operands(record.operands);
    const uint8_t flags = operands.U8();
    const Value target = Pop();
    const std::string url = Str(Pop());
    const std::string targetText = target.Kind() == ValueKind::Clip ? std::string() : Str(target);
    const auto clip = (flags & GetUrlTargetIsClip) ? ResolveClip(target) : std::nullopt;
    if (const auto request = UrlRequest(url, targetText, flags, clip)) Host.RequestLoad(*request);
}

// An undefined value traces as "undefined" in every version, though older
// movies read it as "" everywhere else.
void Machine::Trace(const ActionRecord&)
{
    const Value value = Pop();
    std::string line = value.IsUndefined() ? std::string("undefined") : Str(value);
    // A carriage return breaks the line, as a newline does.
    std::replace(line.begin(), line.end(), '\r', '\n');
    Host.Trace(line);
}

// ---- Control ------------------------------------------------------------------

void Machine::JumpBy(int16_t offset)
{
    const long long target = static_cast<long long>(Pc) + offset;
    if (target < 0 || target > static_cast<long long>(Code.size())) {
        Ended = true;
        return;
    }
    Pc = static_cast<size_t>(target);
    // Only a jump back makes a loop: there the clock may end the frame's scripts.
    if (offset < 0) LookAtClock();
}

void Machine::Jump(const ActionRecord& r) { JumpBy(OperandReader(r.operands).S16()); }

void Machine::If(const ActionRecord& r)
{
    const int16_t offset = OperandReader(r.operands).S16();
    if (ToBool(Pop(), Version)) JumpBy(offset);
}

void Machine::Return(const ActionRecord&)
{
    Returned = Pop();
    Ended = true;
}

// ---- Timelines ----------------------------------------------------------------

void Machine::NextFrame(const ActionRecord&) { Host.GotoFrame(S.target, Host.CurrentFrame(S.target) + 1, false); }

void Machine::PrevFrame(const ActionRecord&)
{
    const uint32_t current = Host.CurrentFrame(S.target);
    if (current > 0) Host.GotoFrame(S.target, current - 1, false);
}

void Machine::GotoFrame(const ActionRecord& r) { Host.GotoFrame(S.target, OperandReader(r.operands).U16(), false); }

void Machine::GotoLabel(const ActionRecord& r) { Host.GotoLabel(S.target, OperandReader(r.operands).String(), false); }

void Machine::GotoFrame2(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    const uint8_t flags = reader.U8();
    const uint16_t bias = (flags & 0x02) ? reader.U16() : 0;
    GotoOn(S.target, Pop(), (flags & 0x01) != 0, bias);
}

// A frame number as GotoFrame2 reads one from text: an optional sign and
// digits only, wrapping at 32 bits; nothing for any other text.
std::optional<int64_t> FrameNumberOf(const std::string& text)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    if (at >= text.size()) return std::nullopt;
    uint32_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10u + static_cast<uint32_t>(text[at] - '0');
    }
    const int64_t number = static_cast<int32_t>(value);
    return negative ? -number : number;
}

// A frame value: "target:frame", else its text as a 1-based frame number
// (digits only, read modulo 2^32, so 4294967301 is 5) or else a label
// ("4.123", "undefined" and "false" are labels). The bias (a scene's first
// frame) is added to both. Nothing for frame 0 or less and unknown labels.
std::optional<Machine::FrameAt> Machine::FrameOf(ClipRef clip, const Value& frame, uint16_t bias)
{
    std::string text = frame.Kind() == ValueKind::String ? frame.AsString() : Str(frame);
    if (frame.Kind() == ValueKind::String) {
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            const auto target = ResolveClip(Value(text.substr(0, colon)));
            if (!target) return std::nullopt;
            clip = *target;
            text = text.substr(colon + 1);
        }
    }
    const auto number = FrameNumberOf(text);
    if (!number) {
        const auto labelled = Host.LabelFrame(clip, text);
        if (!labelled) return std::nullopt;
        return FrameAt{clip, *labelled + bias};
    }
    if (*number <= 0) return std::nullopt;
    const uint64_t index = static_cast<uint64_t>(*number) - 1 + bias;
    return FrameAt{clip, index > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(index)};
}

void Machine::GotoOn(ClipRef clip, const Value& frame, bool play, uint16_t bias)
{
    if (const auto at = FrameOf(clip, frame, bias)) Host.GotoFrame(at->clip, at->frame, play);
}

// WaitForFrame2: the whole movie is loaded, but frame numbers stop at the
// highest a timeline may have: a frame past it (read as GotoFrame2 reads a
// number, 1-based, as a 32-bit index) skips the actions that follow; labels,
// other text and frames before the first count as loaded.
void Machine::WaitForFrame2(const ActionRecord& r)
{
    constexpr int64_t HighestFrameIndex = 16000;
    const uint8_t skip = OperandReader(r.operands).U8();
    const Value frame = Pop();
    const auto number = FrameNumberOf(frame.Kind() == ValueKind::String ? frame.AsString() : Str(frame));
    if (!number) return;
    const auto index = static_cast<int32_t>(static_cast<uint32_t>(*number) - 1u);
    if (index <= HighestFrameIndex) return;
    for (uint8_t i = 0; i < skip; ++i) {
        const auto record = ReadActionRecord(Code, Pc);
        if (!record) {
            Pc = Code.size();
            return;
        }
        Pc = record->next;
    }
}

// Call: the action blocks of a frame of the target (a clip that is not
// there: the script's own) run now, as that clip's code, one level deeper.
void Machine::CallFrame(const ActionRecord&)
{
    const Value frame = Pop();
    const ClipRef clip = Host.Exists(S.target) ? S.target : S.self;
    const auto at = FrameOf(clip, frame, 0);
    if (!at || S.depth + 1 >= Host.RecursionLimit()) return;
    for (const auto block : Host.FrameActions(at->clip, at->frame)) {
        if (Ended || Throwing() || Budget.Spent() || Interpreter.Aborted()) return;
        Scope scope;
        scope.self = at->clip;
        scope.target = at->clip;
        scope.depth = S.depth + 1;
        Machine called(Interpreter, scope, block);
        called.Run();
    }
}

void Machine::SetTarget(const ActionRecord& r) { Retarget(OperandReader(r.operands).String()); }

// Any value names its target by its text: a clip by its path (so of two clips
// of one name the first is found), an object by its toString, undefined by
// "" before version 7 (the script's own clip) and "undefined" from it.
void Machine::SetTarget2(const ActionRecord&)
{
    const Value target = Pop();
    if (target.Kind() == ValueKind::Clip)
        Retarget(Host.Exists(target.AsClip()) ? Host.TargetPath(target.AsClip(), true) : std::string());
    else
        Retarget(Str(target));
}

// "" is the script's own clip. A target that is not there leaves the actions
// without one: they act on nothing and find names on the root. Once the
// script's own clip is off the stage, no path reaches a target.
void Machine::Retarget(const std::string& path)
{
    if (!Host.OnStage(S.self)) {
        S.target = ClipRef{};
        return;
    }
    if (path.empty()) {
        S.target = S.self;
        return;
    }
    const auto clip = ResolveClip(Value(path));
    S.target = clip ? *clip : ClipRef{};
}

ClipRef Machine::ScopeClip() const { return Host.Exists(S.target) ? S.target : Host.Root(); }

// ---- Properties ---------------------------------------------------------------

void Machine::GetProperty(const ActionRecord&)
{
    const double index = std::trunc(Num(Pop()));  // -0.8 is _x
    const Value target = Pop();
    const auto clip = ResolveClip(target);
    if (!clip || !(index >= 0 && index < PropertyCount)) {
        Push(Value());
        return;
    }
    Push(Host.GetProperty(*clip, static_cast<int>(index)));
}

void Machine::SetProperty(const ActionRecord&)
{
    Value value = Pop();
    const double index = std::trunc(Num(Pop()));
    const Value target = Pop();
    const auto clip = ResolveClip(target);
    if (!clip || !(index >= 0 && index < PropertyCount)) return;
    // An object set as a property gives its value: its text for a name, else its valueOf.
    constexpr int NameProperty = 13;
    if (value.Kind() == ValueKind::Object) value = index == NameProperty ? Value(Str(value)) : Primitive(value);
    Host.SetProperty(*clip, static_cast<int>(index), value);
}

void Machine::StartDrag(const ActionRecord&)
{
    const Value target = Pop();
    const bool lockCenter = ToBool(Pop(), Version);
    std::optional<Rect> bounds;
    if (ToBool(Pop(), Version)) {
        const double bottom = Num(Pop()), right = Num(Pop()), top = Num(Pop()), left = Num(Pop());
        bounds = DragBounds(left, top, right, bottom);
    }
    if (const auto clip = ResolveClip(target)) Host.StartDrag(*clip, lockCenter, bounds);
}

// ---- Strings and numbers ----------------------------------------------------

void Machine::StringExtract(const ActionRecord&)
{
    const double count = Num(Pop());
    const double index = Num(Pop());
    Push(ExtractString(Str(Pop()), index, count));
}

void Machine::Random(const ActionRecord&)
{
    const double below = Num(Pop());
    Push(static_cast<double>(Host.Random(below >= 1 && below < 4294967296.0 ? static_cast<uint32_t>(below) : 0)));
}

void Machine::CharToAscii(const ActionRecord&)
{
    const std::string text = Str(Pop());
    Push(text.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(text[0])));
}

void Machine::AsciiToChar(const ActionRecord&)
{
    const int32_t code = ToInt32(Num(Pop()));
    Push(std::string(1, static_cast<char>(code & 0xFF)));
}

void Machine::TargetPath(const ActionRecord&)
{
    const Value v = Pop();
    if (v.Kind() == ValueKind::Clip && Host.Exists(v.AsClip())) Push(Host.TargetPath(v.AsClip(), true));
    else Push(Value());
}

// ---- The stack and registers ------------------------------------------------

void Machine::PushDuplicate(const ActionRecord&)
{
    const Value top = Stack.empty() ? Value() : Stack.back();
    Push(top);
}

void Machine::StackSwap(const ActionRecord&)
{
    const Value b = Pop();
    const Value a = Pop();
    Push(b);
    Push(a);
}

// A function's own registers; past them (and in scripts the player runs)
// the four global ones.
Value* Machine::RegisterAt(size_t index)
{
    if (index < S.registers.size()) return &S.registers[index];
    return Interpreter.GlobalRegister(index);
}

void Machine::StoreRegister(const ActionRecord& r)
{
    const uint8_t index = OperandReader(r.operands).U8();
    if (Value* slot = RegisterAt(index)) *slot = Stack.empty() ? Value() : Stack.back();
}

void Machine::ConstantPool(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    const uint16_t count = reader.U16();
    auto pool = std::make_shared<std::vector<Value>>();
    for (uint16_t i = 0; i < count && !reader.AtEnd(); ++i) pool->emplace_back(reader.String());
    S.constants = std::move(pool);
}

void Machine::PushAction(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    size_t pushed = 0;
    while (!reader.AtEnd()) {
        const uint8_t type = reader.U8();
        Value v;
        switch (type) {
        case 0: v = reader.String(); break;
        case 1: v = static_cast<double>(reader.Float()); break;
        case 2: v = Null{}; break;
        case 3: break;
        case 4: {
            const uint8_t index = reader.U8();
            if (const Value* slot = RegisterAt(index)) v = *slot;
            break;
        }
        case 5: v = reader.U8() != 0; break;
        case 6: v = reader.Double(); break;
        case 7: v = static_cast<double>(static_cast<int32_t>(reader.U32())); break;
        case 8:
        case 9: {
            const uint16_t index = type == 8 ? reader.U8() : reader.U16();
            if (S.constants && index < S.constants->size()) v = (*S.constants)[index];
            break;
        }
        default: return;  // an unknown type: the rest cannot be read
        }
        if (reader.Overrun()) return;
        Push(std::move(v));
        if (pushed++ > 0) Charge(1);  // the record itself paid for one value
    }
}

// ---- Variables, members and objects --------------------------------------------

void Machine::SetVariable(const ActionRecord&)
{
    const Value value = Pop();
    const Value nameValue = Pop();
    std::string converted;
    SetVariableByName(NameText(nameValue, converted), value);
}

// Removes a member of an object or a clip's variable, unless it is kept from delete.
std::optional<Value> Machine::CoercedByGlobalClass(const Value& primitive)
{
    const Builtins& classes = Host.Classes();
    const char* className = nullptr;
    const ScriptObject* builtIn = nullptr;
    switch (primitive.Kind()) {
    case ValueKind::String: className = "String", builtIn = classes.StringPrototype; break;
    case ValueKind::Number: className = "Number", builtIn = classes.NumberPrototype; break;
    case ValueKind::Bool: className = "Boolean", builtIn = classes.BooleanPrototype; break;
    default: return std::nullopt;
    }
    ScriptObject* globals = Host.Globals();
    if (const auto it = globals->members.find(className); it != globals->members.end() && it->second.Kind() == ValueKind::Object) {
        const ScriptObject& held = *it->second.AsObject();
        const auto prototype = held.members.find("prototype");
        if (held.native && prototype != held.members.end() && prototype->second.Kind() == ValueKind::Object &&
            prototype->second.AsObject() == builtIn)
            return std::nullopt;
    }
    const Value constructor = InheritedMember(Value(globals), globals, className).value_or(Value());
    if (constructor.Kind() != ValueKind::Object || !constructor.AsObject()->IsFunction()) return Value();
    ScriptObject* made = Host.Heap().Make();
    SetProto(*made, FindMember(constructor, "prototype").value_or(Value()));
    Interpreter.TakeConstructionRefused();
    Interpreter.CallValue(constructor, Value(made), std::span<const Value>(&primitive, 1), S.depth + 1, true);
    if (Interpreter.TakeConstructionRefused()) return Value();
    return Value(made);
}

void Machine::SetProto(ScriptObject& object, const Value& value)
{
    if (value.Kind() == ValueKind::Object) {
        object.prototype = value.AsObject();
        object.members.erase("__proto__");
        return;
    }
    object.prototype = nullptr;
    object.members["__proto__"] = value;
    object.flags["__proto__"] = static_cast<uint16_t>(object.FlagsOf("__proto__") | DontEnum);
}

std::optional<Value> Machine::ProtoOf(const ScriptObject& object)
{
    if (object.prototype) return Value(object.prototype);
    if (const auto it = object.members.find("__proto__"); it != object.members.end()) return it->second;
    return std::nullopt;
}

bool Machine::DeleteMember(const Value& base, const std::string& name)
{
    // A string, number or boolean is not made an object to delete from: the
    // reference's warning says so and nothing is deleted.
    if (base.Kind() == ValueKind::String || base.Kind() == ValueKind::Number || base.Kind() == ValueKind::Bool) {
        Host.Trace("Parameters of primitive types are no longer coerced into the required type - Object.");
        return false;
    }
    ScriptObject* object = base.Kind() == ValueKind::Object ? base.AsObject()
                           : base.Kind() == ValueKind::Clip  ? Host.Variables(base.AsClip())
                                                             : nullptr;
    if (object == nullptr || (object->FlagsOf(name) & DontDelete)) return false;
    if (IsProtoName(name)) {
        const bool held = object->prototype != nullptr || object->members.contains("__proto__");
        object->prototype = nullptr;
        object->members.erase("__proto__");
        return held;
    }
    const bool deleted = (object->members.erase(name) + object->accessors.erase(name)) > 0;
    if (deleted) object->flags.erase(name);
    return deleted;
}

void Machine::Delete(const ActionRecord&)
{
    const std::string name = Str(Pop());
    const Value base = Pop();
    Push(DeleteMember(base, name));
}

// delete of a name: a path's member ("o.a", "/clip:v"), else the name where
// the scope chain has it, else the target clip's variable.
void Machine::Delete2(const ActionRecord&)
{
    const std::string name = Str(Pop());
    const auto path = SplitVariablePath(name);
    if (path.hasTarget) {
        const auto base = path.target.empty() ? std::optional(Value(ScopeClip())) : ResolvePath(path.target);
        Push(base ? DeleteMember(*base, path.name) : false);
        return;
    }
    Push(DeleteMember(ScopeHolding(name).value_or(Value(ScopeClip())), name));
}

void Machine::DefineLocal(const ActionRecord&)
{
    const Value value = Pop();
    const std::string name = Str(Pop());
    // On a timeline `var /:v` and `var _root.v` set the variable the path
    // names; in a function the local takes the whole text as its name.
    if (S.inFunction) Locals().members[name] = value;
    else if (SplitVariablePath(name).hasTarget) SetVariableByName(name, value);
    else SetMemberOf(WithHoldingOwn(name).value_or(Value(ScopeClip())), name, value);
}

// The innermost with object that holds `name` itself (not by inheritance).
std::optional<Value> Machine::WithHoldingOwn(const std::string& name)
{
    for (auto it = S.withs.rbegin(); it != S.withs.rend(); ++it) {
        const ScriptObject* object = it->Kind() == ValueKind::Object ? it->AsObject()
                                     : it->Kind() == ValueKind::Clip ? Host.Variables(it->AsClip())
                                                                      : nullptr;
        if (object && (object->members.contains(name) || object->accessors.contains(name))) return *it;
    }
    return std::nullopt;
}

void Machine::DefineLocal2(const ActionRecord&)
{
    const std::string name = Str(Pop());
    if (S.inFunction) {
        Locals().members.try_emplace(name);
        return;
    }
    const auto path = SplitVariablePath(name);
    const auto base = !path.hasTarget      ? std::optional(Value(ScopeClip()))
                      : path.target.empty() ? std::optional(Value(ScopeClip()))
                                            : ResolvePath(path.target);
    const std::string declared = path.hasTarget ? path.name : name;
    // A variable the base has, or inherits, stays as it is.
    if (!base || FindMember(*base, declared)) return;
    ScriptObject* vars = base->Kind() == ValueKind::Clip   ? Host.Variables(base->AsClip())
                         : base->Kind() == ValueKind::Object ? base->AsObject()
                                                             : nullptr;
    if (vars) vars->members.try_emplace(declared);
}

std::vector<Value> Machine::PopArguments()
{
    std::vector<Value> arguments;
    PopArgumentsInto(arguments);
    return arguments;
}

void Machine::PopArgumentsInto(std::vector<Value>& arguments)
{
    const double count = Num(Pop());
    for (double i = 0; i < count && !Stack.empty(); ++i) arguments.push_back(Pop());
}

void Machine::PushMemberNames(const Value& base)
{
    Push(Value());  // the end of the names: a for-in loop stops at what equals null
    const ScriptObject* object = nullptr;
    std::vector<std::string> names;
    std::set<std::string> seen;
    if (base.Kind() == ValueKind::Object) object = base.AsObject();
    else if (base.Kind() == ValueKind::Clip) {
        object = Host.Variables(base.AsClip());
        // A clip's named children come after its variables, the highest depth first.
        names = Host.ChildNames(base.AsClip());
        Charge(names.size());
        const bool exactCase = Host.Version() >= 7;
        for (const std::string& name : names) seen.insert(exactCase ? name : Lowered(name));
    }
    // The object's own members, then those it inherits that it does not
    // shadow, each level oldest first and each name once; an array's length
    // and what is flagged DontEnum stay out. The loop takes the names from the
    // top of the stack, so it meets the furthest prototype's newest first and
    // the object's own last.
    for (int hop = 0; object != nullptr && hop < MaxPrototypeHops; ++hop, object = object->prototype) {
        const auto list = [&](const std::string& name) {
            if (!seen.insert(object->members.IsCaseless() ? Lowered(name) : name).second) return;
            const bool hidden = (object->FlagsOf(name) & DontEnum) || (object->kind == ObjectKind::Array && std::string_view(name) == "length");
            if (!hidden) names.push_back(name);
        };
        for (const auto& [name, accessor] : object->accessors) list(name);
        for (const auto& [name, value] : object->members) list(name);
        Charge(object->members.size());
    }
    for (const std::string& name : names) Push(name);
}

void Machine::CallFunction(const ActionRecord&)
{
    const std::string name = Str(Pop());
    LentValues lent(Interpreter);
    PopArgumentsInto(lent.Values);
    const std::vector<Value>& arguments = lent.Values;
    const Value callee = GetVariableByName(name);
    CallingAPrimitive(callee);
    if (callee.Kind() == ValueKind::Object && callee.AsObject()->function) {
        // A plain call: `this` is the clip the function runs in, or the
        // object of the scope chain it was found in (a with object, the
        // locals of a function).
        const ScriptFunction& function = *callee.AsObject()->function;
        const ClipRef self = Interpreter.BaseClipOf(function, Value(), S.self);
        const bool plainName = name.find_first_of("/:.") == std::string::npos;
        const std::optional<Value> holder = plainName ? ScopeHolding(name) : std::nullopt;
        const Value thisValue = holder && holder->Kind() == ValueKind::Object ? *holder : Value();
        Push(Interpreter.Call(*callee.AsObject(), self, arguments, S.depth + 1, thisValue));
        return;
    }
    // A built-in called by name acts on the with object it was found on
    // (moveTo(...) inside with (clip)), else on the target (createEmptyMovieClip(...) in a clip's script).
    Value thisValue(S.target);
    if (name.find_first_of("/:.") == std::string::npos) {
        for (auto it = S.withs.rbegin(); it != S.withs.rend(); ++it) {
            if (!HasMember(*it, name)) continue;
            thisValue = *it;
            break;
        }
    }
    Push(Interpreter.CallValue(callee, thisValue, arguments, S.depth + 1));
}

// duplicateMovieClip(target, name, depth) and removeMovieClip(target) as actions:
// the depth is the timeline's.
void Machine::CloneSprite(const ActionRecord&)
{
    const Value depth = Pop();
    const Value name = Pop();
    const Value source = Pop();
    const double placed = Num(depth);
    const std::string cloneName = Str(name);
    const auto clip = ResolveClip(source.Kind() == ValueKind::Clip ? source : Value(Str(source)));
    if (clip) Host.DuplicateClip(*clip, cloneName, placed - ScriptDepthOffset);
}

void Machine::RemoveSprite(const ActionRecord&)
{
    const Value target = Pop();
    const auto clip = ResolveClip(target.Kind() == ValueKind::Clip ? target : Value(Str(target)));
    if (clip) Host.RemoveClip(*clip);
}

void Machine::CallMethod(const ActionRecord&)
{
    // Without a name (undefined or empty), the value itself is called.
    const Value nameValue = Pop();
    std::string converted;
    const std::string& name = nameValue.IsUndefined() ? converted : NameText(nameValue, converted);
    const Value base = Pop();
    LentValues lent(Interpreter);
    PopArgumentsInto(lent.Values);
    const std::vector<Value>& arguments = lent.Values;
    const Value callee = name.empty() ? base : FindMember(base, name).value_or(Value());
    if (name.empty()) {
        CallingAPrimitive(callee);
        Push(Interpreter.CallValue(callee, Value(), arguments, S.depth + 1, false, nullptr, true));
        return;
    }
    // The method runs with `base` as `this` (super.method(): this method's
    // `this`), knowing which object it was found on.
    const Value* superThis = SuperThis(base);
    const ScriptObject* start = base.Kind() == ValueKind::Object ? base.AsObject()
                                : base.Kind() == ValueKind::Clip   ? Host.Variables(base.AsClip())
                                                                   : nullptr;
    const ScriptObject* holder = start;
    for (int hop = 0; holder != nullptr && hop < MaxPrototypeHops; ++hop, holder = holder->prototype)
        if (holder->members.contains(name)) break;
    Push(Interpreter.CallValue(callee, superThis ? *superThis : base, arguments, S.depth + 1, false, holder));
}

Value Machine::Construct(const Value& constructor, const std::vector<Value>& arguments)
{
    const Builtins& classes = Host.Classes();
    CallingAPrimitive(constructor);  // `new "text"()` too
    if (constructor.Kind() != ValueKind::Object || !constructor.AsObject()->IsFunction()) return Value();
    ScriptObject* made = Host.Heap().Make();
    const Value prototype = FindMember(constructor, "prototype").value_or(Value());
    made->prototype = prototype.Kind() == ValueKind::Object ? prototype.AsObject() : classes.ObjectPrototype;
    // The object remembers what made it; before version 7 as its own `constructor` too.
    made->members["__constructor__"] = constructor;
    made->flags["__constructor__"] = DontEnum;
    if (Version < 7) {
        made->members["constructor"] = constructor;
        made->flags["constructor"] = DontEnum;
    }
    Interpreter.TakeConstructionRefused();
    const Value result = Interpreter.CallValue(constructor, Value(made), arguments, S.depth + 1, true);
    if (Interpreter.TakeConstructionRefused()) return Value();
    // A constructor that gives back an object of its own (Array, a script's,
    // Object given a clip) gives that.
    return result.Kind() == ValueKind::Object || result.Kind() == ValueKind::Clip ? result : Value(made);
}

void Machine::NewObject(const ActionRecord&)
{
    const Value constructor = GetVariableByName(Str(Pop()));
    const std::vector<Value> arguments = PopArguments();
    Push(Construct(constructor, arguments));
}

void Machine::NewMethod(const ActionRecord&)
{
    // Without a name (undefined or empty), the value itself is constructed.
    const Value nameValue = Pop();
    const std::string name = nameValue.IsUndefined() ? std::string() : Str(nameValue);
    const Value base = Pop();
    const std::vector<Value> arguments = PopArguments();
    Push(Construct(name.empty() ? base : FindMember(base, name).value_or(Value()), arguments));
}

// Whether `object` inherits from `prototype`.
bool Inherits(const Value& object, const Value& prototype)
{
    return object.Kind() == ValueKind::Object && prototype.Kind() == ValueKind::Object &&
           object.AsObject()->InheritsFrom(prototype.AsObject());
}

// Whether `object` is an instance of `constructor`: it inherits from its
// prototype, or from a prototype whose class implements it (an interface,
// also through the interfaces' own).
bool Machine::IsInstance(const Value& value, const Value& constructor)
{
    // A string, number or boolean is an instance of nothing; a clip is one of
    // what its variables inherit from.
    if (value.Kind() != ValueKind::Object && value.Kind() != ValueKind::Clip) return false;
    // The class's own `prototype` as it holds it: no getter runs, nothing is
    // inherited, no version hides it; a primitive class or prototype is made
    // an object first (which nothing inherits from).
    Value klass = constructor;
    if (auto coerced = CoercedByGlobalClass(klass)) klass = *coerced;
    const ScriptObject* holder = klass.Kind() == ValueKind::Object ? klass.AsObject()
                                 : klass.Kind() == ValueKind::Clip ? Host.Variables(klass.AsClip())
                                                                   : nullptr;
    if (!holder) return false;
    const auto own = holder->members.find("prototype");
    Value prototype = own != holder->members.end() ? own->second : Value();
    if (auto coerced = CoercedByGlobalClass(prototype)) prototype = *coerced;
    // A clip gone is of no class.
    ScriptObject* variables = value.Kind() == ValueKind::Clip ? Host.Variables(value.AsClip()) : nullptr;
    if (value.Kind() == ValueKind::Clip && !variables) return false;
    const Value object = variables ? Value(variables) : value;
    if (Inherits(object, prototype)) return true;
    if (object.Kind() != ValueKind::Object || constructor.Kind() != ValueKind::Object) return false;
    std::vector<const ScriptObject*> pending;
    for (const ScriptObject* at = object.AsObject()->prototype; at && pending.size() < MaxPrototypeHops; at = at->prototype)
        pending.push_back(at);
    std::set<const ScriptObject*> seen;
    while (!pending.empty() && seen.size() < 1024) {
        const ScriptObject* at = pending.back();
        pending.pop_back();
        if (!seen.insert(at).second) continue;
        for (const Value& implemented : at->interfaces) {
            if (implemented.Kind() != ValueKind::Object) continue;
            if (implemented.AsObject() == constructor.AsObject()) return true;
            const Value itsPrototype = FindMember(implemented, "prototype").value_or(Value());
            if (itsPrototype.Kind() == ValueKind::Object) pending.push_back(itsPrototype.AsObject());
        }
    }
    return false;
}

// implements: the class's prototype records the interfaces.
void Machine::Implements(const ActionRecord&)
{
    const Value constructor = Pop();
    const double count = Num(Pop());
    std::vector<Value> interfaces;
    for (double i = 0; i < count && i < 256 && !Stack.empty(); ++i) interfaces.push_back(Pop());
    const Value prototype = FindMember(constructor, "prototype").value_or(Value());
    if (prototype.Kind() == ValueKind::Object) prototype.AsObject()->interfaces = std::move(interfaces);
}

void Machine::InstanceOf(const ActionRecord&)
{
    const Value constructor = Pop();
    const Value object = Pop();
    Push(IsInstance(object, constructor));
}

// class Sub extends Super: Sub's prototype becomes a new object inheriting
// from Super's, which remembers Super as its constructor.
void Machine::Extends(const ActionRecord&)
{
    const Value superclass = Pop();
    const Value subclass = Pop();
    if (subclass.Kind() != ValueKind::Object || superclass.Kind() != ValueKind::Object) return;
    ScriptObject* prototype = Host.Heap().Make();
    const Value inherited = FindMember(superclass, "prototype").value_or(Value());
    prototype->prototype = inherited.Kind() == ValueKind::Object ? inherited.AsObject() : nullptr;
    prototype->members["__constructor__"] = superclass;
    prototype->flags["__constructor__"] = DontEnum;
    ScriptObject& sub = *subclass.AsObject();
    sub.members["prototype"] = Value(prototype);
    sub.flags["prototype"] = DontEnum | DontDelete;
}

// An object cast to a class: itself when it is an instance, else null.
void Machine::CastOp(const ActionRecord&)
{
    const Value object = Pop();
    const Value constructor = Pop();
    // A string, number or boolean is made an object, which is of no class here.
    if (object.Kind() == ValueKind::String || object.Kind() == ValueKind::Number || object.Kind() == ValueKind::Bool) {
        CoercedByGlobalClass(object);
        Push(Value(Null{}));
        return;
    }
    Push(IsInstance(object, constructor) ? object : Value(Null{}));
}

void Machine::InitArray(const ActionRecord&)
{
    const double count = Num(Pop());
    std::vector<Value> elements;
    for (double i = 0; i < count && !Stack.empty(); ++i) elements.push_back(Pop());
    Push(MakeArray(Host.Heap(), Host.Classes(), elements));
}

void Machine::InitObject(const ActionRecord&)
{
    const double count = Num(Pop());
    // More pairs than the stack holds make no object: undefined, the stack left as it is.
    if (!(count >= 0 && count * 2 <= static_cast<double>(Stack.size()))) {
        Push(Value());
        return;
    }
    ScriptObject* object = Host.Heap().Make();
    object->prototype = Host.Classes().ObjectPrototype;
    for (double i = 0; i < count && !Stack.empty(); ++i) {
        Value value = Pop();
        const std::string name = Str(Pop());
        if (IsProtoName(name)) SetProto(*object, value);
        else object->members[name] = std::move(value);
    }
    Push(object);
}

void Machine::GetMember(const ActionRecord&)
{
    const Value nameValue = Pop();
    std::string converted;
    const std::string& name = NameText(nameValue, converted);
    const Value base = Pop();
    Push(FindMember(base, name).value_or(Value()));
}

void Machine::SetMember(const ActionRecord&)
{
    const Value value = Pop();
    const Value nameValue = Pop();
    std::string converted;
    const std::string& name = NameText(nameValue, converted);
    SetMemberOf(Pop(), name, value);
}

// ---- Functions ----------------------------------------------------------------

void Machine::DefineFunctionValue(ScriptFunction function, uint16_t bodySize)
{
    const size_t available = Code.size() - Pc;
    const size_t size = std::min<size_t>(bodySize, available);
    function.body.assign(Code.begin() + static_cast<std::ptrdiff_t>(Pc),
                         Code.begin() + static_cast<std::ptrdiff_t>(Pc + size));
    function.constants = S.constants;
    function.definedIn = S.self;
    Pc += size;
    ScriptObject* object = Host.Heap().Make();
    const std::string name = function.name;
    object->function = std::make_shared<const ScriptFunction>(std::move(function));
    object->closure = ScopeChain();
    // A function is a Function, and a constructor for objects that inherit from its prototype.
    object->prototype = Host.Classes().FunctionPrototype;
    ScriptObject* prototype = Host.Heap().Make();
    prototype->prototype = Host.Classes().ObjectPrototype;
    prototype->members["constructor"] = Value(object);
    prototype->flags["constructor"] = DontEnum;
    object->members["prototype"] = Value(prototype);
    object->flags["prototype"] = DontEnum | DontDelete;
    if (name.empty()) Push(object);
    else SetVariableByName(name, Value(object));
}

void Machine::DefineFunction(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    ScriptFunction function;
    function.name = reader.String();
    const uint16_t count = reader.U16();
    for (uint16_t i = 0; i < count && !reader.AtEnd(); ++i) function.parameters.push_back({reader.String(), 0});
    const uint16_t bodySize = reader.U16();
    DefineFunctionValue(std::move(function), bodySize);
}

void Machine::DefineFunction2(const ActionRecord& r)
{
    OperandReader reader(r.operands);
    ScriptFunction function;
    function.secondForm = true;
    function.name = reader.String();
    const uint16_t count = reader.U16();
    function.registerCount = reader.U8();
    function.flags = reader.U16();
    for (uint16_t i = 0; i < count && !reader.AtEnd(); ++i) {
        const uint8_t reg = reader.U8();
        function.parameters.push_back({reader.String(), reg});
    }
    const uint16_t bodySize = reader.U16();
    DefineFunctionValue(std::move(function), bodySize);
}

// ---- Names and paths -------------------------------------------------------------

// An array's member: an index past the end lengthens it; a shorter length
// drops the indices past it.
void SetArrayMember(ScriptObject& array, const std::string& name, const Value& value)
{
    const auto lengthOf = [&] {
        const auto it = array.members.find("length");
        return it != array.members.end() && it->second.Kind() == ValueKind::Number ? it->second.AsNumber() : 0.0;
    };
    if (std::string_view(name) == "length") {
        const double length = value.Kind() == ValueKind::Number ? std::floor(value.AsNumber()) : lengthOf();
        if (!(length >= 0) || length > 4294967295.0) return;
        erase_if(array.members, [&](const auto& member) {
            const auto index = ArrayIndex(member.first);
            return index && *index >= length;
        });
        array.members["length"] = length;
        return;
    }
    array.members[name] = value;
    if (const auto index = ArrayIndex(name); index && *index + 1.0 > lengthOf()) array.members["length"] = *index + 1.0;
}

// The accessor of a member on an object or the prototypes it inherits from,
// where the chain reaches an accessor before a plain member of that name.
const Accessor* InheritedAccessor(const ScriptObject* object, const std::string& name, int version,
                                  const ScriptObject** holder = nullptr)
{
    for (int hop = 0; object != nullptr && hop < MaxPrototypeHops; ++hop, object = object->prototype) {
        if (object->HiddenFrom(name, version)) continue;
        if (const auto it = object->accessors.find(name); it != object->accessors.end()) {
            if (holder) *holder = object;
            return &it->second;
        }
        if (object->members.count(name) > 0) return nullptr;
    }
    return nullptr;
}

// A member of `base` (an object, or a string, number or boolean through its
// class) found from `object` up its prototypes: a plain one, or an accessor's
// getter called with `base` as `this`.
std::optional<Value> Machine::InheritedMember(const Value& base, const ScriptObject* object, const std::string& name)
{
    const Value* superThis = SuperThis(base);
    if (IsProtoName(name)) {
        // `super` stands for the prototype it looks members up from.
        if (superThis && object->prototype) {
            const ScriptObject* proto = object->prototype->prototype;
            return proto ? std::optional(Value(const_cast<ScriptObject*>(proto))) : std::nullopt;
        }
        return ProtoOf(*object);
    }
    for (int hop = 0; object != nullptr && hop < MaxPrototypeHops; ++hop, object = object->prototype) {
        if (object->HiddenFrom(name, Version)) continue;
        if (object->accessors.contains(name))
            return GetThroughAccessor(superThis ? *superThis : base, *const_cast<ScriptObject*>(object), name);
        if (const auto it = object->members.find(name); it != object->members.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<Value> Machine::FindMember(const Value& base, const std::string& name)
{
    switch (base.Kind()) {
    case ValueKind::Object: return InheritedMember(base, base.AsObject(), name);
    case ValueKind::String:
    case ValueKind::Number:
    case ValueKind::Bool:
        if (const auto coerced = CoercedByGlobalClass(base)) {
            if (coerced->Kind() != ValueKind::Object) return std::nullopt;
            if (base.Kind() == ValueKind::String && std::string_view(name) == "length")
                return static_cast<double>(ToUnits(base.AsString(), Version).size());
            return InheritedMember(*coerced, coerced->AsObject(), name);
        }
        break;
    default: break;
    }
    switch (base.Kind()) {
    case ValueKind::String:
        if (std::string_view(name) == "length") return static_cast<double>(ToUnits(base.AsString(), Version).size());
        return InheritedMember(base, Host.Classes().StringPrototype, name);
    case ValueKind::Number: return InheritedMember(base, Host.Classes().NumberPrototype, name);
    case ValueKind::Bool: return InheritedMember(base, Host.Classes().BooleanPrototype, name);
    default: break;
    }
    if (base.Kind() != ValueKind::Clip) return std::nullopt;
    const ClipRef clip = base.AsClip();
    // Every clip on the stage has its variables; a clip gone has none.
    ScriptObject* vars = Host.Variables(clip);
    if (!vars) return std::nullopt;
    if (const auto index = PropertyIndex(name)) return Host.GetProperty(clip, *index);
    if (IsProtoName(name)) return ProtoOf(*vars);
    if (vars->accessors.contains(name) && !vars->HiddenFrom(name, Version)) return GetThroughAccessor(base, *vars, name);
    if (const auto it = vars->members.find(name); it != vars->members.end()) return it->second;
    if (const auto child = Host.ChildByName(clip, name)) return Value(*child);
    if (SameNameNoCase(name, "_parent")) {
        if (const auto parent = Host.Parent(clip)) return Value(*parent);
    }
    if (SameNameNoCase(name, "_root")) return Value(Host.Root());
    // Methods and members the clip inherits (MovieClip's prototype, a class registered for it).
    if (std::string_view(name) == "__proto__") return vars->prototype ? std::optional(Value(vars->prototype)) : std::nullopt;
    if (vars->prototype) return InheritedMember(base, vars->prototype, name);
    return std::nullopt;
}

void Machine::SetMemberOf(const Value& base, const std::string& name, const Value& value)
{
    if (base.Kind() == ValueKind::Object) {
        ScriptObject& object = *base.AsObject();
        // A watcher (Object.watch, swf/script/Watchers.h) chooses what is stored.
        const Value stored = WatchedValue(Interpreter, object, name, value, S.depth);
        if (IsProtoName(name)) {
            if (!(object.FlagsOf("__proto__") & ReadOnly)) SetProto(object, stored);
            return;
        }
        const ScriptObject* holder = nullptr;
        if (InheritedAccessor(&object, name, Version, &holder)) {
            const Value* superThis = SuperThis(base);
            SetThroughAccessor(superThis ? *superThis : base, *const_cast<ScriptObject*>(holder), name, stored);
            return;
        }
        if (object.HiddenFrom(name, Version)) {  // replaced by a member the movie sees
            object.flags.erase(name);
            object.accessors.erase(name);
        } else if (object.FlagsOf(name) & ReadOnly) {
            return;
        }
        if (object.kind == ObjectKind::Array) SetArrayMember(object, name, stored);
        else object.members[name] = stored;
        return;
    }
    if (base.Kind() != ValueKind::Clip || !Host.Exists(base.AsClip())) return;
    if (const auto index = PropertyIndex(name)) {
        Host.SetProperty(base.AsClip(), *index, value);
        return;
    }
    ScriptObject* vars = Host.Variables(base.AsClip());
    if (!vars) return;
    if (IsProtoName(name)) {
        SetProto(*vars, value);
        return;
    }
    // A property the clip's class defines (a text field's text) is set through it.
    if (const ScriptObject* holder = nullptr; InheritedAccessor(vars, name, Version, &holder)) {
        SetThroughAccessor(base, *const_cast<ScriptObject*>(holder), name, value);
        return;
    }
    vars->members[name] = value;
}

// A plain name through the scope chain: special names, the function's locals,
// the target clip (its properties, variables and children), then globals.
std::optional<Value> Machine::LookupName(const std::string& name, bool withGlobals)
{
    // The special names all start with "t" or "_".
    const char first = name.empty() ? '\0' : name[0];
    if (first != '_' && first != 't' && first != 'T') return LookupPlainName(name, withGlobals);
    if (SameNameNoCase(name, "this")) return S.thisValue.IsUndefined() && !S.noThis ? Value(S.self) : S.thisValue;
    if (SameNameNoCase(name, "_root")) return Value(Host.RootOf(ScopeClip()));
    if (const auto level = LevelOf(name))
        if (const auto clip = Host.Level(*level)) return Value(*clip);
    if (SameNameNoCase(name, "_global")) return Value(Host.Globals());
    if (SameNameNoCase(name, "_parent")) {
        if (const auto parent = Host.Parent(ScopeClip())) return Value(*parent);
        return std::nullopt;
    }
    return LookupPlainName(name, withGlobals);
}

std::optional<Value> Machine::LookupPlainName(const std::string& name, bool withGlobals)
{
    if (auto found = WalkScopes([&](const Value& scope) { return FindMember(scope, name); })) return found;
    if (auto found = FindMember(Value(ScopeClip()), name)) return found;
    if (!withGlobals) return std::nullopt;
    if (Version < 5) return std::nullopt;  // the globals (NaN, Infinity, ...) came with version 5
    const auto globals = Host.Globals();
    const auto it = globals->members.find(name);
    if (it != globals->members.end() && !globals->HiddenFrom(name, Version)) return it->second;
    // Else what _global has through getters or inherits (a script may give it a prototype).
    return InheritedMember(Value(globals), globals, name);
}

Value Machine::CallAccessor(const Value& function, const Value& thisValue, std::span<const Value> arguments,
                           const ScriptObject* home)
{
    Value result;
    if (Interpreter.EnterAccessor()) result = Interpreter.CallValue(function, thisValue, arguments, S.depth + 1, false, home);
    Interpreter.LeaveAccessor();
    return result;
}

Value Machine::GetThroughAccessor(const Value& thisValue, ScriptObject& holder, const std::string& name)
{
    Accessor& accessor = holder.accessors.at(name);
    if (accessor.running >= MaxAccessorNesting) return accessor.written;
    const Value getter = accessor.getter;  // the getter may delete or replace what it reads
    ++accessor.running;
    const Value result = CallAccessor(getter, thisValue, {}, &holder);
    if (const auto again = holder.accessors.find(name); again != holder.accessors.end() && again->second.running > 0)
        --again->second.running;
    return result;
}

// The setter runs first; the value is kept after it, so that a reading past
// the nesting gives the outermost setting's value.
void Machine::SetThroughAccessor(const Value& thisValue, ScriptObject& holder, const std::string& name,
                                 const Value& value)
{
    Accessor& accessor = holder.accessors.at(name);
    if (accessor.running < MaxAccessorNesting) {
        const Value setter = accessor.setter;
        ++accessor.running;
        const Value argument[] = {value};
        CallAccessor(setter, thisValue, argument, &holder);
        if (const auto again = holder.accessors.find(name); again != holder.accessors.end() && again->second.running > 0)
            --again->second.running;
    }
    if (const auto again = holder.accessors.find(name); again != holder.accessors.end()) again->second.written = value;
}

std::vector<Value> Machine::ScopeChain()
{
    std::vector<Value> chain(S.withs.rbegin(), S.withs.rend());
    // A function made here sees the locals made here later too: they are made now.
    if (S.inFunction) chain.push_back(Value(&Locals()));
    if (S.closure) chain.insert(chain.end(), S.closure->begin(), S.closure->end());
    return chain;
}

bool Machine::HasMember(const Value& base, const std::string& name)
{
    if (base.Kind() == ValueKind::Clip) return FindMember(base, name).has_value();
    if (base.Kind() != ValueKind::Object) return false;
    const ScriptObject* object = base.AsObject();
    for (int hop = 0; object != nullptr && hop < MaxPrototypeHops; ++hop, object = object->prototype)
        if (object->members.contains(name) || object->accessors.contains(name)) return true;
    return false;
}

std::optional<Value> Machine::ResolvePath(const std::string& path, bool clipTarget)
{
    const auto parsed = ParseTargetPath(path);
    Value current = parsed.fromRoot ? Value(Host.RootOf(ScopeClip())) : Value(ScopeClip());
    bool first = !parsed.fromRoot;
    for (const auto& segment : parsed.segments) {
        std::optional<Value> next;
        if (segment == ".." || SameNameNoCase(segment, "_parent")) {
            if (current.Kind() == ValueKind::Clip && Host.Exists(current.AsClip()))
                if (const auto parent = Host.Parent(current.AsClip())) next = Value(*parent);
        } else if (first) {
            // A slash path's first name may be a dot path itself ("a.b/c"); later ones are names.
            const auto dotted = ParseTargetPath(segment);
            for (size_t i = 0; i < dotted.segments.size() && (i == 0 || next); ++i)
                next = i == 0 ? LookupName(dotted.segments[i], !clipTarget) : FindMember(*next, dotted.segments[i]);
        } else {
            next = FindMember(current, segment);
        }
        if (!next) return std::nullopt;
        current = std::move(*next);
        first = false;
    }
    return current;
}

std::optional<ClipRef> Machine::ResolveClip(const Value& target)
{
    if (target.Kind() == ValueKind::Clip) {
        if (Host.Exists(target.AsClip())) return target.AsClip();
        return std::nullopt;
    }
    if (target.Kind() != ValueKind::String) return std::nullopt;
    if (target.AsString().empty()) return Host.Exists(S.target) ? std::optional(S.target) : std::nullopt;
    const auto resolved = ResolvePath(target.AsString(), true);
    if (resolved && resolved->Kind() == ValueKind::Clip && Host.Exists(resolved->AsClip())) return resolved->AsClip();
    return std::nullopt;
}

Value Machine::GetVariableByName(const std::string& name)
{
    // Version 4 movies have no clip values: a name or path that reaches a clip reads as undefined.
    if (Version < 5) {
        Value found = ReadVariablePath(name);
        return found.Kind() == ValueKind::Clip ? Value() : found;
    }
    return ReadVariablePath(name);
}

Value Machine::ReadVariablePath(const std::string& name)
{
    // Most names are plain: no target, no slash path.
    if (name.find_first_of(":./") == std::string::npos) return LookupName(name).value_or(Value());
    const auto path = SplitVariablePath(name);
    if (!path.hasTarget) {
        if (IsSlashPath(name)) return ResolvePath(name).value_or(Value());
        return LookupName(name).value_or(Value());
    }
    const auto base = path.target.empty() ? std::optional(Value(ScopeClip())) : ResolvePath(path.target);
    if (!base) return Value();
    return FindMember(*base, path.name).value_or(Value());
}

void Machine::SetVariableByName(const std::string& name, const Value& value)
{
    // `this` may be set like a variable, for the rest of the function or script.
    if (SameNameNoCase(name, "this")) {
        S.thisValue = value;
        return;
    }
    const auto path = SplitVariablePath(name);
    if (!path.hasTarget) {
        // Set where the name is found along the scope chain, else on the target clip.
        SetMemberOf(ScopeHolding(name).value_or(Value(ScopeClip())), name, value);
        return;
    }
    const auto base = path.target.empty() ? std::optional(Value(ScopeClip())) : ResolvePath(path.target);
    if (base) SetMemberOf(*base, path.name, value);
}

}  // namespace

void ActionInterpreter::Run(std::span<const uint8_t> code, ClipRef self)
{
    Scope scope;
    scope.self = self;
    scope.target = self;  // its registers are the pass's four global ones
    Machine machine(*this, scope, code);
    machine.Seed(std::move(Carried));
    machine.Run();
    Carried = machine.TakeStack();
    if (Carried.size() > MaxCarriedValues) Carried.erase(Carried.begin(), Carried.end() - MaxCarriedValues);
    ReportUncaught();
}

void ActionInterpreter::ReportUncaught()
{
    Abort = false;
    if (!Exception) return;
    const Value thrown = TakeThrown();
    Host.Trace("Warning: Uncaught exception, " + TextOf(thrown, 0));
    Exception.reset();
}

Value ActionInterpreter::ReadVariable(ClipRef scope, const std::string& name)
{
    Scope at;
    at.self = at.target = scope;
    return Machine(*this, at, {}).Read(name);
}

Value ActionInterpreter::ObjectForThis(const Value& value, int depth)
{
    if (value.Kind() != ValueKind::String && value.Kind() != ValueKind::Number && value.Kind() != ValueKind::Bool)
        return value;
    Scope at;
    at.self = at.target = Host.Root();
    at.depth = depth;
    if (auto coerced = Machine(*this, at, {}).CoercedByGlobalClass(value)) return *coerced;
    // The built-in class: an object holding the primitive, as `new String(v)` makes.
    const Builtins& classes = Host.Classes();
    ScriptObject* made = Host.Heap().Make();
    made->prototype = value.Kind() == ValueKind::String   ? classes.StringPrototype
                      : value.Kind() == ValueKind::Number ? classes.NumberPrototype
                                                          : classes.BooleanPrototype;
    Box(*made, value);
    return Value(made);
}

std::optional<ClipRef> ActionInterpreter::ResolveTarget(ClipRef scope, const std::string& path)
{
    Scope at;
    at.self = at.target = scope;
    const auto found = Machine(*this, at, {}).Target(path);
    if (!found || found->Kind() != ValueKind::Clip) return std::nullopt;
    return found->AsClip();
}

void ActionInterpreter::WriteVariable(ClipRef scope, const std::string& name, const Value& value)
{
    Scope at;
    at.self = at.target = scope;
    Machine(*this, at, {}).Write(name, value);
}

namespace {
// What `super` is in a method: an object that looks members up from the
// prototype above the one the method was found on, calls them with the
// method's `this`, and when called itself runs that prototype's
// constructor (`__constructor__`, set by extends).
struct SuperState final : NativeState {
    Value thisValue;
    const ScriptObject* home = nullptr;  // kept alive by `this`, which inherits from it
    // Where super() starts looking for `__constructor__`: in a constructor the
    // instance's prototype, in a method the prototype above the method's home.
    const ScriptObject* constructorFrom = nullptr;
};

Value CallSuper(NativeCall& call)
{
    const auto* state = call.Callee ? dynamic_cast<const SuperState*>(call.Callee->state.get()) : nullptr;
    if (state == nullptr) return Value();
    // The constructor is the `__constructor__` the prototypes above the
    // method's home hold when super() runs (a getter's too; never __resolve).
    Value constructor;
    const ScriptObject* holder = state->constructorFrom;
    for (int hop = 0; holder != nullptr && hop < MaxPrototypeHops; ++hop, holder = holder->prototype) {
        if (const auto it = holder->accessors.find("__constructor__"); it != holder->accessors.end()) {
            constructor = call.Interpreter.CallValue(it->second.getter, state->thisValue, {}, call.Depth + 1);
            break;
        }
        if (const auto it = holder->members.find("__constructor__"); it != holder->members.end()) {
            constructor = it->second;
            break;
        }
    }
    // It runs as a constructor of `this` whose own super() starts from the
    // prototype above the one that held it.
    const ScriptObject* next = holder != nullptr ? holder->prototype : state->home->prototype;
    return call.Interpreter.CallValue(constructor, state->thisValue, call.Arguments, call.Depth + 1, true, next);
}

// The object on `self`'s prototype chain (itself first) that holds `method`.
const ScriptObject* HomeOf(const ScriptObject* self, const ScriptObject* method)
{
    for (int hop = 0; self != nullptr && hop < MaxPrototypeHops; ++hop, self = self->prototype)
        for (const auto& [name, value] : self->members)
            if (value.Kind() == ValueKind::Object && value.AsObject() == method) return self;
    return nullptr;
}

const Value* SuperThis(const Value& base)
{
    if (base.Kind() != ValueKind::Object) return nullptr;
    const auto* state = dynamic_cast<const SuperState*>(base.AsObject()->state.get());
    return state != nullptr ? &state->thisValue : nullptr;
}
}  // namespace

Value ActionInterpreter::MakeSuper(const Value& thisValue, ScriptObject* callee, bool constructing,
                                    const ScriptObject* knownHome)
{
    if (thisValue.Kind() != ValueKind::Object) return Value();
    const ScriptObject* self = thisValue.AsObject();
    const ScriptObject* home = knownHome ? knownHome : constructing ? self->prototype : HomeOf(self, callee);
    if (home == nullptr) home = self->prototype;
    if (home == nullptr) return Value();
    ScriptObject* made = Host.Heap().Make();
    made->prototype = home->prototype;
    made->native = CallSuper;
    auto state = std::make_unique<SuperState>();
    state->thisValue = thisValue;
    state->home = home;
    state->constructorFrom = constructing ? home : home->prototype;
    made->state = std::move(state);
    return Value(made);
}

Value ActionInterpreter::Call(ScriptObject& callee, ClipRef self, std::span<const Value> arguments, int depth,
                              const Value& thisValue, bool constructing, const ScriptObject* home, bool noThis)
{
    if (depth >= Host.RecursionLimit()) Abort = true;  // the script that began is the first level
    if (Abort || Budget.Spent() || !callee.function) return Value();
    // The function runs as a script of its clip (its movie's version, globals and classes).
    const ClipRef caller = Host.EnterScriptClip(self);
    const ScriptFunction& function = *callee.function;
    const std::vector<Value>* closure = &callee.closure;
    Scope scope;
    scope.self = self;
    scope.target = self;
    scope.thisValue = thisValue;
    scope.noThis = noThis;
    scope.depth = depth;
    scope.constants = function.constants;
    scope.inFunction = true;
    scope.closure = closure;
    scope.registers = TakeValueList();
    scope.registers.resize(function.secondForm ? std::max<size_t>(function.registerCount, 1) : 4);
    if (function.secondForm) {
        size_t next = 1;
        const auto preload = [&](uint16_t flag, Value value) {
            if ((function.flags & flag) && next < scope.registers.size()) scope.registers[next++] = std::move(value);
        };
        preload(PreloadThis, thisValue.IsUndefined() && !noThis ? Value(self) : thisValue);
        if (function.flags & PreloadArguments) preload(PreloadArguments, MakeArguments(callee, arguments));
        if (function.flags & PreloadSuper) preload(PreloadSuper, MakeSuper(thisValue, &callee, constructing, home));
        if (function.flags & PreloadRoot) preload(PreloadRoot, Value(Host.RootOf(self)));
        if (function.flags & PreloadParent) {
            const auto parent = Host.Parent(self);
            preload(PreloadParent, parent ? Value(*parent) : Value());
        }
        if (function.flags & PreloadGlobal) preload(PreloadGlobal, Value(Host.Globals()));
    }
    // What is not in a register is a local, unless the function suppresses it.
    const auto wants = [&](uint16_t preloadFlag, uint16_t suppressFlag) {
        return !function.secondForm || !(function.flags & (preloadFlag | suppressFlag));
    };
    const auto locals = [&]() -> ScriptObject& {
        if (!scope.locals) scope.locals = Host.Heap().Make();
        return *scope.locals;
    };
    if (wants(PreloadArguments, SuppressArguments)) locals().members["arguments"] = MakeArguments(callee, arguments);
    if (wants(PreloadSuper, SuppressSuper)) {
        if (Value super = MakeSuper(thisValue, &callee, constructing, home); !super.IsUndefined())
            locals().members["super"] = super;
    }
    for (size_t i = 0; i < function.parameters.size(); ++i) {
        const Value argument = i < arguments.size() ? arguments[i] : Value();
        const auto& parameter = function.parameters[i];
        if (parameter.reg != 0 && parameter.reg < scope.registers.size()) scope.registers[parameter.reg] = argument;
        else locals().members[parameter.name] = argument;
    }
    Value result = Machine(*this, scope, function.body).Run();
    GiveBackValueList(std::move(scope.registers));
    Host.EnterScriptClip(caller);
    return result;
}

std::vector<Value> ActionInterpreter::TakeValueList()
{
    if (SpareValueLists.empty()) {
        std::vector<Value> made;
        made.reserve(16);  // room for what most scripts push at once
        return made;
    }
    std::vector<Value> list = std::move(SpareValueLists.back());
    SpareValueLists.pop_back();
    return list;
}

void ActionInterpreter::GiveBackValueList(std::vector<Value>&& list)
{
    constexpr size_t KeptLists = 64, KeptValues = 4096;  // a deep recursion's lists are not all kept
    if (SpareValueLists.size() >= KeptLists || list.capacity() > KeptValues) return;
    list.clear();
    SpareValueLists.push_back(std::move(list));
}

Value ActionInterpreter::MakeArguments(ScriptObject& callee, std::span<const Value> arguments)
{
    ScriptObject* made = MakeArray(Host.Heap(), Host.Classes(), arguments);
    made->members["callee"] = Value(&callee);
    made->flags["callee"] = DontEnum;
    return Value(made);
}

Value ActionInterpreter::CallValue(const Value& callee, const Value& thisValue, std::span<const Value> arguments,
                                    int depth, bool constructing, const ScriptObject* home, bool noThis)
{
    if (depth >= Host.RecursionLimit()) Abort = true;  // the script that began is the first level
    if (callee.Kind() != ValueKind::Object || Abort || Budget.Spent()) return Value();
    ScriptObject* function = callee.AsObject();
    if (function->native != nullptr) {
        NativeCall call{*this, Host, Host.Classes(), thisValue, arguments, Host.Version(), depth, constructing, function};
        return function->native(call);
    }
    if (!function->function) return Value();
    const ScriptFunction& script = *function->function;
    const ClipRef self = BaseClipOf(script, thisValue, Host.Exists(script.definedIn) ? script.definedIn : Host.Root());
    // `this` is the value the function is called on, a primitive too; a clip that is gone leaves it to the base clip.
    const bool goneClip = thisValue.Kind() == ValueKind::Clip && !Host.Exists(thisValue.AsClip());
    return Call(*function, self, arguments, depth, goneClip ? Value() : thisValue, constructing, home, noThis);
}

ClipRef ActionInterpreter::BaseClipOf(const ScriptFunction& function, const Value& thisValue, ClipRef caller) const
{
    const bool thisIsClip = thisValue.Kind() == ValueKind::Clip && Host.Exists(thisValue.AsClip());
    if (Host.Version() >= 6 && Host.Exists(function.definedIn)) return function.definedIn;
    if (thisIsClip) return thisValue.AsClip();
    if (Host.Version() >= 6) return Host.Root();
    return Host.Exists(caller) ? caller : Host.Root();
}

Value ActionInterpreter::MemberOf(const Value& base, const std::string& name)
{
    // A member is found from its base alone: no scope clip is needed (one
    // asked for would be the root, as a scope without a clip gives).
    Scope at;
    return Machine(*this, at, {}).Member(base, name);
}

void ActionInterpreter::SetMemberOf(const Value& base, const std::string& name, const Value& value)
{
    Scope at;
    at.self = at.target = Host.Root();
    Machine(*this, at, {}).SetMemberOfValue(base, name, value);
}

std::string ActionInterpreter::TextOf(const Value& value, int depth)
{
    Scope at;
    at.self = at.target = Host.Root();
    at.depth = depth;
    return Machine(*this, at, {}).Text(value);
}

double ActionInterpreter::NumberOf(const Value& value, int depth)
{
    // Only an object has a valueOf to run; the rest convert as they are.
    if (value.Kind() != ValueKind::Object) return ToNumber(value, Host.Version());
    Scope at;
    at.self = at.target = Host.Root();
    at.depth = depth;
    return Machine(*this, at, {}).Number(value);
}

}  // namespace show::swf
