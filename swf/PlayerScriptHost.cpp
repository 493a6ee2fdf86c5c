// Scripts' view of the stage: clips by id, names and paths, properties and
// timeline control.
#include "swf/PlayerScriptHost.h"

#include "swf/ButtonHitTest.h"
#include "swf/FocusRect.h"
#include "swf/PlayerProperties.h"
#include "swf/PlayerStage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace show::swf {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Scripts run as their own movie's version: a loaded movie's as its file says.
int PlayerScriptHost::Version() const
{
    if (KnownVersion.clip == TheStage.RunningClip && KnownVersion.movieChanges == TheStage.ClipMovieChanges)
        return KnownVersion.version;
    return FindVersion();
}

int PlayerScriptHost::FindVersion() const
{
    const Clip* running = TheStage.RunningClip ? TheStage.Find(TheStage.RunningClip) : nullptr;
    const int version = running ? TheStage.MovieOf(*running).header.version : TheStage.TheMovie.header.version;
    KnownVersion = TRunningVersion{TheStage.RunningClip, TheStage.ClipMovieChanges, version};
    return version;
}

int PlayerScriptHost::RecursionLimit() const
{
    return std::min<int>(TheStage.TheMovie.maxRecursionDepth, MaxCallDepth);
}

// The running script's _root: the level it is on, or the loaded movie that locked its root.
ClipRef PlayerScriptHost::Root() const
{
    const Clip* running = TheStage.RunningClip ? TheStage.Find(TheStage.RunningClip) : nullptr;
    const Clip* root = running ? TheStage.RootFor(*running) : nullptr;
    return {root ? root->id : TheStage.RootId};
}

ClipRef PlayerScriptHost::RootOf(ClipRef clip) const
{
    const Clip* found = Resolve(clip);
    const Clip* root = found ? TheStage.RootFor(*found) : nullptr;
    return root ? ClipRef{root->id} : Root();
}

ClipRef PlayerScriptHost::EnterScriptClip(ClipRef clip)
{
    const ClipRef before{TheStage.RunningClip};
    TheStage.RunningClip = clip.id;
    return before;
}

std::optional<ClipRef> PlayerScriptHost::Level(uint32_t level) const
{
    const Clip* clip = TheStage.LevelClip(level);
    if (!clip) return std::nullopt;
    return ClipRef{clip->id};
}

bool PlayerScriptHost::RequestLoad(const TLoadRequest& request)
{
    TLoadRequest made = request;
    if (Version() <= 5) made.windows1252 = true;
    return TheStage.RequestLoad(std::move(made));
}

std::optional<TLoadedBytes> PlayerScriptHost::LoadedBytes(ClipRef clip)
{
    const Clip* found = Resolve(clip);
    if (!found) return std::nullopt;
    // A clip inside a movie counts that movie's bytes.
    for (const Clip* at = found; at; at = at->kind == ClipKind::Root ? nullptr : TheStage.Find(at->parent)) {
        if (at->loadedBytes) return at->loadedBytes;
        if (at->kind == ClipKind::Root && at->level == 0) {
            const double size = TheStage.TheMovie.header.storedBytes;
            return TLoadedBytes{size, size, {}, false};
        }
    }
    return std::nullopt;
}

bool PlayerScriptHost::Exists(ClipRef clip) const { return Resolve(clip) != nullptr; }

bool PlayerScriptHost::OnStage(ClipRef clip) const
{
    const Clip* found = Resolve(clip);
    return found && !found->removed;
}

Clip* PlayerScriptHost::Resolve(ClipRef clip) const
{
    Clip* found = TheStage.Find(clip.id);
    if (found && !found->removed) return found;
    return ResolveGone(clip, found);
}

// (Apart from Resolve, which runs on nearly every action, to keep its common case short.)
Clip* PlayerScriptHost::ResolveGone(ClipRef clip, Clip* found) const
{
    const auto names = TheStage.Places.PathOf(clip.id);
    if (!names) return found;
    ClipRef at{TheStage.RootId};
    for (const auto& name : *names) {
        const auto child = ChildByName(at, name);
        if (!child) return found;
        at = *child;
    }
    Clip* placed = TheStage.Find(at.id);
    return placed && !placed->removed ? placed : found;
}

