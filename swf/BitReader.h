// A bounds-checked reader over a tag's bytes: little-endian integers, the
// format's bit fields and its compound records (rectangles, matrices, colour
// transforms, colours). Reading past the end never touches memory outside the
// span: it sets the failure flag and yields zeros, so a truncated record is
// noticed by its caller and skipped.
#pragma once

#include "swf/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace show::swf {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t S16() { return static_cast<int16_t>(U16()); }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    double Fixed();   // signed 16.16
    double Fixed8();  // signed 8.8
    float Float();
    uint32_t EncodedU32();

    // Bit fields, most significant bit first; a byte-aligned read aligns first.
    uint32_t UB(unsigned bits);
    int32_t SB(unsigned bits);
    double FB(unsigned bits);  // signed 16.16 in `bits` bits
    void Align() { bitCount_ = 0; }

    // A NUL-terminated string (the terminator is consumed, not returned); an
    // unterminated one fails and yields what was there.
    std::string String();
    // `count` bytes; fewer are left: fails and yields an empty span.
    std::span<const uint8_t> Bytes(size_t count);
    std::span<const uint8_t> Rest();
    void Skip(size_t count);
    // A reader over the next `count` bytes (or what is left, flagging failure).
    BitReader Sub(size_t count);

    Rect ReadRect();
    Matrix ReadMatrix();
    ColorTransform ReadCxform(bool withAlpha);
    Rgba ReadRgb();
    Rgba ReadRgba();

    size_t Position() const { return position_; }
    size_t Remaining() const { return data_.size() - position_; }
    size_t Size() const { return data_.size(); }
    bool AtEnd() const { return position_ >= data_.size(); }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }
    // Moves to an absolute offset inside the data; beyond the end fails.
    void Seek(size_t offset);

private:
    bool Take(size_t count);

    std::span<const uint8_t> data_;
    size_t position_ = 0;
    uint8_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
    bool failed_ = false;
};

}  // namespace show::swf
