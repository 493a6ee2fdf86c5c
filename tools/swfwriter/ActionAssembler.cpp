// Action bytecode assembly: records, pushes, labels and nested blocks.
#include "tools/swfwriter/ActionAssembler.h"

#include <bit>
#include <stdexcept>

namespace show::swf::writer {

namespace {

// Builds Flash action bytecode in memory through chained calls that append records to Code. Record
// is the common path for the record header: the other methods prepare operands in a local buffer
// and pass them to it, and nested blocks are appended behind their record. Jumps leave a zero
// offset and a fixup behind, and Body fills these in on a copy, so a label may be set before or
// after the jumps to it. Each assembler resolves its own labels only, so a nested body must hold
// the labels that it jumps to.
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low half first, so 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

}  // namespace

// Codes from 0x80 up carry a 16-bit length and operands. A lower code is a single byte, and
// operands given with it are not written.
ActionAssembler& ActionAssembler::Record(uint8_t code, const std::vector<uint8_t>& operands)
{
    Code.push_back(code);
    if (code >= 0x80) {
        PutU16(Code, static_cast<uint16_t>(operands.size()));
        Code.insert(Code.end(), operands.begin(), operands.end());
    }
    return *this;
}

ActionAssembler& ActionAssembler::Do(Op op) { return Record(static_cast<uint8_t>(op), {}); }

// Packs the items into one 0x96 record, each as a type byte followed by its value. Push({Int{1},
// "a"}) gives 96 08 00, then 07 01 00 00 00, then 00 61 00. The last item ends up on top of the
// stack.
ActionAssembler& ActionAssembler::Push(std::vector<PushItem> items)
{
    std::vector<uint8_t> out;
    for (const auto& item : items) {
        if (const auto* s = std::get_if<std::string>(&item)) out.push_back(0), PutString(out, *s);
        else if (const auto* c = std::get_if<const char*>(&item)) out.push_back(0), PutString(out, *c);
        else if (const auto* f = std::get_if<Float>(&item)) out.push_back(1), PutU32(out, std::bit_cast<uint32_t>(f->value));
        else if (std::holds_alternative<Null>(item)) out.push_back(2);
        else if (std::holds_alternative<Undefined>(item)) out.push_back(3);
        else if (const auto* r = std::get_if<Register>(&item)) out.push_back(4), out.push_back(r->index);
        else if (const auto* b = std::get_if<bool>(&item)) out.push_back(5), out.push_back(*b ? 1 : 0);
        else if (const auto* d = std::get_if<double>(&item)) {
            // The two halves of a double go out high half first, though each half is
            // little-endian: 1.0 becomes 00 00 F0 3F 00 00 00 00.
            const uint64_t bits = std::bit_cast<uint64_t>(*d);
            out.push_back(6);
            PutU32(out, static_cast<uint32_t>(bits >> 32));
            PutU32(out, static_cast<uint32_t>(bits & 0xFFFFFFFF));
        } else if (const auto* i = std::get_if<Int>(&item)) out.push_back(7), PutU32(out, static_cast<uint32_t>(i->value));
        else if (const auto* k = std::get_if<Constant>(&item)) {
            // An index below 256 takes the one-byte form. Index 300 takes the two-byte form and
            // becomes 09 2C 01.
            if (k->index < 256) out.push_back(8), out.push_back(static_cast<uint8_t>(k->index));
            else out.push_back(9), PutU16(out, k->index);
        }
    }
    return Record(0x96, out);
}

ActionAssembler& ActionAssembler::GotoFrame(uint16_t frame)
{
    std::vector<uint8_t> out;
    PutU16(out, frame);
    return Record(0x81, out);
}

ActionAssembler& ActionAssembler::GotoLabel(const std::string& label)
{
    std::vector<uint8_t> out;
    PutString(out, label);
    return Record(0x8C, out);
}

ActionAssembler& ActionAssembler::GotoFrame2(bool play, uint16_t sceneBias)
{
    // Bit 0 asks to play on and bit 1 says that a bias field follows. A zero bias leaves both the
    // bit and the field out.
    std::vector<uint8_t> out{static_cast<uint8_t>((play ? 1 : 0) | (sceneBias ? 2 : 0))};
    if (sceneBias) PutU16(out, sceneBias);
    return Record(0x9F, out);
}

ActionAssembler& ActionAssembler::SetTarget(const std::string& target)
{
    std::vector<uint8_t> out;
    PutString(out, target);
    return Record(0x8B, out);
}

ActionAssembler& ActionAssembler::ConstantPool(const std::vector<std::string>& strings)
{
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(strings.size()));
    for (const auto& s : strings) PutString(out, s);
    return Record(0x88, out);
}

ActionAssembler& ActionAssembler::StoreRegister(uint8_t index) { return Record(0x87, {index}); }

ActionAssembler& ActionAssembler::WaitForFrame(uint16_t frame, uint8_t skip)
{
    std::vector<uint8_t> out;
    PutU16(out, frame);
    out.push_back(skip);
    return Record(0x8A, out);
}

