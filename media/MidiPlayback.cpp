/*
 * Plays one MIDI song at a time, sharing the work among three threads. Play leaves a job for the
 * worker, whose Prepare checks the song and opens it; Prepared, back on the owner's thread, gives
 * it to the output, and the output's end callback is posted on to SongEnded. Generation is touched
 * only on the owner's thread: jobs and callbacks carry a copy, and a result whose copy no longer
 * matches is dropped. JobMutex guards Pending and Quitting, the only state both the worker and the
 * owner change.
 */
#include "media/MidiPlayback.h"

#include <QMetaObject>
#include <exception>

#include "audio/MidiFile.h"

namespace show {

TMidiCheck ReadMidiSong(const TMediaSource& source, std::string& bytes)
{
    TMidiCheck failed;
    try {
        const TMediaReader reader(source);
        // Checked before anything is read, so an oversized song costs no memory; exactly 4 << 20 =
        // 4194304 bytes is still accepted.
        if (reader.Size() > MaxMidiSongBytes) {
            failed.Error = "the song is too large for a MIDI file";
            return failed;
        }
        if (!reader.ReadAll(bytes)) {
            failed.Error = "the song cannot be read";
            return failed;
        }
    } catch (const std::exception& failure) {
        failed.Error = failure.what();
        return failed;
    }
    return CheckMidi(bytes);
}

TMidiPlayback::TMidiPlayback(std::shared_ptr<TAudioOutput> output, TPlaybackEvents events,
                             TMidiSynthesizer synthesizer)
    : Output(std::move(output)), Events(std::move(events)), Synthesizer(std::move(synthesizer)),
      Worker([this] { WorkerLoop(); })
{
}

TMidiPlayback::~TMidiPlayback()
{
    // Silences the output before the worker is joined, while all members its callback uses still
    // exist.
    Stop();
    {
        std::lock_guard lock(JobMutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        Quitting = true;
        Pending.reset();
    }
    JobReady.notify_all();
    Worker.join();
}

void TMidiPlayback::Play(const TMediaSource& song)
{
    Stop();
    CurrentState = TPlaybackState::Opening;
    {
        std::lock_guard lock(JobMutex);
        // Carries the Generation that Stop has just raised, so a song still being prepared for an
        // earlier Play is dropped when it arrives.
        Pending = TJob{Generation, song};  // a song not yet begun is replaced
    }
    JobReady.notify_all();
}

// Raising Generation is what keeps Ended from following: a prepared song or an end already queued
// for this thread no longer matches.
void TMidiPlayback::Stop()
{
    ++Generation;
    if (Voice) Output->Stop(*Voice);
    Voice.reset();
    CurrentState = TPlaybackState::Idle;
}

void TMidiPlayback::SetMute(bool mute)
{
    // Remembered even with no voice, as Prepared uses it for the starting gain of the next song.
    Muted = mute;
    if (Voice) Output->SetGain(*Voice, Muted ? 0.0F : 1.0F);
}

void TMidiPlayback::WorkerLoop()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(JobMutex);
            JobReady.wait(lock, [this] { return Quitting || Pending.has_value(); });
            // Comes before the job is taken, so a waiting song is not begun during shutdown.
            if (Quitting) return;
            job = std::move(*Pending);
            Pending.reset();
        }
        std::string error;
        // Runs with the mutex released, so Play and Stop do not wait for a slow load.
        std::shared_ptr<TMidiSong> song = Prepare(job.Song, error);
        QMetaObject::invokeMethod(
            &Receiver, [this, generation = job.Generation, song, error] { Prepared(generation, song, error); },
            Qt::QueuedConnection);
    }
}

// Checks the song before touching the library, so a damaged one fails without loading it. `bytes`
// has to live until Open returns, because check.Standard points into it.
std::shared_ptr<TMidiSong> TMidiPlayback::Prepare(const TMediaSource& source, std::string& error)
{
    std::string bytes;
    const TMidiCheck check = ReadMidiSong(source, bytes);
    if (!check.Valid) {
        error = check.Error;
        return nullptr;
    }
    if (!LibraryTried) {
        // Set before the attempt, so a failure is final for this object: later songs fail with the
        // stored LibraryError instead of trying again.
        LibraryTried = true;
        if (LoadFluidSynthApi(Synthesizer.Library, Api, LibraryError)) {
            SoundFont = FindSoundFont(Synthesizer.SoundFonts);
            if (SoundFont.empty()) LibraryError = "no General MIDI sound font is installed";
        }
    }
    if (!LibraryError.empty()) {
        error = LibraryError;
        return nullptr;
    }
    return TMidiSong::Open(Api, SoundFont, check.Standard, check.Seconds, error);
}

void TMidiPlayback::Prepared(std::uint64_t generation, std::shared_ptr<TMidiSong> song, const std::string& error)
{
    if (generation != Generation) return;  // stopped, or another song asked for, meanwhile
    if (!song) {
        LastError = error;
        CurrentState = TPlaybackState::Idle;
        if (Events.Ended) Events.Ended(TPlaybackEnd::Failed);
        return;
    }
    // The output calls back on its own thread; the end is handed over to this one.
    // Stop (also in the destructor) makes sure no call is under way once the
    // receiver goes, and events still queued for it go with it.
    const std::weak_ptr<TMidiSong> played = song;
    // The callback holds the song weakly, so it does not keep it alive by itself. Even a very
    // short song is handled in order: its end is queued and so runs after Voice and the state are
    // set below.
    Voice = Output->Play(
        std::move(song),
        [this, generation, played] {
            const std::shared_ptr<TMidiSong> ended = played.lock();  // the voice still holds it here
            // Read now, while the song is there; the queued call gets only the result.
            const bool early = ended && ended->EndedEarly();
            QMetaObject::invokeMethod(
                &Receiver, [this, generation, early] { SongEnded(generation, !early); }, Qt::QueuedConnection);
        },
        Muted ? 0.0F : 1.0F);
    CurrentState = TPlaybackState::Playing;
    if (Events.Playing) Events.Playing();
}

void TMidiPlayback::SongEnded(std::uint64_t generation, bool played)
{
    if (generation != Generation) return;
    // The voice has ended by itself, so its id is dropped without stopping it.
    Voice.reset();
    CurrentState = TPlaybackState::Idle;
    if (!played) LastError = "the synthesizer refused the song";
    if (Events.Ended) Events.Ended(played ? TPlaybackEnd::Finished : TPlaybackEnd::Failed);
}

}  // namespace show
