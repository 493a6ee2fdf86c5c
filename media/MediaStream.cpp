#include "media/MediaStream.h"

#include <cstring>
#include <span>

namespace show {

namespace {
// One open stream: a reader of the range and where the engine reads next.
struct TOpenStream {
    explicit TOpenStream(const TMediaSource& source) : Reader(source) {}
    TMediaReader Reader;
    std::uint64_t Position = 0;
};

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
    if (offset < 0 || static_cast<std::uint64_t>(offset) > stream->Reader.Size()) return MPV_ERROR_GENERIC;
    stream->Position = static_cast<std::uint64_t>(offset);
    return offset;
}

std::int64_t Size(void* cookie) { return static_cast<std::int64_t>(static_cast<TOpenStream*>(cookie)->Reader.Size()); }

void Close(void* cookie) { delete static_cast<TOpenStream*>(cookie); }
}  // namespace

bool TMediaStreams::Install(const TMpvApi& api, mpv_handle* handle)
{
    return api.StreamCbAddRo(handle, MediaStreamProtocol, this, &TMediaStreams::Open) >= 0;
}

std::string TMediaStreams::UrlFor(const TMediaSource& source)
{
    const std::lock_guard lock(Mutex);
    const std::uint64_t id = NextId++;
    Sources.emplace(id, source);
    return std::string(MediaStreamProtocol) + "://" + std::to_string(id);
}

void TMediaStreams::Forget(const std::string& url)
{
    const std::string prefix = std::string(MediaStreamProtocol) + "://";
    if (url.compare(0, prefix.size(), prefix) != 0) return;
    char* end = nullptr;
    const auto id = std::strtoull(url.c_str() + prefix.size(), &end, 10);
    if (end == nullptr || *end != '\0') return;
    const std::lock_guard lock(Mutex);
    Sources.erase(id);
}

std::size_t TMediaStreams::Count()
{
    const std::lock_guard lock(Mutex);
    return Sources.size();
}

int TMediaStreams::Open(void* streams, char* uri, mpv_stream_cb_info* info)
{
    auto* self = static_cast<TMediaStreams*>(streams);
    const std::string prefix = std::string(MediaStreamProtocol) + "://";
    if (std::strncmp(uri, prefix.c_str(), prefix.size()) != 0) return MPV_ERROR_LOADING_FAILED;
    TMediaSource source;
    {
        const std::lock_guard lock(self->Mutex);
        char* end = nullptr;
        const auto id = std::strtoull(uri + prefix.size(), &end, 10);
        const auto found = self->Sources.find(id);
        if (end == nullptr || *end != '\0' || found == self->Sources.end()) return MPV_ERROR_LOADING_FAILED;
        source = found->second;
    }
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