ActionAssembler& ActionAssembler::Label(const std::string& name)
{
    // The position is an offset in this assembler's own Code. Using a name again replaces the
    // earlier place, also for jumps already written, because they are resolved later in Body.
    Labels[name] = Code.size();
    return *this;
}

ActionAssembler& ActionAssembler::Jump(const std::string& label)
{
    Record(0x99, {0, 0});
    // The record has just been appended, so its last two bytes are the offset field and the
    // current size is the position that the offset counts from.
    Fixups.push_back({Code.size() - 2, Code.size(), label});
    return *this;
}

ActionAssembler& ActionAssembler::If(const std::string& label)
{
    Record(0x9D, {0, 0});
    Fixups.push_back({Code.size() - 2, Code.size(), label});
    return *this;
}

ActionAssembler& ActionAssembler::JumpBy(int16_t offset)
{
    // Takes the offset as it is, counted in bytes from the end of this record, and registers no
    // fixup.
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(offset));
    return Record(0x99, out);
}

ActionAssembler& ActionAssembler::DefineFunction(const std::string& name, const std::vector<std::string>& parameters,
                                                 const ActionAssembler& body)
{
    // Body resolves the function's jumps and leaves out the End byte. It runs before anything is
    // appended, so a missing label in the body throws without changing this assembler.
    const std::vector<uint8_t> bodyBytes = body.Body();
    std::vector<uint8_t> out;
    PutString(out, name);
    PutU16(out, static_cast<uint16_t>(parameters.size()));
    for (const auto& p : parameters) PutString(out, p);
    PutU16(out, static_cast<uint16_t>(bodyBytes.size()));
    Record(0x9B, out);
    // The body lies behind the record and is not counted in the record's length; only the size
    // field written last in the operands covers it.
    Code.insert(Code.end(), bodyBytes.begin(), bodyBytes.end());
    return *this;
}

ActionAssembler& ActionAssembler::DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                                  const std::vector<Parameter>& parameters, const ActionAssembler& body)
{
    const std::vector<uint8_t> bodyBytes = body.Body();
    std::vector<uint8_t> out;
    PutString(out, name);
    PutU16(out, static_cast<uint16_t>(parameters.size()));
    out.push_back(registerCount);
    PutU16(out, flags);
    for (const auto& p : parameters) out.push_back(p.reg), PutString(out, p.name);
    PutU16(out, static_cast<uint16_t>(bodyBytes.size()));
    Record(0x8E, out);
    Code.insert(Code.end(), bodyBytes.begin(), bodyBytes.end());
    return *this;
}

ActionAssembler& ActionAssembler::SetVariable(const std::string& name, PushItem value)
{
    // The name is pushed before the value, since the action takes the value from the top of the
    // stack.
    return Push({name, std::move(value)}).Do(Op::SetVariable);
}

ActionAssembler& ActionAssembler::With(const ActionAssembler& body)
{
    const std::vector<uint8_t> bytes = body.Body();
    std::vector<uint8_t> size;
    PutU16(size, static_cast<uint16_t>(bytes.size()));
    Record(0x94, size);
    Code.insert(Code.end(), bytes.begin(), bytes.end());
    return *this;
}

ActionAssembler& ActionAssembler::Try(const ActionAssembler& tryBlock, const ActionAssembler* catchBlock,
                                      const ActionAssembler* finallyBlock)
{
    const std::vector<uint8_t> blocks[] = {tryBlock.Body(), catchBlock ? catchBlock->Body() : std::vector<uint8_t>{},
                                           finallyBlock ? finallyBlock->Body() : std::vector<uint8_t>{}};
    std::vector<uint8_t> operands{static_cast<uint8_t>((catchBlock ? 1 : 0) | (finallyBlock ? 2 : 0))};
    // All three sizes are written even when a block is absent; its size is then 0 and nothing is
    // appended for it.
    for (const auto& block : blocks) PutU16(operands, static_cast<uint16_t>(block.size()));
    operands.insert(operands.end(), {'e', 0});
    Record(0x8F, operands);
    for (const auto& block : blocks) Code.insert(Code.end(), block.begin(), block.end());
    return *this;
}

std::vector<uint8_t> ActionAssembler::Body() const
{
    std::vector<uint8_t> out = Code;
    for (const auto& fixup : Fixups) {
        const auto it = Labels.find(fixup.label);
        if (it == Labels.end()) throw std::logic_error("no label " + fixup.label);
        // Offsets are relative to the end of the jump record, so the bytes stay right wherever a
        // block is embedded. A jump at 0 to a label at 0 ends at 5 and gets -5, stored as FB FF.
        const auto offset = static_cast<int16_t>(static_cast<long>(it->second) - static_cast<long>(fixup.recordEnd));
        out[fixup.offsetField] = static_cast<uint8_t>(static_cast<uint16_t>(offset) & 0xFF);
        out[fixup.offsetField + 1] = static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8);
    }
    return out;
}

std::vector<uint8_t> ActionAssembler::Bytes() const
{
    std::vector<uint8_t> out = Body();
    out.push_back(0);
    return out;
}

}  // namespace show::swf::writer
