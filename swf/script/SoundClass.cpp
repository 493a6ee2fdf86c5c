// Sound: the sounds of the clip it was made for (a clip or its path; none:
// every sound of the movie). A sound exported by name is attached
// (attachSound) or an MP3 file of the movie's folder loaded (loadSound, after
// the frame's scripts, as other loads are) and started, looped, stopped; the
// volume, pan and transform are the scope's. The player calls onID3, onLoad
// and onSoundComplete. `duration` and `position` are read-only properties
// the prototype gains when a sound is first attached or loaded, so a value a
// script set on a Sound before then stays its own. Also stopAllSounds.
#include "swf/ActionInterpreter.h"
#include "swf/ScriptSounds.h"
#include "swf/script/Builtins.h"
#include "swf/script/MovieClipMethods.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace show::swf {
namespace {

TSoundObjectState* StateOf(NativeCall& call)
{
    ScriptObject* self = call.ThisObject();
    return self && self->state ? dynamic_cast<TSoundObjectState*>(self->state.get()) : nullptr;
}

// The clip whose sounds the Sound controls: none for every sound; nothing when its clip is not there.
struct TScope {
    bool valid = true;
    std::optional<ClipRef> clip;
};
// The target path is found from the clip whose script calls, as a variable or as a path.
TScope ScopeOf(NativeCall& call, const TSoundObjectState& state)
{
    if (state.target.Kind() != ValueKind::String) return {};
    TScriptSounds* sounds = call.Host.Sounds();
    const std::string& path = state.target.AsString();
    if (!sounds || path.empty()) return {false, {}};
    const ClipRef from = sounds->ScriptClip();
    const Value found = call.Interpreter.ReadVariable(from, path);
    if (found.Kind() == ValueKind::Clip && call.Host.Exists(found.AsClip())) return {true, found.AsClip()};
    const auto target = call.Interpreter.ResolveTarget(from, path);
    if (target && call.Host.Exists(*target)) return {true, target};
    return {false, {}};
}

Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    auto state = std::make_unique<TSoundObjectState>();
    // A clip is kept by its path, found again on each call as a path is.
    const Value target = call.Arg(0);
    if (target.Kind() == ValueKind::Clip) state->target = Value(call.Host.TargetPath(target.AsClip(), true));
    else if (target.Kind() == ValueKind::String) state->target = target;
    made->state = std::move(state);
    if (TScriptSounds* sounds = call.Host.Sounds()) sounds->SoundObjectMade();
    return call.This;
}

Value GetDuration(NativeCall& call)
{
    const TSoundObjectState* state = StateOf(call);
    if (!state) return Value();
    if (state->clip) return state->clip->durationMs;
    return state->loading ? Value(0.0) : Value();
}

Value GetPosition(NativeCall& call)
{
    const TSoundObjectState* state = StateOf(call);
    if (!state || (!state->clip && !state->loading)) return Value();
    TScriptSounds* sounds = call.Host.Sounds();
    if (const auto playing = sounds && state->voice ? sounds->VoicePositionMs(state->voice) : std::nullopt)
        return *playing;
    return state->positionMs;
}

// The prototype's read-only duration and position, added the first time a sound is attached or loaded.
void AddPlayingProperties(NativeCall& call)
{
    ScriptObject* holder = call.ThisObject();
    for (int hop = 0; holder && hop < MaxPrototypeHops && !holder->members.contains("attachSound"); ++hop)
        holder = holder->prototype;
    if (!holder || holder->accessors.contains("duration")) return;
    const auto function = [&](NativeFunction native) {
        ScriptObject* made = call.Host.Heap().Make();
        made->native = native;
        made->prototype = call.Classes.FunctionPrototype;
        return Value(made);
    };
    holder->accessors["duration"] = Accessor{function(GetDuration), Value()};
    holder->accessors["position"] = Accessor{function(GetPosition), Value()};
}

