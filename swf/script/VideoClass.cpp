// Video: the class of the video objects a timeline places (DefineVideoStream).
// A placed object shows its stream's frames; its script side: clear() drops
// the picture until the next frame, attachVideo (a network stream or camera,
// neither of which reaches the player) leaves it showing nothing, width and
// height read the decoded picture's size, smoothing and deblocking are
// read and set. On anything but a video object they do nothing.
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"
#include "swf/video/VideoPlayback.h"

#include <cmath>

namespace show::swf {

namespace {

TVideoPlayback* PlaybackOf(NativeCall& call)
{
    return call.This.Kind() == ValueKind::Clip ? call.Host.Video(call.This.AsClip()).playback : nullptr;
}

// Video objects are made by the timeline: `new Video()` gives nothing.
Value ConstructNothing(NativeCall&) { return Value(); }

Value AttachVideo(NativeCall& call)
{
    if (TVideoPlayback* playback = PlaybackOf(call)) playback->Detach();
    return Value();
}

Value Clear(NativeCall& call)
{
    if (call.This.Kind() != ValueKind::Clip) return Value();
    const ActionHost::TVideoObject video = call.Host.Video(call.This.AsClip());
    if (video.playback) video.playback->Clear(video.ratio);
    return Value();
}

// A property's getter: what `Read` gives of the playback; undefined on
// anything but a video object.
template <auto Read>
Value ReadPlayback(NativeCall& call)
{
    TVideoPlayback* playback = PlaybackOf(call);
    return playback ? Value((playback->*Read)()) : Value();
}

Value SetSmoothing(NativeCall& call)
{
    if (TVideoPlayback* playback = PlaybackOf(call)) playback->SetSmoothing(ToBool(call.Arg(0), call.Version));
    return Value();
}

Value SetDeblocking(NativeCall& call)
{
    TVideoPlayback* playback = PlaybackOf(call);
    if (!playback) return Value();
    const double mode = call.Number(0);
    // The modes run 0 (as the stream says) to 7; anything else reads as 0.
    playback->SetDeblocking(std::isfinite(mode) && mode >= 0 && mode <= 7 ? static_cast<int>(mode) : 0);
    return Value();
}

Value ReadOnly(NativeCall&) { return Value(); }

Value FunctionValue(ObjectHeap& heap, const Builtins& classes, NativeFunction function)
{
    return Value(MakeNativeFunction(heap, classes, function));
}

struct TVideoProperty {
    const char* name;
    NativeFunction get, set;
};

constexpr TVideoProperty Properties[] = {
    {"width", ReadPlayback<&TVideoPlayback::Width>, ReadOnly},
    {"height", ReadPlayback<&TVideoPlayback::Height>, ReadOnly},
    {"smoothing", ReadPlayback<&TVideoPlayback::Smoothing>, SetSmoothing},
    {"deblocking", ReadPlayback<&TVideoPlayback::Deblocking>, SetDeblocking},
};

}  // namespace

void InstallVideoClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.VideoPrototype;
    DefineClass(heap, classes, globals, "Video", ConstructNothing, &prototype);
    DefineNative(heap, classes, prototype, "attachVideo", AttachVideo);
    DefineNative(heap, classes, prototype, "clear", Clear);
    for (const TVideoProperty& property : Properties)
        prototype.accessors[property.name] =
            Accessor{FunctionValue(heap, classes, property.get), FunctionValue(heap, classes, property.set)};
}

}  // namespace show::swf
