#include "media/MpvHandle.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <string>
#include <thread>

#include "media/MediaStream.h"
#include "media/MpvTeardown.h"

namespace show {

namespace {
// Every handle: no configuration, scripts, on-screen controls or key bindings
// of the user's own mpv; rendering only through our surface; sound through
// whatever device there is, or none (a machine without sound still plays with
// the clock running); network streams that never answer give up.
const TMpvOptions CommonOptions = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},  // mpv's built-in scripts: each is a Lua state and a thread per handle
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"keep-open", "no"},
    {"idle", "yes"},
    {"vo", "libmpv"},
    {"ao", "pulse,alsa,null"},
    {"audio-client-name", "showplayer"},
    {"network-timeout", "10"},
    {"terminal", "no"},
    {"msg-level", "all=no"},
};

const TMpvOptions MusicOptions = {
    // A song ends when it has been heard to its end: with gapless audio the
    // engine reports the end while the device still holds its last half second.
    {"gapless-audio", "no"},
    {"vid", "no"},
    {"audio-display", "no"},
    {"force-window", "no"},
};

// No output of any kind; paused where the frame is wanted, staying on the
// last frame when the movie is shorter; decoding one frame needs few threads.
const TMpvOptions FrameReaderOptions = {
    {"vo", "null"},      {"ao", "null"},      {"sid", "no"},     {"pause", "yes"},
    {"keep-open", "yes"}, {"hr-seek", "yes"}, {"vd-lavc-threads", "2"},
};
}  // namespace

int VideoDecoderThreads(unsigned cores) { return static_cast<int>(std::clamp(cores, 2u, 8u)); }

TMpvOptions MpvOptionsFor(TMpvPurpose purpose, unsigned cores)
{
    TMpvOptions options = CommonOptions;
    if (purpose == TMpvPurpose::Music) options.insert(options.end(), MusicOptions.begin(), MusicOptions.end());
    if (purpose == TMpvPurpose::FrameReader)
        options.insert(options.end(), FrameReaderOptions.begin(), FrameReaderOptions.end());
    if (purpose == TMpvPurpose::Video) options.emplace_back("vd-lavc-threads", std::to_string(VideoDecoderThreads(cores)));
    return options;
}

TMpvHandle::TMpvHandle(const TMpvApi& api, TMpvPurpose purpose, TEventSink sink, const TMpvOptions& extra)
    : Functions(api), Sink(std::move(sink)), Streams(std::make_shared<TMediaStreams>())
{
    mpv_handle* handle = Functions.Create();
    if (handle == nullptr) return;
    TMpvOptions options = MpvOptionsFor(purpose, std::thread::hardware_concurrency());
    options.insert(options.end(), extra.begin(), extra.end());
    bool ok = true;
    for (const auto& [name, value] : options) ok = Functions.SetOptionString(handle, name.c_str(), value.c_str()) >= 0 && ok;
    if (!ok || Functions.Initialize(handle) < 0 || !Streams->Install(Functions, handle)) {
        Functions.TerminateDestroy(handle);
        return;
    }
    Handle = handle;
    // mpv calls this on its own threads: it only posts the draining to this
    // object's thread, and Qt drops the post if the object is gone by then.
    Functions.SetWakeupCallback(
        Handle,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<TMpvHandle*>(self), [self] { static_cast<TMpvHandle*>(self)->DrainEvents(); },
                                      Qt::QueuedConnection);
        },
        this);
}

TMpvHandle::~TMpvHandle()
{
    if (Handle == nullptr) return;
    Functions.SetWakeupCallback(Handle, nullptr, nullptr);  // no wake-up reaches this object any more
    const auto terminate = Functions.TerminateDestroy;
    mpv_handle* handle = Handle;
    std::shared_ptr<TMediaStreams> streams = Streams;
    TearDownInBackground([terminate, handle, streams] { terminate(handle); });
}

void TMpvHandle::Command(const std::vector<std::string>& arguments, std::uint64_t replyId)
{
    if (Handle == nullptr) return;
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    Functions.CommandAsync(Handle, replyId, argv.data());
}

void TMpvHandle::ReadProperty(const char* name, mpv_format format, std::uint64_t replyId)
{
    if (Handle != nullptr) Functions.GetPropertyAsync(Handle, replyId, name, format);
}

std::string TMpvHandle::StreamUrl(const TMediaSource& source) { return Streams->UrlFor(source); }

void TMpvHandle::ForgetStreamUrl(const std::string& url) { Streams->Forget(url); }

std::size_t TMpvHandle::StreamUrlCount() const { return Streams->Count(); }

void TMpvHandle::DrainEvents()
{
    const QPointer<TMpvHandle> alive(this);
    while (alive && Handle != nullptr) {
        const mpv_event* event = Functions.WaitEvent(Handle, 0);
        if (event == nullptr || event->event_id == MPV_EVENT_NONE) break;
        if (Sink) Sink(*event);  // the sink may end this handle's owner
    }
}

}  // namespace show