Value AttachSound(NativeCall& call)
{
    TSoundObjectState* state = StateOf(call);
    TScriptSounds* sounds = call.Host.Sounds();
    if (!state || !sounds || call.Arguments.empty()) return Value();
    const TScope scope = ScopeOf(call, *state);
    if (!scope.valid) return Value();
    auto found = sounds->ExportedSound(scope.clip, call.Text(0));
    if (!found) return Value();
    AddPlayingProperties(call);
    state->clip = std::move(found);
    state->loading = false;
    ++state->loadGeneration;  // a load under way no longer replaces it
    state->pendingStarts.clear();
    state->positionMs = 0;
    state->voice = 0;
    return Value();
}

Value LoadSound(NativeCall& call)
{
    TSoundObjectState* state = StateOf(call);
    TScriptSounds* sounds = call.Host.Sounds();
    if (!state || !sounds || call.Arguments.empty()) return Value();
    AddPlayingProperties(call);
    ++state->loadGeneration;
    state->clip.reset();
    state->pendingStarts.clear();
    state->positionMs = 0;
    state->voice = 0;
    state->bytesLoaded = 0;
    state->bytesTotal.reset();
    state->loading = sounds->LoadSound(call.ThisObject(), call.Text(0), ToBool(call.Arg(1), call.Version));
    return Value();
}

uint32_t LoopsOf(NativeCall& call, size_t index)
{
    if (call.Arguments.size() <= index) return 1;
    const double loops = call.Number(index);
    return std::isfinite(loops) && loops > 1 ? static_cast<uint32_t>(std::min(loops, 1e6)) : 1;
}

Value Start(NativeCall& call)
{
    TSoundObjectState* state = StateOf(call);
    TScriptSounds* sounds = call.Host.Sounds();
    if (!state || !sounds) return Value();
    double offset = call.Arguments.empty() ? 0 : call.Number(0);
    if (!std::isfinite(offset) || offset < 0) offset = 0;
    const uint32_t loops = LoopsOf(call, 1);
    if (state->loading) {
        if (state->pendingStarts.size() < sound::TMovieSoundMixer::MaxVoices) state->pendingStarts.push_back({offset, loops});
        return Value();
    }
    const TScope scope = ScopeOf(call, *state);
    if (!state->clip || !scope.valid) return Value();
    state->voice = sounds->Start(call.ThisObject(), *state->clip, scope.clip, offset, loops);
    state->positionMs = offset * 1000;
    return Value();
}

Value Stop(NativeCall& call)
{
    TSoundObjectState* state = StateOf(call);
    TScriptSounds* sounds = call.Host.Sounds();
    if (!state || !sounds) return Value();
    const TScope scope = ScopeOf(call, *state);
    if (!scope.valid) return Value();
    std::optional<uint64_t> only;
    if (!call.Arguments.empty()) {
        const auto named = sounds->ExportedSound(scope.clip, call.Text(0));
        if (!named) return Value();
        only = named->key;
    }
    if (state->voice)
        if (const auto at = sounds->VoicePositionMs(state->voice)) state->positionMs = *at;
    state->pendingStarts.clear();
    sounds->Stop(scope.clip, only);
    return Value();
}

// The scope's control, changed by `change` when given.
template <typename Change>
Value WithControl(NativeCall& call, Change change)
{
    TSoundObjectState* state = StateOf(call);
    TScriptSounds* sounds = call.Host.Sounds();
    if (!state || !sounds) return Value();
    const TScope scope = ScopeOf(call, *state);
    if (!scope.valid) return Value();
    TSoundControl control = sounds->Control(scope.clip);
    const Value result = change(control);
    sounds->SetControl(scope.clip, control);
    return result;
}

// A volume or pan as the player keeps it, a 32-bit integer: not given is 0,
// a number that does not fit (or NaN) is the integer's least value.
double WholeNumber(NativeCall& call, size_t index)
{
    if (call.Arg(index).IsUndefined()) return 0;
    const double value = std::trunc(call.Number(index));
    return std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0 ? value : -2147483648.0;
}

// The 32-bit integer arithmetic of a pan's levels.
double Wrapped(double value) { return static_cast<double>(ToInt32(value)); }

