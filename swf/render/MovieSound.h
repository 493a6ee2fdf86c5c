// TMovieSound: the sound of the movie a view plays, as one voice on the show's
// sound output. The voice opens when the view asks (once its movie has sound)
// and closes when the view lets the movie go. Its source asks the player for
// the movie's sound on the output's thread through a link that Stop detaches
// under a lock before the player goes: the source never reaches a destroyed
// player, and the output's thread only ever waits for that short detach, never
// for a frame the view is advancing or drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/AudioOutput.h"

namespace show::swf {

class Player;

class TMovieSound {
public:
    TMovieSound() = default;
    ~TMovieSound();
    TMovieSound(const TMovieSound&) = delete;
    TMovieSound& operator=(const TMovieSound&) = delete;

    // Where the voice plays from the next Start on (none: nowhere); stops the
    // voice that plays.
    void SetOutput(std::shared_ptr<TAudioOutput> output);
    bool HasOutput() const { return Output != nullptr; }

    // Opens a voice that plays `player`'s sound, unless one plays or there is
    // no output. The player must outlive the voice: Stop before it goes.
    void Start(Player& player);
    bool Playing() const { return Voice.has_value(); }
    // Stops the voice: once this returns, the output's thread no longer
    // reaches the player.
    void Stop();

    // Sound frames (AudioFormat.h) the player has given the voice since it opened.
    std::uint64_t FramesPlayed() const;

private:
    struct TLink;
    class TSource;

    std::shared_ptr<TAudioOutput> Output;
    std::shared_ptr<TLink> Link;  // shared with the voice's source while it plays
    std::optional<TAudioOutput::TVoiceId> Voice;
};

}  // namespace show::swf
