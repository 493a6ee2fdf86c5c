// Loading from the movie's folder, carried out between frames in the order
// the requests came: pictures and movies into clips and levels (a clip keeps
// its placement, name, depth and clip events; its content, timeline and
// variables are the loaded movie's), the events of a MovieClipLoader's
// listeners (onLoadStart, onLoadProgress, onLoadComplete, then after the
// loaded movies' first frames onLoadInit; onLoadError for a file that cannot be
// had), URL-encoded variables into clips, and text handed to LoadVars and XML
// objects. Every file is read through MovieFolderFiles.h; a file is parsed once and
// kept (a bounded number), and loads nest only so deep.
#include "swf/PlayerStage.h"

#include "swf/LoadedContent.h"
#include "swf/MovieFolderFiles.h"
#include "swf/PlayerScriptHost.h"
#include "swf/UrlEncoding.h"
#include "swf/script/XmlNodeTree.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

namespace show::swf {

namespace {

constexpr size_t MaxLevels = 64;

}  // namespace

bool Stage::RequestLoad(TLoadRequest request)
{
    if (Options.MovieFolder.empty() || PendingLoads.size() >= MaxPendingLoads) return false;
    if (!request.level && !request.clip) return false;
    if (request.level && *request.level > MaxLevel) return false;
    PendingLoads.push_back(std::move(request));
    return true;
}

Clip* Stage::LevelClip(uint32_t level, bool make)
{
    if (level == 0) return &RootClip();
    if (const auto it = Levels.find(level); it != Levels.end()) return ClipOf(*it->second);
    if (!make || level > MaxLevel || Levels.size() >= MaxLevels) return nullptr;
    auto object = std::make_unique<DisplayObject>();
    object->depth = static_cast<int32_t>(level);
    auto clip = std::make_unique<Clip>();
    clip->kind = ClipKind::Root;
    clip->object = object.get();
    clip->level = level;
    clip->createdInPass = Pass;
    Clip* made = clip.get();
    Register(std::move(clip));
    Levels[level] = std::move(object);
    return made;
}

std::vector<const DisplayObject*> Stage::LevelObjects() const
{
    std::vector<const DisplayObject*> levels;
    for (const auto& [level, object] : Levels) levels.push_back(object.get());
    return levels;
}

const Clip* Stage::RootFor(const Clip& clip) const
{
    const Clip* at = &clip;
    for (uint32_t hops = 0; at && hops <= MaxClipNesting + 1; ++hops) {
        if (at->object->loadedMovie && at->variables) {
            const auto it = at->variables->members.find("_lockroot");
            if (it != at->variables->members.end() && ToBool(it->second, MovieOf(*at).header.version)) return at;
        }
        if (at->kind == ClipKind::Root) return at;
        at = Find(at->parent);
    }
    return Find(RootId);
}

Clip* Stage::LoadTarget(const TLoadRequest& request, bool make)
{
    if (request.level) return LevelClip(*request.level, make);
    Clip* clip = request.clip ? Find(request.clip->id) : nullptr;
    if (!clip || clip->removed || (clip->kind != ClipKind::Sprite && clip->kind != ClipKind::Root)) return nullptr;
    return clip;
}

// A loader's events go through its broadcastMessage (a script may replace it)
// to the listeners it keeps.
void Stage::CallListeners(ScriptObject* loader, const std::string& event, std::vector<Value> arguments)
{
    if (!loader) return;
    PlayerScriptHost host(*this);
    ActionInterpreter interpreter(host, Budget);
    const Value broadcast = interpreter.MemberOf(Value(loader), "broadcastMessage");
    if (broadcast.Kind() != ValueKind::Object || !broadcast.AsObject()->IsFunction()) return;
    arguments.insert(arguments.begin(), Value(event));
    interpreter.CallValue(broadcast, Value(loader), arguments, 0);
}

// What was loaded starts with variables of its own.
void Stage::FreshVariables(Clip& clip, int version)
{
    clip.variables = Heap.Make();
    clip.variables->prototype = ClassesFor(version).MovieClipPrototype;
}

void Stage::ReplaceContent(Clip& clip, std::shared_ptr<const Movie> movie, TLoadedBytes bytes)
{
    std::vector<int32_t> depths;
    for (const auto& [depth, child] : clip.object->children) depths.push_back(depth);
    for (const int32_t depth : depths) DestroyChild(clip, depth);
    clip.object->drawing.reset();
    clip.object->loadedMovie = movie;
    clip.movie = movie.get();
    ++ClipMovieChanges;
    clip.timeline = movie ? &movie->timeline : nullptr;
    clip.frame = 0;
    clip.playing = true;
    clip.loadedBytes = bytes;
    ChildNames.Changed();
    if (clip.timeline) ApplyFrameTags(clip, 0, true);
}

namespace {

// How many loaded movies `clip` sits in (itself included).
uint32_t LoadNesting(const Stage& stage, const Clip& clip)
{
    uint32_t nesting = 0, hops = 0;
    for (const Clip* at = &clip; at && hops <= MaxClipNesting + 1; at = stage.Find(at->parent), ++hops)
        if (at->object->loadedMovie) ++nesting;
    return nesting;
}

}  // namespace

std::optional<Stage::TParsedFile> Stage::ParsedFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (const auto it = ParsedFiles.find(path);
        it != ParsedFiles.end() && it->second.bytes == bytes.size() && it->second.hash == hash)
        return it->second;
    const bool picture = KindOfFile(bytes) == TLoadedKind::Picture;
    size_t movies = ReplacedMovies.size(), movieBytes = 0, pictures = 0;
    for (const auto& [file, kept] : ParsedFiles) {
        if (kept.picture) {
            ++pictures;
        } else {
            ++movies;
            movieBytes += kept.bytes;
        }
    }
    for (const auto& replaced : ReplacedMovies) movieBytes += replaced->header.storedBytes;
    if (!picture && (movies >= MaxMoviesKept || movieBytes + bytes.size() > MaxMovieBytesKept)) return std::nullopt;
    // Pictures hold no scripts: those no clip shows any more may go.
    if (picture && pictures >= MaxPicturesKept)
        std::erase_if(ParsedFiles, [](const auto& entry) { return entry.second.picture; });
    TParsedFile made{MovieFromFile(bytes, Options.DecodeImage, TheMovie.header.version, TheMovie.header.frameRate),
                     bytes.size(), hash, picture};
    // A movie changed on disk since is kept beside the one parsed before, which clips may still run.
    if (const auto it = ParsedFiles.find(path); it != ParsedFiles.end() && !it->second.picture && it->second.movie)
        ReplacedMovies.push_back(std::move(it->second.movie));
    ParsedFiles[path] = made;
    return made;
}

