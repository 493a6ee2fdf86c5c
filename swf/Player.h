// Runs a movie: the main timeline and every sprite's, the display list, the
// bytecode of frames, buttons and clip events, and the mouse over buttons.
// Time is the host's: each Advance() is one frame period. Never throws on a
// damaged movie; a script runs a bounded number of actions per frame.
#pragma once

#include "swf/ActionHost.h"
#include "swf/DisplayObject.h"
#include "swf/Movie.h"

#include <cstdint>
#include <memory>

namespace show::swf {

class Player {
public:
    // Shows frame 0 (its tags and actions run) and plays. Scripts' trace
    // lines go to `trace` (a diagnostic tool's); without it they are dropped.
    explicit Player(std::shared_ptr<const Movie> movie, TraceLines trace = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // One frame period: every playing timeline moves one frame (the main one
    // wraps to frame 0 after its last frame, rebuilding its display list; a
    // one-frame movie stays), then the frames' actions run.
    void Advance();

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Goes to a 0-based main-timeline frame (clamped), running only its actions.
    void GotoFrame(uint32_t frame);
    uint32_t CurrentFrame() const;  // 0-based, main timeline
    uint32_t FrameCount() const;

    // The stage background: the movie's SetBackgroundColor, white without one.
    Rgba Background() const;

    const DisplayObject& Root() const;
    const Movie& GetMovie() const;

    // The mouse in stage twips; buttons change state and run their actions.
    void MouseMove(Point stage);
    void MouseDown();
    void MouseUp();
    void MouseLeave();
    bool OverButton() const;  // for the hand cursor

private:
    struct State;
    std::unique_ptr<State> Self;
};

}  // namespace show::swf
