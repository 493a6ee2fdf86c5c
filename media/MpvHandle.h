// One mpv handle and everything tied to its life: created with the options
// every player handle gets, initialised, its events drained on the thread that
// owns it (mpv's wake-ups only post a queued call, and none arrives once the
// handle is gone), its stream protocol for embedded media, and its
// termination, which runs in the background so that nobody waits for it.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/MpvApi.h"

namespace show {

class TMediaStreams;
struct TMediaSource;

using TMpvOptions = std::vector<std::pair<std::string, std::string>>;

// What a handle plays: pictures of a video go to a render surface; music has
// none; a frame reader (media/MovieFrame.h) shows and sounds nothing.
enum class TMpvPurpose { Video, Music, FrameReader };

// How many threads decode a video on a machine with `cores` processors: as
// many as there are cores, at least two and at most eight. The engine's own
// choice (a thread more than the cores, up to sixteen) buys little speed on a
// busy machine, and each thread holds frames of its own: at 1080p some 8 MB.
int VideoDecoderThreads(unsigned cores);

// The options of every handle, then those of its purpose, for a machine with
// `cores` processors.
TMpvOptions MpvOptionsFor(TMpvPurpose purpose, unsigned cores);

class TMpvHandle : public QObject {
public:
    using TEventSink = std::function<void(const mpv_event& event)>;

    // Creates and initialises the handle; IsValid() says whether that worked.
    // `extra` options come last (tests use them to play without timing).
    TMpvHandle(const TMpvApi& api, TMpvPurpose purpose, TEventSink sink, const TMpvOptions& extra = {});
    ~TMpvHandle() override;
    TMpvHandle(const TMpvHandle&) = delete;
    TMpvHandle& operator=(const TMpvHandle&) = delete;

    bool IsValid() const { return Handle != nullptr; }
    const TMpvApi& Api() const { return Functions; }
    mpv_handle* Raw() const { return Handle; }

    // An asynchronous command (loadfile, stop, set, ...): never waits for the engine.
    void Command(const std::vector<std::string>& arguments, std::uint64_t replyId = 0);
    // An asynchronous property read; the answer is a MPV_EVENT_GET_PROPERTY_REPLY with `replyId`.
    void ReadProperty(const char* name, mpv_format format, std::uint64_t replyId);
    // The URL that plays an embedded range of the show file, until it is forgotten.
    std::string StreamUrl(const TMediaSource& source);
    void ForgetStreamUrl(const std::string& url);
    // How many embedded ranges are registered.
    std::size_t StreamUrlCount() const;

private:
    void DrainEvents();

    TMpvApi Functions;
    mpv_handle* Handle = nullptr;
    TEventSink Sink;
    std::shared_ptr<TMediaStreams> Streams;  // outlives the handle: its streams may still be open while it ends
};

}  // namespace show