std::optional<ClipRef> PlayerScriptHost::Parent(ClipRef clip) const
{
    const Clip* found = Resolve(clip);
    if (!found || !found->parent || !TheStage.Find(found->parent)) return std::nullopt;
    return ClipRef{found->parent};
}

std::optional<ClipRef> PlayerScriptHost::ChildByName(ClipRef clip, const std::string& name) const
{
    const Clip* found = Resolve(clip);
    if (!found) return std::nullopt;
    const DisplayObject* child = TheStage.ChildNames.Find(*found->object, name, Version() >= 7);
    if (!child) return std::nullopt;
    if (const Clip* childClip = TheStage.ClipOf(*child)) return ClipRef{childClip->id};
    // A named shape has no object of its own for scripts: its name reaches the clip holding it.
    return ClipRef{found->id};
}

bool PlayerScriptHost::IsMovieClip(ClipRef clip) const
{
    const Clip* found = Resolve(clip);
    return !found || found->kind == ClipKind::Sprite || found->kind == ClipKind::Root;
}

std::vector<std::string> PlayerScriptHost::ChildNames(ClipRef clip) const
{
    std::vector<std::string> names;
    const Clip* found = Resolve(clip);
    if (!found) return names;
    for (const auto& [depth, child] : found->object->children)
        if (!child->name.empty()) names.push_back(child->name);
    return names;
}

std::string PlayerScriptHost::TargetPath(ClipRef clip, bool dotted) const
{
    std::vector<std::string> names;
    const Clip* at = Resolve(clip);
    for (; at && at->kind != ClipKind::Root; at = TheStage.Find(at->parent)) names.push_back(at->object->name);
    const uint32_t level = at ? at->level : 0;
    std::string path = dotted || level != 0 ? "_level" + std::to_string(level) : "";
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (dotted ? "." : "/") + *it;
    return path.empty() ? "/" : path;
}

ScriptObject* PlayerScriptHost::Variables(ClipRef clip)
{
    Clip* found = Resolve(clip);
    return found ? found->variables : nullptr;
}

ScriptObject* PlayerScriptHost::Globals() { return TheStage.GlobalsFor(Version()); }

ObjectHeap& PlayerScriptHost::Heap() { return TheStage.Heap; }

const Builtins& PlayerScriptHost::Classes() { return TheStage.ClassesFor(Version()); }

Value PlayerScriptHost::GetProperty(ClipRef clip, int index)
{
    const Clip* found = Resolve(clip);
    if (!found) return Value();
    const auto property = static_cast<ClipProperty>(index);
    switch (property) {
    case ClipProperty::CurrentFrame: return static_cast<double>(found->frame + 1);
    case ClipProperty::TotalFrames:
    case ClipProperty::FramesLoaded: return static_cast<double>(found->FrameCount());
    case ClipProperty::Target: return TargetPath(clip, false);
    case ClipProperty::DropTarget: {
        const TDragState& drag = TheStage.Input.drag;
        return drag.lastDragged && drag.lastDragged->id == found->id ? drag.dropTarget : std::string();
    }
    case ClipProperty::Url: {
        for (const Clip* at = found; at; at = at->kind == ClipKind::Root ? nullptr : TheStage.Find(at->parent))
            if (at->loadedBytes) return at->loadedBytes->url;
        return std::string();
    }
    case ClipProperty::HighQuality: return 1.0;
    case ClipProperty::FocusRect: return ReadFocusRect(TheStage, *found);
    case ClipProperty::SoundBufTime: return 5.0;
    case ClipProperty::Quality: return std::string("HIGH");
    case ClipProperty::XMouse:
    case ClipProperty::YMouse: {
        Matrix toStage;
        for (const Clip* at = found; at && at->kind != ClipKind::Root; at = TheStage.Find(at->parent))
            toStage = at->object->matrix * toStage;
        const auto inverse = Invert(toStage);
        const Point local = inverse ? inverse->Apply(TheStage.Mouse.position) : Point{};
        return (property == ClipProperty::XMouse ? local.x : local.y) / 20;
    }
    default: break;
    }
    return ReadObjectProperty(TheStage.TheMovie, *found->object, property).value_or(Value());
}