size_t Stage::LoadedClips() const
{
    size_t count = 0;
    for (const auto& [id, clip] : Clips) count += clip->object->loadedMovie ? 1 : 0;
    return count;
}

void Stage::LoadContent(const TLoadRequest& request, bool cancelled,
                        std::vector<std::pair<uint64_t, ScriptObject*>>& initialized)
{
    Clip* target = LoadTarget(request, true);
    if (!target) return;
    const Value targetValue(ClipRef{target->id});
    const auto path = request.sends ? std::nullopt : ResolveMovieFile(Options.MovieFolder, request.url);
    const auto bytes = path ? ReadResolvedMovieFile(*path) : std::nullopt;
    if (!bytes || LoadNesting(*this, *target) >= MaxLoadNesting || LoadedClips() >= MaxLoadedClips) {
        CallListeners(request.receiver, "onLoadError", {targetValue, Value(std::string("URLNotFound")), Value(0.0)});
        return;
    }
    const auto parsed = ParsedFile(path->string(), *bytes);
    if (!parsed) {
        const std::string error = "LoadNeverCompleted";
        CallListeners(request.receiver, "onLoadError", {targetValue, Value(error), Value(0.0)});
        return;
    }
    const std::shared_ptr<const Movie> movie = parsed->movie;
    // A file that is no movie nor picture loads as nothing: the clip is emptied.
    const double size = movie ? static_cast<double>(bytes->size()) : 0;
    const bool picture = parsed->picture;
    const std::string url = "file://" + path->generic_string();
    FreshVariables(*target, movie ? movie->header.version : MovieOf(*target).header.version);
    // A query in the address gives the loaded movie variables of its own.
    if (const size_t query = request.url.find('?'); query != std::string::npos) {
        const size_t fragment = request.url.find('#', query);
        const size_t length = fragment == std::string::npos ? fragment : fragment - query - 1;
        const std::string text = request.url.substr(query + 1, length);
        for (const auto& [name, value] : DecodeUrlVariables(text)) target->variables->members[name] = Value(value);
    }
    CallListeners(request.receiver, "onLoadStart", {targetValue});
    // An unload of the same target asked for since cancels the load once it started.
    if (cancelled) return;
    Clip* clip = LoadTarget(request, false);
    if (!clip) return;
    const uint64_t id = clip->id;
    ReplaceContent(*clip, movie, {size, size, url, picture});
    CallListeners(request.receiver, "onLoadProgress", {Value(ClipRef{id}), Value(size), Value(size)});
    CallListeners(request.receiver, "onLoadComplete", {Value(ClipRef{id}), Value(0.0)});
    initialized.emplace_back(id, request.receiver);
}

