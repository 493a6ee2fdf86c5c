// Playing a show's MIDI songs through the sound output, as the music list
// sees a playback: Play a song, Stop it, mute it, and hear of its end. The
// slow part (reading and checking the song, loading the synthesizer library
// and its sound font the first time, preparing the song) runs on a worker
// thread of the playback's own, so the show never waits for it; the song then
// plays on the output, and its end comes back on the playback's thread as
// Ended(Finished). A song that cannot be played (damaged, too large, no
// synthesizer or no sound font on the system) ends with Ended(Failed).
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/FluidSynthApi.h"
#include "audio/MidiFile.h"
#include "audio/MidiSong.h"
#include "media/MediaPlayback.h"
#include "package/MediaSource.h"

namespace show {

// What the synthesizer needs from the system.
struct TMidiSynthesizer {
    std::string Library = FluidSynthLibrary;
    std::vector<std::string> SoundFonts = SoundFontCandidates();  // the first readable one is used
};

// The largest MIDI song read: far above any real MIDI file.
inline constexpr std::uint64_t MaxMidiSongBytes = 4 << 20;

// Reads and checks the MIDI song in `source` (its bytes stay in `bytes`, which
// the check's Standard points into); an invalid check says why, a song that
// cannot be read or is too large included.
TMidiCheck ReadMidiSong(const TMediaSource& source, std::string& bytes);

class TMidiPlayback {
public:

    TMidiPlayback(std::shared_ptr<TAudioOutput> output, TPlaybackEvents events, TMidiSynthesizer synthesizer = {});
    // Stops the song and waits for the worker (at most the load in progress).
    ~TMidiPlayback();
    TMidiPlayback(const TMidiPlayback&) = delete;
    TMidiPlayback& operator=(const TMidiPlayback&) = delete;

    // Plays `song`, after stopping what played.
    void Play(const TMediaSource& song);
    // Stops at once; no event follows for what was playing.
    void Stop();
    void SetMute(bool mute);
    TPlaybackState State() const { return CurrentState; }
    // Why the last song failed.
    const std::string& Error() const { return LastError; }

private:
    struct TJob {
        std::uint64_t Generation = 0;
        TMediaSource Song;
    };

    void WorkerLoop();
    // On the worker: the song ready to play, or why not.
    std::shared_ptr<TMidiSong> Prepare(const TMediaSource& song, std::string& error);
    // Back on the playback's thread.
    void Prepared(std::uint64_t generation, std::shared_ptr<TMidiSong> song, const std::string& error);
    void SongEnded(std::uint64_t generation, bool played);

    std::shared_ptr<TAudioOutput> Output;
    TPlaybackEvents Events;
    const TMidiSynthesizer Synthesizer;
    QObject Receiver;  // where the worker and the output post back to this thread
    std::uint64_t Generation = 0;  // replies for an older song are dropped
    std::optional<TAudioOutput::TVoiceId> Voice;
    bool Muted = false;
    TPlaybackState CurrentState = TPlaybackState::Idle;
    std::string LastError;

    // The worker and what it shares with this thread.
    std::mutex JobMutex;
    std::condition_variable JobReady;
    std::optional<TJob> Pending;
    bool Quitting = false;
    // The worker's own: the library, loaded the first time a song needs it.
    bool LibraryTried = false;
    TFluidSynthApi Api;
    std::string LibraryError;
    std::string SoundFont;
    std::thread Worker;  // last: it starts once everything above is there
};

}  // namespace show
