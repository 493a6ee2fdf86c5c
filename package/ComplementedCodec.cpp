// Encoding and decoding of the package stream's elements.
#include "package/ComplementedCodec.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace show {

namespace {
constexpr std::size_t FileBufferSize = 64 * 1024;

// Builds the value with shifts, so the result doesn't depend on the host's byte order or on
// alignment: the bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300.
std::uint32_t FromLittleEndian(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}
}  // namespace

bool TMemorySource::Read(void* out, std::size_t count)
{
    // Compared with what is left rather than as Offset + count, which could wrap for a huge count
    // and pass.
    if (count > Remaining()) return false;
    if (count > 0) std::memcpy(out, Bytes.data() + Offset, count);
    Offset += count;
    return true;
}

bool TMemorySource::Skip(std::uint64_t count)
{
    if (count > Remaining()) return false;
    Offset += static_cast<std::size_t>(count);
    return true;
}

// Clamping the start keeps Position at or below FileSize. Remaining() subtracts the two as
// unsigned values, so a start past the end must give an empty source, not a huge remainder.
TFileSource::TFileSource(int fd, std::uint64_t start, std::uint64_t fileSize)
    : Fd(fd), Position(std::min(start, fileSize)), FileSize(fileSize)
{
}

// Refills the buffer from Position. pread may return less than asked, so it loops until the buffer
// is full or the file ends; a partly filled buffer still counts as success.
bool TFileSource::Fill()
{
    if (Buffer.empty()) Buffer.resize(FileBufferSize);
    BufferStart = Position;
    BufferLength = 0;
    while (BufferLength < Buffer.size()) {
        const ssize_t got = ::pread(Fd, Buffer.data() + BufferLength, Buffer.size() - BufferLength,
                                    static_cast<off_t>(BufferStart + BufferLength));
        if (got < 0) return false;
        if (got == 0) break;
        BufferLength += static_cast<std::size_t>(got);
    }
    return BufferLength > 0;
}

bool TFileSource::Read(void* out, std::size_t count)
{
    if (count > Remaining()) return false;
    auto* target = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        // Skip moves only Position, so the buffered window may no longer cover it. BufferLength
        // starts at 0, which makes the first read fill the buffer.
        const bool inBuffer = Position >= BufferStart && Position < BufferStart + BufferLength;
        if (!inBuffer && !Fill()) return false;  // the file shrank under us or a read error
        const std::size_t at = static_cast<std::size_t>(Position - BufferStart);
        // A read may straddle two windows: with 65536 bytes buffered from 0, ten bytes at 65530
        // take 6 here and the other 4 after the next Fill.
        const std::size_t take = std::min(count - done, BufferLength - at);
        std::memcpy(target + done, Buffer.data() + at, take);
        done += take;
        Position += take;
    }
    return true;
}

bool TFileSource::Skip(std::uint64_t count)
{
    if (count > Remaining()) return false;
    Position += count;
    return true;
}

bool TComplementedReader::ReadPlain(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    // HasFailed is tested first, so a failed reader no longer moves the source.
    if (HasFailed || !Source.Read(bytes, 4)) return Fail();
    value = FromLittleEndian(bytes);
    return true;
}

bool TComplementedReader::ReadInt(std::uint32_t& value)
{
    std::uint32_t stored;
    if (!ReadPlain(stored)) return false;
    // The stored bytes FE FF FF FF are 0xFFFFFFFE, whose complement is 1.
    value = ~stored;
    return true;
}

bool TComplementedReader::ReadInt(std::int32_t& value)
{
    std::uint32_t unsignedValue;
    if (!ReadInt(unsignedValue)) return false;
    value = static_cast<std::int32_t>(unsignedValue);
    return true;
}

bool TComplementedReader::ReadString(std::string& text)
{
    std::uint32_t length;
    if (!ReadPlain(length)) return false;
    // Checked before the cut to 255, because the whole stored length has to be present. A length
    // of 300 keeps 255 bytes and skips 45, leaving the source at the next element.
    if (length > Source.Remaining()) return Fail();
    const std::size_t kept = std::min<std::size_t>(length, MaxPackageStringLength);
    std::string decoded(kept, '\0');
    if (!Source.Read(decoded.data(), kept) || !Source.Skip(length - kept)) return Fail();
    for (char& c : decoded) c = static_cast<char>(~static_cast<unsigned char>(c));
    // Without a zero byte find returns npos, the largest size, and min then keeps the full text.
    decoded.resize(std::min(decoded.size(), decoded.find('\0')));
    text = std::move(decoded);
    return true;
}

bool TComplementedReader::Skip(std::uint64_t count)
{
    if (HasFailed || !Source.Skip(count)) return Fail();
    return true;
}

void TComplementedWriter::WritePlain(std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    Output.append(bytes, 4);
}

void TComplementedWriter::WriteInt(std::uint32_t value) { WritePlain(~value); }

void TComplementedWriter::WriteString(const std::string& text)
{
    // The prefix must equal the number of bytes that follow, so both use the cut length: a text of
    // 300 bytes writes 255 and then 255 bytes.
    const std::size_t length = std::min(text.size(), MaxPackageStringLength);
    WritePlain(static_cast<std::uint32_t>(length));
    for (const char c : std::string_view(text).substr(0, length)) Output.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
}

}  // namespace show
