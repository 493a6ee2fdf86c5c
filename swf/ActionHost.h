// What the bytecode interpreter asks of the player: the clip tree (parents,
// children by name, target paths), each clip's variables and properties, and
// the clips' timelines. The interpreter owns values, names and scopes; the
// player owns clips.
#pragma once

#include "swf/Value.h"
#include "swf/script/ObjectHeap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace show::swf {

// Where the lines scripts trace go (swfrender --trace prints them).
using TraceLines = std::function<void(const std::string& line)>;

struct Builtins;

class ActionHost {
public:
    virtual ~ActionHost() = default;

    virtual int Version() const = 0;
    virtual ClipRef Root() const = 0;
    virtual bool Exists(ClipRef clip) const = 0;
    virtual std::optional<ClipRef> Parent(ClipRef clip) const = 0;
    virtual std::optional<ClipRef> ChildByName(ClipRef clip, const std::string& name) const = 0;
    // "/a/b" (slash form) or "_level0.a.b" (dot form).
    virtual std::string TargetPath(ClipRef clip, bool dotted) const = 0;

    // The clip's own variables; null for a clip that is gone.
    virtual ScriptObject* Variables(ClipRef clip) = 0;
    virtual ScriptObject* Globals() = 0;
    // Where the movie's objects are made, and the built-in classes' prototypes.
    virtual ObjectHeap& Heap() = 0;
    virtual const Builtins& Classes() = 0;

    // Properties by their index (_x 0, _y 1, ...).
    virtual Value GetProperty(ClipRef clip, int index) = 0;
    virtual void SetProperty(ClipRef clip, int index, const Value& value) = 0;

    // Timelines: frames are 0-based here; the player clamps them.
    virtual uint32_t CurrentFrame(ClipRef clip) const = 0;
    virtual void GotoFrame(ClipRef clip, uint32_t frame, bool play) = 0;
    virtual bool GotoLabel(ClipRef clip, const std::string& label, bool play) = 0;
    virtual void SetPlaying(ClipRef clip, bool playing) = 0;

    virtual double TimeMs() const = 0;
    virtual uint32_t Random(uint32_t below) = 0;  // 0 when below is 0

    // A line a script traces; a host nobody reads drops it.
    virtual void Trace(const std::string& line) { (void)line; }
};

}  // namespace show::swf