Value SetVolume(NativeCall& call)
{
    const double volume = WholeNumber(call, 0);
    return WithControl(call, [&](TSoundControl& control) { control.volume = volume; return Value(); });
}

Value GetVolume(NativeCall& call)
{
    return WithControl(call, [](TSoundControl& control) { return Value(control.volume); });
}

Value SetPan(NativeCall& call)
{
    const double pan = WholeNumber(call, 0);
    return WithControl(call, [&](TSoundControl& control) {
        control.leftToLeft = pan > 0 ? Wrapped(100 - pan) : 100;
        control.rightToRight = pan < 0 ? Wrapped(100 + pan) : 100;
        control.leftToRight = control.rightToLeft = 0;
        return Value();
    });
}

Value GetPan(NativeCall& call)
{
    // Read back from the levels: the left's when it is not whole, else the right's.
    return WithControl(call, [](TSoundControl& control) {
        const double pan = control.leftToLeft != 100 ? 100 - std::fabs(control.leftToLeft)
                                                      : std::fabs(control.rightToRight) - 100;
        return Value(Wrapped(pan));
    });
}

struct TTransformPart {
    const char* Name;
    double TSoundControl::*Field;
};
constexpr TTransformPart TransformParts[] = {
    {"ll", &TSoundControl::leftToLeft}, {"lr", &TSoundControl::leftToRight},
    {"rr", &TSoundControl::rightToRight}, {"rl", &TSoundControl::rightToLeft},
};

Value SetTransform(NativeCall& call)
{
    const Value given = call.Arg(0);
    if (given.Kind() != ValueKind::Object) return Value();
    return WithControl(call, [&](TSoundControl& control) {
        // Only the object's own parts count, not those it inherits.
        const ScriptObject& object = *given.AsObject();
        for (const TTransformPart& part : TransformParts) {
            if (!object.members.contains(part.Name)) continue;
            const double number = call.Interpreter.NumberOf(object.members.at(part.Name), call.Depth);
            control.*part.Field = Wrapped(number);
        }
        return Value();
    });
}

Value GetTransform(NativeCall& call)
{
    return WithControl(call, [&](TSoundControl& control) {
        ScriptObject* made = call.Make(call.Classes.ObjectPrototype);
        for (const TTransformPart& part : TransformParts) made->members[part.Name] = control.*part.Field;
        return Value(made);
    });
}

Value GetBytesLoaded(NativeCall& call)
{
    const TSoundObjectState* state = StateOf(call);
    return state && state->bytesLoaded ? Value(*state->bytesLoaded) : Value();
}

Value GetBytesTotal(NativeCall& call)
{
    const TSoundObjectState* state = StateOf(call);
    return state && state->bytesTotal ? Value(*state->bytesTotal) : Value();
}

// Nothing is fetched from elsewhere, so there is no policy file to ask for.
Value CheckPolicyFile(NativeCall&) { return Value(); }

Value StopAllSounds(NativeCall& call)
{
    if (TScriptSounds* sounds = call.Host.Sounds()) sounds->StopAll();
    return Value();
}

struct TMethod {
    const char* Name;
    NativeFunction Function;
};
constexpr TMethod Methods[] = {
    {"attachSound", AttachSound},     {"loadSound", LoadSound},         {"start", Start},
    {"stop", Stop},                   {"setVolume", SetVolume},         {"getVolume", GetVolume},
    {"setPan", SetPan},               {"getPan", GetPan},               {"setTransform", SetTransform},
    {"getTransform", GetTransform},   {"getDuration", GetDuration},     {"getPosition", GetPosition},
    {"getBytesLoaded", GetBytesLoaded}, {"getBytesTotal", GetBytesTotal},
};

}  // namespace

void InstallSoundClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, globals, "Sound", Construct, prototype);
    for (const TMethod& method : Methods) DefineNative(heap, classes, *prototype, method.Name, method.Function);
    DefineNative(heap, classes, *prototype, "checkPolicyFile", CheckPolicyFile);
    DefineNative(heap, classes, globals, "stopAllSounds", StopAllSounds);
}

}  // namespace show::swf
