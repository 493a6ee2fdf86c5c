// Signature, version and length of a SWF file, and its body inflated with
// zlib or LZMA within the limits the caller sets.
#include "swf/Container.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace show::swf {
namespace {

constexpr size_t FileHeaderBytes = 8;
constexpr size_t InflateChunk = 64 * 1024;
constexpr size_t MinLzmaDictionary = 1 << 20;
constexpr size_t MaxLzmaDictionaryPerByte = 1024;

uint32_t LittleEndian32(std::span<const uint8_t> bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

struct SignatureKind {
    char first;
    Compression compression;
};
constexpr std::array<SignatureKind, 3> Signatures{{
    {'F', Compression::None}, {'C', Compression::Zlib}, {'Z', Compression::Lzma}}};

}  // namespace

std::vector<uint8_t> InflateZlib(std::span<const uint8_t> compressed, size_t maxBytes, bool* complete)
{
    std::vector<uint8_t> out;
    if (complete) *complete = false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return out;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    int status = Z_OK;
    while (out.size() < maxBytes) {
        const size_t before = out.size();
        const size_t grow = std::min(InflateChunk, maxBytes - before);
        out.resize(before + grow);
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(grow);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (grow - stream.avail_out));
        if (status != Z_OK) break;
        if (out.size() == before && stream.avail_in == 0) break;
    }
    if (complete) *complete = status == Z_STREAM_END || out.size() >= maxBytes;
    inflateEnd(&stream);
    return out;
}

std::vector<uint8_t> InflateLzma(std::span<const uint8_t> properties, std::span<const uint8_t> compressed,
                                 size_t maxBytes, bool* complete)
{
    std::vector<uint8_t> out;
    if (complete) *complete = false;
    if (properties.size() < 5) return out;
    // The alone format's header: the properties, then an unknown size. The
    // decoder allocates the whole dictionary at once, so the size the file
    // asks for is held to the output it may reach back into and to what the
    // compressed data can plausibly expand to: a tiny file cannot make it
    // allocate hundreds of megabytes.
    std::array<uint8_t, 13> header{};
    std::copy_n(properties.begin(), 5, header.begin());
    const uint32_t asked = LittleEndian32(properties.subspan(1, 4));
    const size_t plausible = std::max<size_t>(MinLzmaDictionary, compressed.size() * MaxLzmaDictionaryPerByte);
    const size_t needed = std::clamp<size_t>(std::min(maxBytes, plausible), 4096, UINT32_MAX);
    const uint32_t dictionary = std::clamp(asked, uint32_t{4096}, static_cast<uint32_t>(needed));
    for (int i = 0; i < 4; ++i) header[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(dictionary >> (8 * i));
    std::fill(header.begin() + 5, header.end(), uint8_t{0xFF});

    std::vector<uint8_t> input(header.size() + compressed.size());
    std::copy(header.begin(), header.end(), input.begin());
    std::copy(compressed.begin(), compressed.end(), input.begin() + static_cast<ptrdiff_t>(header.size()));
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) return out;
    stream.next_in = input.data();
    stream.avail_in = input.size();
    lzma_ret status = LZMA_OK;
    while (out.size() < maxBytes) {
        const size_t before = out.size();
        const size_t grow = std::min(InflateChunk, maxBytes - before);
        out.resize(before + grow);
        stream.next_out = out.data() + before;
        stream.avail_out = grow;
        status = lzma_code(&stream, stream.avail_in ? LZMA_RUN : LZMA_FINISH);
        out.resize(before + (grow - stream.avail_out));
        if (status != LZMA_OK) break;
        if (out.size() == before && stream.avail_in == 0) break;
    }
    if (complete) *complete = status == LZMA_STREAM_END || out.size() >= maxBytes;
    lzma_end(&stream);
    return out;
}

ContainerResult OpenContainer(std::span<const uint8_t> bytes, uint32_t maxUncompressedBytes)
{
    if (bytes.empty()) return {std::nullopt, "empty file"};
    if (bytes.size() < FileHeaderBytes || bytes[1] != 'W' || bytes[2] != 'S') return {std::nullopt, "not a SWF file"};
    const auto kind = std::find_if(Signatures.begin(), Signatures.end(),
                                   [&](const SignatureKind& k) { return k.first == static_cast<char>(bytes[0]); });
    if (kind == Signatures.end()) return {std::nullopt, "not a SWF file"};

    ContainerBody container;
    container.compression = kind->compression;
    container.version = bytes[3];
    container.fileLength = LittleEndian32(bytes.subspan(4, 4));
    // The body is bounded by the length the header claims (when it claims a
    // sensible one) and by the caller's limit.
    size_t limit = maxUncompressedBytes > FileHeaderBytes ? maxUncompressedBytes - FileHeaderBytes : 0;
    if (container.fileLength > FileHeaderBytes) limit = std::min<size_t>(limit, container.fileLength - FileHeaderBytes);

    const auto payload = bytes.subspan(FileHeaderBytes);
    bool complete = true;
    switch (container.compression) {
    case Compression::None:
        container.body.assign(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(std::min(limit, payload.size())));
        complete = container.fileLength <= FileHeaderBytes || payload.size() >= limit;
        break;
    case Compression::Zlib:
        container.body = InflateZlib(payload, limit, &complete);
        break;
    case Compression::Lzma: {
        // 4 bytes of compressed length, 5 of properties, then the raw data.
        if (payload.size() < 9) {
            complete = false;
            break;
        }
        container.body = InflateLzma(payload.subspan(4, 5), payload.subspan(9), limit, &complete);
        break;
    }
    }
    container.cutShort = !complete;
    return {std::move(container), {}};
}

}  // namespace show::swf
