// Bytecode records and their operands.
#include "swf/ActionRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace show::swf {

std::optional<ActionRecord> ReadActionRecord(std::span<const uint8_t> code, size_t offset)
{
    if (offset >= code.size() || code[offset] == 0) return std::nullopt;
    ActionRecord record;
    record.code = code[offset];
    // Short codes carry no length field, so the next record starts one byte on.
    if (record.code < 0x80) {
        record.next = offset + 1;
        return record;
    }
    if (offset + 3 > code.size()) return std::nullopt;
    // The length is low byte first and leaves out the three header bytes: length bytes 02 00 put
    // the next record at offset + 5.
    const size_t length = code[offset + 1] | (size_t{code[offset + 2]} << 8);
    if (offset + 3 + length > code.size()) return std::nullopt;
    // This is a view into `code`, not a copy, so it is valid only while those bytes are.
    record.operands = code.subspan(offset + 3, length);
    record.next = offset + 3 + length;
    return record;
}

float OperandReader::Float() { return std::bit_cast<float>(U32()); }

double OperandReader::Double()
{
    // Each half is itself little-endian; only the order of the halves is reversed.
    const uint64_t high = U32();
    const uint64_t low = U32();
    return std::bit_cast<double>((high << 32) | low);
}

std::string OperandReader::String()
{
    const auto rest = Bytes.subspan(Position);
    const auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
    std::string text(rest.begin(), end);
    Position += text.size();
    if (Position < Bytes.size()) ++Position;  // the terminator
    else Overran = true;
    return text;
}

}  // namespace show::swf
