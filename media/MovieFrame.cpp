/*
 * Opens a movie or song on a short-lived engine handle to fetch one picture or just its length.
 * Both public functions go through Read, which sets the options, starts the engine, loads the
 * source and waits on the calling thread until playback is ready, the file ends or the time limit
 * passes. A picture then goes from the engine's raw screenshot through PictureOf into a QImage.
 * Failures come back as text in the result's Error, and the handle is ended on each way out.
 */
#include "media/MovieFrame.h"

#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "media/MediaStream.h"
#include "media/MpvHandle.h"

namespace show {

namespace {
using Clock = std::chrono::steady_clock;

// The handle, ended however the reading ends.
class TFrameReader {
public:
    // Creation may fail and leave a null handle, which Read tests through Raw; the destructor then
    // has nothing to end. The engine table is held by reference and must outlive the reader.
    explicit TFrameReader(const TMpvApi& engine) : Engine(engine), Handle(engine.Create()) {}
    ~TFrameReader()
    {
        if (Handle != nullptr) Engine.TerminateDestroy(Handle);
    }
    TFrameReader(const TFrameReader&) = delete;
    TFrameReader& operator=(const TFrameReader&) = delete;

    mpv_handle* Raw() const { return Handle; }

private:
    const TMpvApi& Engine;
    mpv_handle* Handle;
};

// Searches the map's keys in order. Null stands both for a missing key and for a node that is not
// a map, so callers need only one test.
const mpv_node* Field(const mpv_node& map, std::string_view key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || map.u.list == nullptr) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (key == map.u.list->keys[i]) return &map.u.list->values[i];
    return nullptr;
}

// A missing or non-integer field becomes 0, which the range checks in PictureOf then refuse.
std::int64_t Number(const mpv_node* node) { return node != nullptr && node->format == MPV_FORMAT_INT64 ? node->u.int64 : 0; }

// The engine's raw screenshot (a map of w, h, stride, format and data) as a
// picture; only its 32-bit "bgr0" form, which is what it gives for video.
QImage PictureOf(const mpv_node& shot)
{
    const std::int64_t width = Number(Field(shot, "w"));
    const std::int64_t height = Number(Field(shot, "h"));
    const std::int64_t stride = Number(Field(shot, "stride"));
    const mpv_node* format = Field(shot, "format");
    const mpv_node* data = Field(shot, "data");
    // Guards the copy below. The last row needs no padding: a 100 x 2 picture with stride 416
    // needs 416 * 1 + 100 * 4 = 816 bytes, not 832. The limit of 16384 per side also keeps the row
    // and column numbers within int.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || stride < width * 4 || format == nullptr ||
        format->format != MPV_FORMAT_STRING || std::string_view(format->u.string) != "bgr0" || data == nullptr ||
        data->format != MPV_FORMAT_BYTE_ARRAY || data->u.ba == nullptr ||
        data->u.ba->size < static_cast<std::size_t>(stride * (height - 1) + width * 4))
        return {};
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    const auto* bytes = static_cast<const unsigned char*>(data->u.ba->data);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        // Rows are found by the engine's stride, which may exceed width * 4; scanLine takes care
        // of the picture's own row length.
        const unsigned char* source = bytes + y * stride;
        // Bytes come as blue, green, red, unused: 10 20 30 00 in hex becomes 0xff302010, with the
        // alpha byte filled in as opaque.
        for (int x = 0; x < picture.width(); ++x, source += 4)
            line[x] = 0xff000000u | (std::uint32_t(source[2]) << 16) | (std::uint32_t(source[1]) << 8) | source[0];
    }
    return picture;
}

// What is read: a frame (the sound is not even opened) or the length alone
// (with the sound opened, which is all a song has).
enum class TReadWhat { Frame, Length };