void PlayerScriptHost::SetProperty(ClipRef clip, int index, const Value& value)
{
    Clip* found = Resolve(clip);
    if (!found) return;
    if (static_cast<ClipProperty>(index) == ClipProperty::FocusRect) return WriteFocusRect(TheStage, *found, value);
    const int version = Version();
    // undefined and null are no number for a property in any version: the property keeps its value.
    const bool nothing = value.IsUndefined() || value.Kind() == ValueKind::Null;
    const double number = nothing ? std::nan("") : ToNumber(value, version);
    const auto property = static_cast<ClipProperty>(index);
    // Only a name is written as text.
    const std::string text = property == ClipProperty::Name ? ToString(value, version) : std::string();
    if (property == ClipProperty::Name) TheStage.ChildNames.Changed();
    WriteObjectProperty(TheStage.TheMovie, *found->object, property, number, text);
}

uint32_t PlayerScriptHost::CurrentFrame(ClipRef clip) const
{
    const Clip* found = Resolve(clip);
    return found ? found->frame : 0;
}

void PlayerScriptHost::GotoFrame(ClipRef clip, uint32_t frame, bool play)
{
    if (Clip* found = Resolve(clip)) TheStage.Goto(*found, frame, play);
}

bool PlayerScriptHost::GotoLabel(ClipRef clip, const std::string& label, bool play)
{
    const auto frame = LabelFrame(clip, label);
    Clip* found = Resolve(clip);
    if (!frame || !found) return false;
    TheStage.Goto(*found, *frame, play);
    return true;
}

std::optional<uint32_t> PlayerScriptHost::LabelFrame(ClipRef clip, const std::string& label) const
{
    const Clip* found = Resolve(clip);
    if (!found || !found->timeline) return std::nullopt;
    const auto it = found->timeline->labels.find(Lower(label));
    if (it == found->timeline->labels.end()) return std::nullopt;
    return it->second;
}

std::vector<std::span<const uint8_t>> PlayerScriptHost::FrameActions(ClipRef clip, uint32_t frame) const
{
    std::vector<std::span<const uint8_t>> blocks;
    const Clip* found = Resolve(clip);
    if (!found || !found->timeline || frame >= found->timeline->frames.size()) return blocks;
    for (const auto& tag : found->timeline->frames[frame].tags)
        if (const auto* action = std::get_if<DoAction>(&tag)) blocks.push_back(action->code);
    return blocks;
}

uint32_t PlayerScriptHost::AddTimer(ScriptTimer timer) { return TheStage.AddTimer(std::move(timer)); }

bool PlayerScriptHost::ClearTimer(uint32_t id) { return TheStage.ClearTimer(id); }

// The export is looked for in the movie of the clip whose script registers it.
bool PlayerScriptHost::RegisterClass(const std::string& exportName, ScriptObject* constructor)
{
    const Clip* running = TheStage.RunningClip ? TheStage.Find(TheStage.RunningClip) : nullptr;
    const Movie& movie = running ? TheStage.MovieOf(*running) : TheStage.TheMovie;
    const auto& exports = movie.exports;
    auto it = exports.find(exportName);
    const std::string wanted = Lower(exportName);
    for (auto other = exports.begin(); it == exports.end() && other != exports.end(); ++other)
        if (Lower(other->first) == wanted) it = other;
    if (it == exports.end()) return false;
    TheStage.RegisterClass(movie.Find(it->second), constructor);
    return true;
}

void PlayerScriptHost::SetPlaying(ClipRef clip, bool playing)
{
    if (Clip* found = Resolve(clip)) found->playing = playing;
}

double PlayerScriptHost::TimeMs() const
{
    const double rate = TheStage.TheMovie.header.frameRate > 0 ? TheStage.TheMovie.header.frameRate : 12;
    return std::floor(static_cast<double>(TheStage.Pass) * 1000 / rate);
}

double PlayerScriptHost::ScriptClockMs() const
{
    return TheStage.Options.ScriptClock ? TheStage.Options.ScriptClock() : std::nan("");
}

void PlayerScriptHost::Trace(const std::string& line)
{
    if (!TheStage.TraceSink) return;
    // A lone carriage return (text fields end their lines with one) ends a
    // line of the log as a line feed does.
    std::string written;
    written.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\r' && (i + 1 >= line.size() || line[i + 1] != '\n')) written.push_back('\n');
        else written.push_back(line[i]);
    }
    TheStage.TraceSink(written);
}

uint32_t PlayerScriptHost::Random(uint32_t below)
{
    if (below == 0) return 0;
    return static_cast<uint32_t>(TheStage.RandomSource() % below);
}

}  // namespace show::swf
