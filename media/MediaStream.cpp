/*
 * Serves byte ranges of media to the engine through libmpv's stream callbacks. UrlFor stores a
 * source under a fresh number and returns a URL holding it; when the engine opens that URL, Open
 * looks the number up and creates a TOpenStream, which the read, seek, size and close callbacks
 * receive as their cookie. The mutex guards the table alone, as each open stream has its own
 * reader and position.
 */
#include "media/MediaStream.h"

#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

namespace show {

namespace {
// One open stream: a reader of the range and where the engine reads next.
struct TOpenStream {
    explicit TOpenStream(const TMediaSource& source) : Reader(source) {}
    TMediaReader Reader;
    std::uint64_t Position = 0;
};

// Follows the engine's convention: a positive count is data, 0 the end and a negative value an
// error. Only a positive count moves the position.
std::int64_t Read(void* cookie, char* buffer, std::uint64_t count)
{
    auto* stream = static_cast<TOpenStream*>(cookie);
    const std::int64_t got = stream->Reader.ReadAt(stream->Position, std::span<char>(buffer, static_cast<std::size_t>(count)));
    if (got > 0) stream->Position += static_cast<std::uint64_t>(got);
    return got;
}

std::int64_t Seek(void* cookie, std::int64_t offset)
{
    auto* stream = static_cast<TOpenStream*>(cookie);
    // The end itself is a valid position: with 100 bytes, 100 is accepted and 101 refused.
    if (offset < 0 || static_cast<std::uint64_t>(offset) > stream->Reader.Size()) return MPV_ERROR_GENERIC;
    stream->Position = static_cast<std::uint64_t>(offset);
    return offset;
}

std::int64_t Size(void* cookie) { return static_cast<std::int64_t>(static_cast<TOpenStream*>(cookie)->Reader.Size()); }

// Frees what Open allocated; the engine calls it once, when it is done with the stream.
void Close(void* cookie) { delete static_cast<TOpenStream*>(cookie); }

std::string UrlPrefix() { return std::string(MediaStreamProtocol) + "://"; }

// The registration number a URL of the protocol names; nothing for any other text.
std::optional<std::uint64_t> StreamIdOf(std::string_view url)
{
    const std::string prefix = UrlPrefix();
    if (!url.starts_with(prefix)) return std::nullopt;
    const std::string digits(url.substr(prefix.size()));
    char* end = nullptr;
    const auto id = std::strtoull(digits.c_str(), &end, 10);
    if (digits.empty() || end == nullptr || *end != '\0') return std::nullopt;
    return id;
}
}  // namespace

// The engine keeps `this` as the callback's user data, so this object must outlive the handle.
bool TMediaStreams::Install(const TMpvApi& api, mpv_handle* handle)
{
    return api.StreamCbAddRo(handle, MediaStreamProtocol, this, &TMediaStreams::Open) >= 0;
}

std::string TMediaStreams::UrlFor(const TMediaSource& source)
{
    const std::lock_guard lock(Mutex);
    // Numbers are not reused, so a forgotten URL cannot come to mean a later source; the same
    // source registered twice gets two URLs.
    const std::uint64_t id = NextId++;
    Sources.emplace(id, source);
    return UrlPrefix() + std::to_string(id);
}

// Stops later opens only. A stream already open does not use the table and reads on until the
// engine closes it.
void TMediaStreams::Forget(const std::string& url)
{
    const std::optional<std::uint64_t> id = StreamIdOf(url);
    if (!id) return;
    const std::lock_guard lock(Mutex);
    Sources.erase(*id);
}

std::size_t TMediaStreams::Count()
{
    const std::lock_guard lock(Mutex);
    return Sources.size();
}

int TMediaStreams::Open(void* streams, char* uri, mpv_stream_cb_info* info)
{
    auto* self = static_cast<TMediaStreams*>(streams);
    const std::optional<std::uint64_t> id = StreamIdOf(uri);
    if (!id) return MPV_ERROR_LOADING_FAILED;
    TMediaSource source;
    {
        const std::lock_guard lock(self->Mutex);
        const auto found = self->Sources.find(*id);
        if (found == self->Sources.end()) return MPV_ERROR_LOADING_FAILED;
        // Copied out so that the lock is free before the file is opened, and so that Forget may
        // erase the entry meanwhile.
        source = found->second;
    }
    // The caller is C code, which an exception must not pass through; it becomes an error code
    // here.
    try {
        info->cookie = new TOpenStream(source);
    } catch (const std::exception&) {
        return MPV_ERROR_LOADING_FAILED;  // the range is not inside the show file, or it cannot be opened
    }
    info->read_fn = &Read;
    info->seek_fn = &Seek;
    info->size_fn = &Size;
    info->close_fn = &Close;
    return 0;
}

}  // namespace show