// The order of the steps matters: options are set before the engine is initialized, the stream
// protocol is installed before the load that may need it, and properties are read only once
// playback has started.
TMovieFrame Read(const TMpvApi& engine, const TMediaSource& source, double seconds, QSize fit, double limitSeconds,
                 TReadWhat what)
{
    TMovieFrame result;
    if (source.Place == TMediaPlace::Nowhere) {
        result.Error = "the movie is nowhere";
        return result;
    }
    TMediaStreams streams;  // outlives the handle: a stream may still be open while it ends
    TFrameReader reader(engine);
    mpv_handle* handle = reader.Raw();
    if (handle == nullptr) {
        result.Error = "the media engine could not start";
        return result;
    }
    for (const auto& [name, value] : MpvOptionsFor(TMpvPurpose::FrameReader, std::thread::hardware_concurrency()))
        engine.SetOptionString(handle, name.c_str(), value.c_str());
    // Set after the shared options, so this value holds if they name the same option.
    engine.SetOptionString(handle, "aid", what == TReadWhat::Frame ? "no" : "auto");
    // Opening at the wanted time saves a separate seek; the first playback restart then already
    // stands there.
    engine.SetOptionString(handle, "start", std::to_string(seconds).c_str());
    if (engine.Initialize(handle) < 0) {
        result.Error = "the media engine could not start";
        return result;
    }
    const bool embedded = source.Place == TMediaPlace::Embedded;
    if (embedded && !streams.Install(engine, handle)) {
        result.Error = "the media engine cannot read a show's media";
        return result;
    }
    const std::string location = embedded ? streams.UrlFor(source) : source.Path;
    const char* load[] = {"loadfile", location.c_str(), nullptr};
    // Tells only whether the command was accepted; a file that cannot be opened shows up in the
    // loop as an end event.
    if (const int failed = engine.Command(handle, load); failed < 0) {
        result.Error = engine.ErrorString(failed);
        return result;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(limitSeconds));
    for (;;) {
        // Worked out anew for each event, so a run of unrelated events cannot stretch the limit:
        // after 3 of 10 seconds the next wait is at most 7.
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.Error = "the movie took too long to open";
            return result;
        }
        const mpv_event* event = engine.WaitEvent(handle, left);
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) break;
        // Reached only if the file ends before playback starts. An error gives the engine's own
        // text, any other reason the general one.
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            result.Error = end != nullptr && end->reason == MPV_END_FILE_REASON_ERROR ? engine.ErrorString(end->error)
                                                                                       : "the movie holds no picture";
            return result;
        }
        if (event->event_id == MPV_EVENT_SHUTDOWN) {
            result.Error = "the media engine ended";
            return result;
        }
    }
    // Stays true even if taking the picture fails below, so a result can be opened, have a length
    // and still carry an Error.
    result.Opened = true;
    double length = -1;
    // LengthSeconds keeps its default when the engine knows no duration or gives a negative one.
    if (engine.GetProperty(handle, "duration", MPV_FORMAT_DOUBLE, &length) >= 0 && length >= 0) result.LengthSeconds = length;
    if (what == TReadWhat::Length) return result;
    const char* screenshot[] = {"screenshot-raw", "video", nullptr};
    mpv_node shot{};
    if (engine.CommandRet(handle, screenshot, &shot) < 0) {
        result.Error = "the movie holds no picture";
        return result;
    }
    QImage picture = PictureOf(shot);
    // The pixels have been copied by PictureOf, so the engine's memory can go before the result is
    // looked at.
    engine.FreeNodeContents(&shot);
    if (picture.isNull()) {
        result.Error = "the movie holds no picture";
        return result;
    }
    // Keeps the proportions: 1920 x 1080 fitted into 320 x 320 becomes 320 x 180. An empty `fit`
    // leaves the full size, and a smaller picture is enlarged to fit.
    result.Picture = fit.isEmpty() ? picture : picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return result;
}

}  // namespace

TMovieFrame ReadMovieFrame(const TMpvApi& engine, const TMediaSource& source, double seconds, QSize fit,
                           double limitSeconds)
{
    return Read(engine, source, seconds, fit, limitSeconds, TReadWhat::Frame);
}

TMovieFrame ReadMediaLength(const TMpvApi& engine, const TMediaSource& source, double limitSeconds)
{
    // Starts at 0 and passes an empty size, as this mode returns before any picture is taken.
    return Read(engine, source, 0, {}, limitSeconds, TReadWhat::Length);
}

}  // namespace show
