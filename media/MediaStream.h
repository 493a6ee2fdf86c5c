// Embedded media played straight from the show file: a read-only stream
// protocol of the media engine ("showmedia://N") whose streams read one byte
// range of the container, so nothing is copied out and a large video starts
// as fast as a small one. Only ranges the player registered can be opened;
// a URL from anywhere else names nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "media/MpvApi.h"
#include "package/MediaSource.h"

namespace show {

inline constexpr const char* MediaStreamProtocol = "showmedia";

class TMediaStreams {
public:
    // Registers the protocol on `handle`; false when the engine refuses it.
    bool Install(const TMpvApi& api, mpv_handle* handle);
    // The URL that opens `source` (an embedded range) through the protocol.
    std::string UrlFor(const TMediaSource& source);
    // `url` opens nothing any more; a URL not of the protocol is ignored.
    void Forget(const std::string& url);
    // How many ranges are registered.
    std::size_t Count();

private:
    static int Open(void* streams, char* uri, mpv_stream_cb_info* info);

    std::mutex Mutex;  // sources are looked up on the engine's threads
    std::map<std::uint64_t, TMediaSource> Sources;
    std::uint64_t NextId = 1;
};

}  // namespace show
