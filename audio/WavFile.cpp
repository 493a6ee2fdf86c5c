/*
 * Writes 16-bit PCM audio behind a fixed 44-byte header, placing each write by explicit offset, so
 * the file position is never used. The constructor lays down the header with sizes for no audio;
 * each Append then puts frames after the bytes counted in DataBytes, advances that count and
 * rewrites the two size fields. When the file can't be opened or the header can't be written, Fd
 * stays or becomes -1 and Append does nothing.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "audio/AudioFormat.h"

namespace show {

namespace {
constexpr std::uint32_t HeaderBytes = 44;
// Keeps the length of the whole file within 32 bits, so neither the size fields nor the offset
// HeaderBytes + DataBytes can wrap.
constexpr std::uint32_t MaxDataBytes = 0xFFFFFFFFU - HeaderBytes;

// Lowest byte first: 16 in four bytes becomes 16, 0, 0, 0.
void PutLe(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// pwrite may take only part of the data, so the rest is tried again from where it stopped. False
// can therefore leave some bytes written.
bool WriteAllAt(int fd, const void* data, std::size_t size, off_t at)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, at);
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}
}  // namespace

TWavFile::TWavFile(const std::string& path)
{
    Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) return;
    std::array<std::uint8_t, HeaderBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    PutLe(&header[16], 16, 4);                                    // format chunk size
    PutLe(&header[20], 1, 2);                                     // PCM
    PutLe(&header[22], AudioChannels, 2);
    PutLe(&header[24], AudioRate, 4);
    PutLe(&header[28], AudioRate * AudioBytesPerFrame, 4);        // bytes a second
    PutLe(&header[32], AudioBytesPerFrame, 2);                    // block align
    PutLe(&header[34], 16, 2);                                    // bits a sample
    std::memcpy(&header[36], "data", 4);
    if (!WriteAllAt(Fd, header.data(), header.size(), 0)) {
        ::close(Fd);
        Fd = -1;
        return;
    }
    WriteSizes();
}

TWavFile::~TWavFile()
{
    if (Fd >= 0) ::close(Fd);
}

void TWavFile::Append(std::span<const std::int16_t> frames)
{
    if (Fd < 0) return;
    std::uint32_t bytes = static_cast<std::uint32_t>(std::min<std::size_t>(frames.size_bytes(), MaxDataBytes - DataBytes));
    // The limit is an odd number of bytes, so clamping to it can cut a frame in half; the partial
    // frame is dropped.
    bytes -= bytes % AudioBytesPerFrame;
    if (bytes == 0) return;
    // The output's format is little-endian, as is every machine this runs on.
    if (!WriteAllAt(Fd, frames.data(), bytes, HeaderBytes + DataBytes)) return;
    // Counted only after a complete write: a failed one leaves the sizes as they were, and the
    // next Append starts at the same offset.
    DataBytes += bytes;
    WriteSizes();
}

void TWavFile::WriteSizes()
{
    std::array<std::uint8_t, 4> riff{}, data{};
    // The RIFF size leaves out its own first 8 bytes: 400 bytes of audio give 436 here and 400 in
    // the data field.
    PutLe(riff.data(), HeaderBytes - 8 + DataBytes, 4);
    PutLe(data.data(), DataBytes, 4);
    (void)(WriteAllAt(Fd, riff.data(), 4, 4) && WriteAllAt(Fd, data.data(), 4, 40));
}

}  // namespace show
