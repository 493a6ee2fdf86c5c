// The project's action assembler: bytecode for DoAction and DoInitAction
// tags written in code (tests' movies, benchmark and demo movies, fuzz
// seeds). Named action codes, pushes of every value type, the records with
// operands, and jumps to named labels resolved when the bytes are taken.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace show::swf::writer {

enum class Op : uint8_t {
    End = 0x00, NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07, ToggleQuality = 0x08,
    StopSounds = 0x09, Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, Equals = 0x0E, Less = 0x0F,
    And = 0x10, Or = 0x11, Not = 0x12, StringEquals = 0x13, StringLength = 0x14, StringExtract = 0x15, Pop = 0x17,
    ToInteger = 0x18, GetVariable = 0x1C, SetVariable = 0x1D, SetTarget2 = 0x20, StringAdd = 0x21,
    GetProperty = 0x22, SetProperty = 0x23, CloneSprite = 0x24, RemoveSprite = 0x25, Trace = 0x26, StartDrag = 0x27,
    EndDrag = 0x28, StringLess = 0x29, Throw = 0x2A, CastOp = 0x2B, ImplementsOp = 0x2C, Random = 0x30,
    CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, Delete = 0x3A, Delete2 = 0x3B, DefineLocal = 0x3C,
    CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F, NewObject = 0x40, DefineLocal2 = 0x41, InitArray = 0x42,
    InitObject = 0x43, TypeOf = 0x44, TargetPath = 0x45, Enumerate = 0x46, Add2 = 0x47, Less2 = 0x48,
    Equals2 = 0x49, ToNumber = 0x4A, ToString = 0x4B, PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E,
    SetMember = 0x4F, Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53, InstanceOf = 0x54,
    Enumerate2 = 0x55, BitAnd = 0x60, BitOr = 0x61, BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64,
    BitURShift = 0x65, StrictEquals = 0x66, Greater = 0x67, StringGreater = 0x68, Extends = 0x69,
};

struct Null {};
struct Undefined {};
struct Register {
    uint8_t index = 0;
};
struct Constant {
    uint16_t index = 0;
};
struct Float {
    float value = 0;
};
struct Int {
    int32_t value = 0;
};

using PushItem = std::variant<std::string, const char*, double, Float, Int, bool, Null, Undefined, Register, Constant>;

class ActionAssembler {
public:
    ActionAssembler& Push(std::vector<PushItem> items);
    ActionAssembler& Do(Op op);
    ActionAssembler& Record(uint8_t code, const std::vector<uint8_t>& operands);

    ActionAssembler& GotoFrame(uint16_t frame);
    ActionAssembler& GotoLabel(const std::string& label);
    ActionAssembler& GotoFrame2(bool play, uint16_t sceneBias = 0);
    ActionAssembler& SetTarget(const std::string& target);
    ActionAssembler& ConstantPool(const std::vector<std::string>& strings);
    ActionAssembler& StoreRegister(uint8_t index);
    ActionAssembler& WaitForFrame(uint16_t frame, uint8_t skip);

    // Marks a place; Jump and If go to it (before or after).
    ActionAssembler& Label(const std::string& name);
    ActionAssembler& Jump(const std::string& label);
    ActionAssembler& If(const std::string& label);
    ActionAssembler& JumpBy(int16_t offset);

    // A function whose body is another assembler's bytes (without its End).
    ActionAssembler& DefineFunction(const std::string& name, const std::vector<std::string>& parameters,
                                    const ActionAssembler& body);
    struct Parameter {
        uint8_t reg = 0;
        std::string name;
    };
    ActionAssembler& DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                     const std::vector<Parameter>& parameters, const ActionAssembler& body);

    // Blocks: with (object on the stack) and try/catch (into a local `e`)/finally;
    // a missing catch or finally block is left out.
    ActionAssembler& With(const ActionAssembler& body);
    ActionAssembler& Try(const ActionAssembler& tryBlock, const ActionAssembler* catchBlock,
                         const ActionAssembler* finallyBlock);

    // The code with its End byte.
    std::vector<uint8_t> Bytes() const;
    // The code alone (as a function body).
    std::vector<uint8_t> Body() const;

    // Helpers for common programs.
    ActionAssembler& SetVariable(const std::string& name, PushItem value);

private:
    struct Fixup {
        size_t offsetField;  // where the 16-bit offset goes
        size_t recordEnd;
        std::string label;
    };
    std::vector<uint8_t> Code;
    std::map<std::string, size_t> Labels;
    std::vector<Fixup> Fixups;
};

}  // namespace show::swf::writer