void Stage::UnloadContent(const TLoadRequest& request)
{
    if (request.level && *request.level != 0) {
        const auto it = Levels.find(*request.level);
        if (it == Levels.end()) return;
        std::unique_ptr<DisplayObject> object = std::move(it->second);
        Levels.erase(it);
        Retire(std::move(object));
        return;
    }
    Clip* clip = LoadTarget(request, false);
    if (!clip) return;
    // The content goes with its unload event, which the clip's handlers hear before their variables go.
    const uint64_t id = clip->id;
    QueueClipEvent(*clip, ClipUnload);
    RunScripts();
    if (Clip* still = Find(id); still && !still->removed) {
        // The emptied clip stays of the loaded movie's version.
        const std::shared_ptr<const Movie> kept = still->object->loadedMovie;
        FreshVariables(*still, MovieOf(*still).header.version);
        ReplaceContent(*still, nullptr, {});
        still->object->loadedMovie = kept;
        still->movie = kept.get();
        ++ClipMovieChanges;
    }
}

void Stage::LoadVariables(const TLoadRequest& request)
{
    const auto bytes = request.sends ? std::nullopt : ReadMovieFile(Options.MovieFolder, request.url);
    Clip* clip = LoadTarget(request, true);
    if (!clip || !bytes) return;
    const std::string text = request.windows1252 ? TextOfWindows1252(*bytes) : TextOfFile(*bytes);
    for (const auto& [name, value] : DecodeUrlVariables(text)) clip->variables->members[name] = Value(value);
    QueueClipEvent(*clip, ClipData);
}

void Stage::LoadText(const TLoadRequest& request)
{
    if (!request.receiver) return;
    const auto bytes = request.sends ? std::nullopt : ReadMovieFile(Options.MovieFolder, request.url);
    PlayerScriptHost host(*this);
    ActionInterpreter interpreter(host, Budget);
    const Value receiver(request.receiver);
    // An XML document keeps its byte counts itself; other receivers (LoadVars) in hidden members.
    if (bytes && !SetXmlLoadProgress(*request.receiver, static_cast<double>(bytes->size()), static_cast<double>(bytes->size()))) {
        for (const char* count : {"_bytesLoaded", "_bytesTotal"}) {
            request.receiver->members[count] = static_cast<double>(bytes->size());
            request.receiver->flags[count] = DontEnum;
        }
    }
    Value text;
    if (bytes) text = request.windows1252 ? TextOfWindows1252(*bytes) : TextOfFile(*bytes);
    const Value argument[] = {text};
    const Value handler = interpreter.MemberOf(receiver, "onData");
    if (handler.Kind() == ValueKind::Object && handler.AsObject()->IsFunction())
        interpreter.CallValue(handler, receiver, argument, 0);
}

void Stage::RunLoads()
{
    if (PendingLoads.empty()) return;
    std::vector<std::pair<uint64_t, ScriptObject*>> initialized;
    // The requests made until now; those the loads' own events and scripts make wait for the next frame.
    std::vector<TLoadRequest> due(std::make_move_iterator(PendingLoads.begin()),
                                  std::make_move_iterator(PendingLoads.end()));
    PendingLoads.clear();
    const auto sameTarget = [](const TLoadRequest& a, const TLoadRequest& b) {
        return a.level == b.level && (a.level || (a.clip && b.clip && a.clip->id == b.clip->id));
    };
    size_t read = 0;
    for (size_t i = 0; i < due.size(); ++i) {
        const TLoadRequest& request = due[i];
        if (request.kind != TLoadKind::Unload) {
            std::error_code failed;
            const auto path = ResolveMovieFile(Options.MovieFolder, request.url);
            const auto size = path ? std::filesystem::file_size(*path, failed) : 0;
            if (read > 0 && !failed && read + size > MaxBytesReadPerFrame) {
                const auto rest = due.begin() + static_cast<std::ptrdiff_t>(i);
                PendingLoads.insert(PendingLoads.begin(), std::make_move_iterator(rest), std::make_move_iterator(due.end()));
                break;
            }
            if (!failed) read += size;
        }
        const auto cancels = [&](const TLoadRequest& later) {
            return later.kind == TLoadKind::Unload && sameTarget(later, request);
        };
        const bool cancelled = std::any_of(due.begin() + static_cast<std::ptrdiff_t>(i) + 1, due.end(), cancels);
        switch (request.kind) {
        case TLoadKind::Content: LoadContent(request, cancelled, initialized); break;
        case TLoadKind::Variables: LoadVariables(request); break;
        case TLoadKind::Text: LoadText(request); break;
        case TLoadKind::Unload: UnloadContent(request); break;
        }
    }
    RunScripts();
    // onLoadInit once the loaded movies' first frames ran, the latest load first.
    for (auto it = initialized.rbegin(); it != initialized.rend(); ++it)
        if (const Clip* clip = Find(it->first); clip && !clip->removed)
            CallListeners(it->second, "onLoadInit", {Value(ClipRef{it->first})});
    RunScripts();
}

}  // namespace show::swf
