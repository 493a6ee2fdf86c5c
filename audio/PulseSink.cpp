/*
 * Plays sound through a PulseAudio server, with libpulse loaded at run time. OpenPulseSink
 * resolves the function table and connects a context and then a playback stream; a failure on the
 * way gives null. After that nothing runs in the background: the main loop advances only while
 * WaitForRoom iterates it, on the caller's thread. Wake alone is meant for other threads, through
 * an atomic flag and the loop's own wakeup call.
 */
#include "audio/PulseSink.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <atomic>
#include <chrono>

#include "audio/AudioFormat.h"
#include "platform/RuntimeLibrary.h"

namespace show {

namespace {

constexpr const char* PulseLibrary = "libpulse.so.0";
// Covers the whole of Connect, context and stream together, not each of them.
constexpr auto ConnectLimit = std::chrono::seconds(3);
// What the server keeps queued: small enough that a stop or a mute is heard
// at once, large enough that a busy machine does not starve it.
constexpr std::size_t TargetLatencyFrames = AudioFramesIn(100);
// Serves twice: as the least the server is told to ask for at a time, and as the least room that
// WaitForRoom reports.
constexpr std::size_t WriteStepFrames = AudioFramesIn(20);

// The libpulse functions the sink uses, resolved from the library at run time.
struct TPulseApi {
    decltype(&::pa_mainloop_new) MainloopNew = nullptr;
    decltype(&::pa_mainloop_free) MainloopFree = nullptr;
    decltype(&::pa_mainloop_get_api) MainloopGetApi = nullptr;
    decltype(&::pa_mainloop_prepare) MainloopPrepare = nullptr;
    decltype(&::pa_mainloop_poll) MainloopPoll = nullptr;
    decltype(&::pa_mainloop_dispatch) MainloopDispatch = nullptr;
    decltype(&::pa_mainloop_wakeup) MainloopWakeup = nullptr;
    decltype(&::pa_context_new) ContextNew = nullptr;
    decltype(&::pa_context_connect) ContextConnect = nullptr;
    decltype(&::pa_context_get_state) ContextGetState = nullptr;
    decltype(&::pa_context_disconnect) ContextDisconnect = nullptr;
    decltype(&::pa_context_unref) ContextUnref = nullptr;
    decltype(&::pa_stream_new) StreamNew = nullptr;
    decltype(&::pa_stream_connect_playback) StreamConnectPlayback = nullptr;
    decltype(&::pa_stream_get_state) StreamGetState = nullptr;
    decltype(&::pa_stream_writable_size) StreamWritableSize = nullptr;
    decltype(&::pa_stream_write) StreamWrite = nullptr;
    decltype(&::pa_stream_disconnect) StreamDisconnect = nullptr;
    decltype(&::pa_stream_unref) StreamUnref = nullptr;
};

// Loads the library (once for the process: it is never unloaded, and a second
// load only finds it again) and resolves the table.
bool LoadPulseApi(TPulseApi& api)
{
    const TLibrarySymbol symbols[] = {
        {"pa_mainloop_new", reinterpret_cast<void**>(&api.MainloopNew)},
        {"pa_mainloop_free", reinterpret_cast<void**>(&api.MainloopFree)},
        {"pa_mainloop_get_api", reinterpret_cast<void**>(&api.MainloopGetApi)},
        {"pa_mainloop_prepare", reinterpret_cast<void**>(&api.MainloopPrepare)},
        {"pa_mainloop_poll", reinterpret_cast<void**>(&api.MainloopPoll)},
        {"pa_mainloop_dispatch", reinterpret_cast<void**>(&api.MainloopDispatch)},
        {"pa_mainloop_wakeup", reinterpret_cast<void**>(&api.MainloopWakeup)},
        {"pa_context_new", reinterpret_cast<void**>(&api.ContextNew)},
        {"pa_context_connect", reinterpret_cast<void**>(&api.ContextConnect)},
        {"pa_context_get_state", reinterpret_cast<void**>(&api.ContextGetState)},
        {"pa_context_disconnect", reinterpret_cast<void**>(&api.ContextDisconnect)},
        {"pa_context_unref", reinterpret_cast<void**>(&api.ContextUnref)},
        {"pa_stream_new", reinterpret_cast<void**>(&api.StreamNew)},
        {"pa_stream_connect_playback", reinterpret_cast<void**>(&api.StreamConnectPlayback)},
        {"pa_stream_get_state", reinterpret_cast<void**>(&api.StreamGetState)},
        {"pa_stream_writable_size", reinterpret_cast<void**>(&api.StreamWritableSize)},
        {"pa_stream_write", reinterpret_cast<void**>(&api.StreamWrite)},
        {"pa_stream_disconnect", reinterpret_cast<void**>(&api.StreamDisconnect)},
        {"pa_stream_unref", reinterpret_cast<void**>(&api.StreamUnref)},
    };
    std::string error;  // no sound server's library: the output keeps time on the clock
    return LoadLibrarySymbols(PulseLibrary, symbols, error);
}

class TPulseSink : public TAudioSink {
public:
    // Copies the table, because the one in OpenPulseSink is gone once that function returns.
    explicit TPulseSink(const TPulseApi& api) : Api(api) {}
    ~TPulseSink() override;

