// The show package's stream encoding: complemented 32-bit integers and
// length-prefixed complemented strings, read from an untrusted byte source and
// written into a byte buffer.
//
// Reading is all-or-nothing per element: an element that the source cannot
// supply completely is not stored, the reader is marked failed, and every later
// read fails too. The package loader uses that to keep the fields it read
// completely and stop at the first one that was cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace show {

// The longest string the format holds; longer stored lengths are cut to it.
inline constexpr std::size_t MaxPackageStringLength = 255;

// Where the reader takes its bytes from. Remaining() bounds every length and
// count read from the stream, so nothing is allocated that the source cannot fill.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Copies exactly `count` bytes into `out`; false (nothing consumed) when fewer remain.
    virtual bool Read(void* out, std::size_t count) = 0;
    // Moves past `count` bytes; false when fewer remain.
    virtual bool Skip(std::uint64_t count) = 0;
    virtual std::uint64_t Remaining() const = 0;
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
    bool Read(void* out, std::size_t count) override;
    bool Skip(std::uint64_t count) override;
    std::uint64_t Remaining() const override { return Bytes.size() - Offset; }
    std::size_t Consumed() const { return Offset; }

private:
    std::span<const std::uint8_t> Bytes;
    std::size_t Offset = 0;
};

// Reads a file descriptor from a start offset through a 64 KiB buffer with pread,
// so loading thousands of fields costs a handful of system calls.
class TFileSource final : public TByteSource {
public:
    TFileSource(int fd, std::uint64_t start, std::uint64_t fileSize);
    bool Read(void* out, std::size_t count) override;
    bool Skip(std::uint64_t count) override;
    std::uint64_t Remaining() const override { return FileSize - Position; }
    std::uint64_t Offset() const { return Position; }

private:
    bool Fill();

    int Fd;
    std::uint64_t Position;  // logical read position in the file
    std::uint64_t FileSize;
    std::vector<std::uint8_t> Buffer;
    std::uint64_t BufferStart = 0;  // file offset of Buffer[0]
    std::size_t BufferLength = 0;
};

class TComplementedReader {
public:
    explicit TComplementedReader(TByteSource& source) : Source(source) {}

    // A ComplementedInt: four bytes little-endian holding the complement of the value.
    bool ReadInt(std::uint32_t& value);
    bool ReadInt(std::int32_t& value);
    // A plain 32-bit little-endian value (string lengths, the trailer).
    bool ReadPlain(std::uint32_t& value);
    // A ComplementedString. The text ends at the first byte whose complement is
    // zero and is cut to 255 bytes; all stored bytes are consumed either way.
    bool ReadString(std::string& text);
    bool Skip(std::uint64_t count);

    bool Failed() const { return HasFailed; }
    std::uint64_t Remaining() const { return Source.Remaining(); }

private:
    bool Fail() { HasFailed = true; return false; }

    TByteSource& Source;
    bool HasFailed = false;
};

class TComplementedWriter {
public:
    void WriteInt(std::uint32_t value);
    void WriteInt(std::int32_t value) { WriteInt(static_cast<std::uint32_t>(value)); }
    void WritePlain(std::uint32_t value);
    // Writes the string's bytes, cut to 255 as a reader would cut them; the caller
    // keeps them free of zero characters (a reader ends the text there).
    void WriteString(const std::string& text);  // at most 255 bytes are written

    const std::string& Bytes() const { return Output; }
    std::string TakeBytes() { return std::move(Output); }

private:
    std::string Output;
};

}  // namespace show
