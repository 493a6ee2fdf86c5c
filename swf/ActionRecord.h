// Reading bytecode records: a code byte, and for codes from 0x80 a 16-bit
// length and that many bytes of operands. A record that does not fit in its
// block ends the block. Also a small cursor over a record's operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace show::swf {

struct ActionRecord {
    uint8_t code = 0;
    std::span<const uint8_t> operands;
    size_t next = 0;  // offset of the following record
};

// The record at `offset`, or nothing at the block's end (an End code 0, the
// end of the bytes, or a record whose length runs past them).
std::optional<ActionRecord> ReadActionRecord(std::span<const uint8_t> code, size_t offset);

// Reads little-endian operands; reading past the end yields zeros and marks
// the reader as overrun.
class OperandReader {
public:
    explicit OperandReader(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    // Read on every action: kept where the interpreter's loop can inline them.
    uint8_t U8()
    {
        if (Position >= Bytes.size()) {
            Overran = true;
            return 0;
        }
        return Bytes[Position++];
    }
    uint16_t U16()
    {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32()
    {
        const uint32_t low = U16();
        return low | (uint32_t{U16()} << 16);
    }
    float Float();
    double Double();  // the format's word order: the high 32 bits first
    std::string String();  // up to a zero byte (or the end)
    bool AtEnd() const { return Position >= Bytes.size(); }
    bool Overrun() const { return Overran; }

private:
    std::span<const uint8_t> Bytes;
    size_t Position = 0;
    bool Overran = false;
};

}  // namespace show::swf