    bool Connect(const std::string& application);
    std::size_t WaitForRoom() override;
    void Write(std::span<const std::int16_t> frames) override;
    bool Broken() const override { return IsBroken; }
    void Wake() override;

private:
    // Runs the main loop once, waiting at most `timeout` for something to
    // happen; false when the loop itself fails.
    bool Iterate(std::chrono::milliseconds timeout);
    bool Ready();
    TPulseApi Api;
    pa_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    pa_stream* Stream = nullptr;
    std::atomic<bool> WakeRequested{false};
    // Never cleared once set: a sink that has lost its server does not recover, and a new one has
    // to be opened.
    bool IsBroken = false;
};

// Takes things down in the reverse order of Connect, since the stream uses the context and the
// context uses the loop. The null tests let it clean up after a Connect that stopped half way.
TPulseSink::~TPulseSink()
{
    if (Stream != nullptr) {
        Api.StreamDisconnect(Stream);
        Api.StreamUnref(Stream);
    }
    if (Context != nullptr) {
        Api.ContextDisconnect(Context);
        Api.ContextUnref(Context);
    }
    if (Loop != nullptr) Api.MainloopFree(Loop);
}

bool TPulseSink::Iterate(std::chrono::milliseconds timeout)
{
    // The library counts this timeout in microseconds, so 50 ms is passed as 50000. The three
    // steps must run in this order, and the first that fails skips the rest.
    return Api.MainloopPrepare(Loop, static_cast<int>(timeout.count() * 1000)) >= 0 && Api.MainloopPoll(Loop) >= 0 &&
           Api.MainloopDispatch(Loop) >= 0;
}

bool TPulseSink::Connect(const std::string& application)
{
    Loop = Api.MainloopNew();
    if (Loop == nullptr) return false;
    Context = Api.ContextNew(Api.MainloopGetApi(Loop), application.c_str());
    // No autospawn: a screen saver never starts a sound server of its own.
    if (Context == nullptr || Api.ContextConnect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + ConnectLimit;
    // The connection proceeds only while the loop is iterated. The short timeout brings control
    // back to check the deadline even when the server says nothing.
    for (;;) {
        const pa_context_state_t state = Api.ContextGetState(Context);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state) || std::chrono::steady_clock::now() > deadline ||
            !Iterate(std::chrono::milliseconds(50)))
            return false;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, AudioRate, AudioChannels};
    Stream = Api.StreamNew(Context, "Show sound", &spec, nullptr);
    if (Stream == nullptr) return false;
    pa_buffer_attr buffer{};
    // The value -1 leaves a setting to the server. Only the target length and the request size are
    // chosen here, both in bytes, not frames.
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(TargetLatencyFrames * AudioBytesPerFrame);
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(WriteStepFrames * AudioBytesPerFrame);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    // With PA_STREAM_ADJUST_LATENCY the target length stands for the whole delay up to the
    // speaker, so the server may shorten the device's own buffer to meet it.
    if (Api.StreamConnectPlayback(Stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        return false;
    // Waits as for the context, against the same deadline: if the context took 2 s, about 1 s is
    // left for the stream.
    for (;;) {
        const pa_stream_state_t state = Api.StreamGetState(Stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state) || std::chrono::steady_clock::now() > deadline ||
            !Iterate(std::chrono::milliseconds(50)))
            return false;
    }
}

bool TPulseSink::Ready()
{
    // Both are checked, since either the connection or the stream alone can fail.
    return Api.ContextGetState(Context) == PA_CONTEXT_READY && Api.StreamGetState(Stream) == PA_STREAM_READY;
}

std::size_t TPulseSink::WaitForRoom()
{
    for (;;) {
        // Reads and clears the flag in one step, so a Wake that came before this call still ends
        // it, and ends only one wait.
        if (WakeRequested.exchange(false)) return 0;
        if (!Ready()) {
            IsBroken = true;
            return 0;
        }
        const std::size_t bytes = Api.StreamWritableSize(Stream);
        // The library reports an error as the largest size, which would otherwise pass for a great
        // deal of room.
        if (bytes == static_cast<std::size_t>(-1)) {
            IsBroken = true;
            return 0;
        }
        // Smaller room is not reported, which spares the caller many tiny writes. The division
        // rounds down to whole frames.
        if (bytes >= WriteStepFrames * AudioBytesPerFrame) return bytes / AudioBytesPerFrame;
        // The server asks for more when it has played some; Wake ends the wait early.
        if (!Iterate(std::chrono::milliseconds(100))) {
            IsBroken = true;
            return 0;
        }
    }
}

void TPulseSink::Write(std::span<const std::int16_t> frames)
{
    // Without a free callback the library copies the samples, so the caller may reuse its buffer
    // at once. A failure shows only through Broken.
    if (Api.StreamWrite(Stream, frames.data(), frames.size_bytes(), nullptr, 0, PA_SEEK_RELATIVE) < 0) IsBroken = true;
}

void TPulseSink::Wake()
{
    // The flag is set before the loop is woken, so that WaitForRoom finds it when its iteration
    // returns.
    WakeRequested = true;
    Api.MainloopWakeup(Loop);
}

}  // namespace

std::unique_ptr<TAudioSink> OpenPulseSink(const std::string& application)
{
    TPulseApi api;
    if (!LoadPulseApi(api)) return nullptr;
    auto sink = std::make_unique<TPulseSink>(api);
    // A sink is handed out only once its stream is ready, so its other methods can count on Loop,
    // Context and Stream being set.
    if (!sink->Connect(application)) return nullptr;
    return sink;
}

}  // namespace show
