// Playing one media item on an mpv handle, as the show's presenters see it:
// one or more targets (a file, an embedded range, the entries of a RealMedia
// list) played in turn, with three events. Opened: a target's file is loaded
// and its video size known (0 x 0 without video). Playing: its first frame is
// on the surface, or, without video, its playback has started. Ended: the last
// target has ended, or failed. A target that cannot be played (missing,
// corrupt, not media, or nothing loaded within the open limit) is skipped.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/MediaEngine.h"
#include "media/MpvHandle.h"
#include "package/MediaSource.h"

namespace show {

struct TVideoSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool HasVideo() const { return Width > 0 && Height > 0; }
};

// Why an item ended.
enum class TPlaybackEnd {
    Finished,  // its last target played to its end
    Failed,    // no target could be played
};

// Where the playback of an item is.
enum class TPlaybackState { Idle, Opening, Open, Playing };

struct TPlaybackEvents {
    std::function<void(TVideoSize size)> Opened;
    std::function<void()> Playing;
    std::function<void(TPlaybackEnd end)> Ended;
};

class TMediaPlayback {
public:
    // How long a target may take to load before it counts as unplayable.
    static constexpr int OpenLimitMs = 15000;

    TMediaPlayback(const TMpvApi& api, TMpvPurpose purpose, TPlaybackEvents events, const TMpvOptions& extra = {});
    // A playback on `engine`; null while the engine is not ready.
    static std::unique_ptr<TMediaPlayback> OnEngine(const TMediaEngine& engine, TMpvPurpose purpose,
                                                    TPlaybackEvents events, const TMpvOptions& extra = {});

    bool IsValid() const { return Handle->IsValid(); }
    TMpvHandle& Mpv() { return *Handle; }

    // Plays `targets` (URLs or paths as the engine takes them) in turn.
    void Play(std::vector<std::string> targets);
    // Stops at once; no event follows for what was playing.
    void Stop();
    void SetMute(bool mute);
    void SetVolume(int percent);
    TPlaybackState State() const { return CurrentState; }
    // Reads a yes/no property of the engine (such as "mute"); `answer` gets
    // it on this thread, or false when the engine has no such property.
    void ReadFlag(const char* property, std::function<void(bool value)> answer);
    // The surface drew a frame of the current target.
    void FrameDrawn();
    // The engine shows the frames itself, in a window of its own: the first
    // frame is there when playback starts.
    void EngineShowsFrames() { FramesShownByEngine = true; }

    // The engine's URL of a show's medium: a local file as a file URL (so no
    // name is taken for a protocol or an option), an embedded range through the
    // stream protocol (registered until the item it is played in stops or
    // ends); empty for a medium that names nothing.
    std::string TargetFor(const TMediaSource& source);

private:
    void OnEvent(const mpv_event& event);
    void PlayNext();
    void TargetEnded(bool played);
    void SizeRead(const mpv_event& event);
    void BecomePlaying();
    // Whether playback starting means the first frame is on screen: without
    // video, or with the engine showing frames itself.
    bool PlayingAtRestart() const { return !Size.HasVideo() || FramesShownByEngine; }
    // The targets' stream registrations go: nothing opens them again.
    void ForgetTargets();

    std::unique_ptr<TMpvHandle> Handle;
    TPlaybackEvents Events;
    std::vector<std::string> Targets;
    std::size_t NextTarget = 0;
    bool AnyPlayed = false;
    std::uint64_t Generation = 0;     // replies for an older target (or a stopped one) are dropped
    std::int64_t ExpectedEntry = -1;  // the engine's playlist entry of the current target, once it says
    std::int64_t StartedEntry = -1;   // the entry the engine started last
    TVideoSize Size;
    int SizeRepliesDue = 0;
    bool Restarted = false;           // playback of the current target has started
    bool Loaded = false;              // the engine loaded the current target's file
    bool FramesShownByEngine = false;
    std::map<std::uint64_t, std::function<void(bool)>> FlagReads;  // by reply id
    std::uint64_t NextFlagRead = 1;
    TPlaybackState CurrentState = TPlaybackState::Idle;
    QTimer OpenWatchdog;
};

}  // namespace show
