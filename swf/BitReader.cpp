// The bounds-checked byte and bit reader under every tag parser.
#include "swf/BitReader.h"

#include <algorithm>
#include <cstring>

namespace show::swf {

// Checks for room but does not consume: callers move position_ themselves. A failure jumps to the
// end, so later reads of a byte or more fail too instead of resuming at a wrong place.
bool BitReader::Take(size_t count)
{
    Align();
    if (count > Remaining()) {
        position_ = data_.size();
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t BitReader::U8()
{
    if (!Take(1)) return 0;
    return data_[position_++];
}

uint16_t BitReader::U16()
{
    if (!Take(2)) return 0;
    const uint16_t value = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

uint32_t BitReader::U32()
{
    if (!Take(4)) return 0;
    uint32_t value = 0;
    // Goes from the last byte to the first, so the bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i) value = (value << 8) | data_[position_ + static_cast<size_t>(i)];
    position_ += 4;
    return value;
}

// The low 16 bits are the fraction: 0x00018000 gives 1.5.
double BitReader::Fixed() { return S32() / 65536.0; }

double BitReader::Fixed8() { return S16() / 256.0; }

float BitReader::Float()
{
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Seven bits per byte, lowest group first, with the top bit meaning more follow: AC 02 gives 44 +
// (2 << 7) = 300. At most five bytes are read, and a failed U8 gives 0, which ends the loop.
uint32_t BitReader::EncodedU32()
{
    uint32_t value = 0;
    for (unsigned i = 0; i < 5; ++i) {
        const uint8_t byte = U8();
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    return value;
}

// Bits come highest first, and unused bits of a byte stay in bitBuffer_ for the next call. Running
// out returns 0, not the bits gathered so far.
uint32_t BitReader::UB(unsigned bits)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < bits; ++i) {
        if (bitCount_ == 0) {
            if (position_ >= data_.size()) {
                failed_ = true;
                return 0;
            }
            bitBuffer_ = data_[position_++];
            bitCount_ = 8;
        }
        --bitCount_;
        value = (value << 1) | ((bitBuffer_ >> bitCount_) & 1u);
    }
    return value;
}

int32_t BitReader::SB(unsigned bits)
{
    // Without this, bits - 1 would wrap around and the shift below would be undefined.
    if (bits == 0) return 0;
    const uint32_t raw = UB(bits);
    if (bits >= 32) return static_cast<int32_t>(raw);
    const uint32_t sign = 1u << (bits - 1);
    // Extends the sign: for 5 bits, raw 29 becomes 29 ^ 16 = 13, then 13 - 16 = -3.
    return static_cast<int32_t>((raw ^ sign) - sign);
}

double BitReader::FB(unsigned bits) { return SB(bits) / 65536.0; }

std::string BitReader::String()
{
    Align();
    const auto rest = data_.subspan(position_);
    const auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
    std::string text(rest.begin(), end);
    position_ += text.size();
    // Text with no terminator is still returned, but the reader is marked as failed.
    if (end == rest.end()) failed_ = true;
    else ++position_;
    return text;
}

// The result points into the reader's data, so it must not outlive it. Too few bytes gives an
// empty span, not a shorter one.
std::span<const uint8_t> BitReader::Bytes(size_t count)
{
    if (!Take(count)) return {};
    const auto bytes = data_.subspan(position_, count);
    position_ += count;
    return bytes;
}

std::span<const uint8_t> BitReader::Rest()
{
    Align();
    const auto bytes = data_.subspan(position_);
    position_ = data_.size();
    return bytes;
}

void BitReader::Skip(size_t count)
{
    if (Take(count)) position_ += count;
}

// Unlike Bytes, this hands over what is left when count is too large, and marks both readers as
// failed. The parent moves past the part at once, however much of it the sub-reader uses.
BitReader BitReader::Sub(size_t count)
{
    Align();
    const size_t available = std::min(count, Remaining());
    BitReader sub(data_.subspan(position_, available));
    position_ += available;
    if (available < count) {
        failed_ = true;
        sub.failed_ = true;
    }
    return sub;
}

// The offset counts from the start of data_, so it can go backwards; the very end is allowed. A
// good seek does not clear an earlier failure.
void BitReader::Seek(size_t offset)
{
    Align();
    if (offset > data_.size()) {
        position_ = data_.size();
        failed_ = true;
    } else {
        position_ = offset;
    }
}

Rect BitReader::ReadRect()
{
    Align();
    // One width serves all four values; a width of 0 consumes no further bits and gives zeros.
    const unsigned bits = UB(5);
    Rect rect;
    rect.xMin = SB(bits);
    rect.xMax = SB(bits);
    rect.yMin = SB(bits);
    rect.yMax = SB(bits);
    Align();
    return rect;
}

Matrix BitReader::ReadMatrix()
{
    Align();
    Matrix matrix;
    // A clear flag means the pair is absent, and its fields keep the defaults of Matrix.
    if (UB(1)) {
        const unsigned bits = UB(5);
        matrix.a = FB(bits);
        matrix.d = FB(bits);
    }
    if (UB(1)) {
        const unsigned bits = UB(5);
        matrix.b = FB(bits);
        matrix.c = FB(bits);
    }
    // Translation has no flag of its own, and is read as whole numbers where the other pairs are
    // fractions.
    const unsigned bits = UB(5);
    matrix.tx = SB(bits);
    matrix.ty = SB(bits);
    Align();
    return matrix;
}

ColorTransform BitReader::ReadCxform(bool withAlpha)
{
    Align();
    // The add flag comes first, yet the multipliers are stored before the additions, so the blocks
    // below must keep their order.
    const bool hasAdd = UB(1);
    const bool hasMul = UB(1);
    const unsigned bits = UB(4);
    ColorTransform cx;
    if (hasMul) {
        // A stored 256 stands for a factor of 1.0.
        cx.mulR = SB(bits) / 256.0;
        cx.mulG = SB(bits) / 256.0;
        cx.mulB = SB(bits) / 256.0;
        if (withAlpha) cx.mulA = SB(bits) / 256.0;
    }
    if (hasAdd) {
        cx.addR = SB(bits);
        cx.addG = SB(bits);
        cx.addB = SB(bits);
        if (withAlpha) cx.addA = SB(bits);
    }
    Align();
    return cx;
}

Rgba BitReader::ReadRgb()
{
    Rgba color;
    color.r = U8();
    color.g = U8();
    color.b = U8();
    return color;
}

Rgba BitReader::ReadRgba()
{
    Rgba color = ReadRgb();
    color.a = U8();
    return color;
}

}  // namespace show::swf
