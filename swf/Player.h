// Runs a movie: the main timeline and every sprite's, the display list, the
// bytecode of frames, buttons and clip events, the mouse over buttons, and
// the movie's sound (mixed for the host to pull).
// Time is the host's: each Advance() is one frame period. Never throws on a
// damaged movie; a script runs a bounded number of actions per frame.
#pragma once

#include "swf/ActionHost.h"
#include "swf/BitmapPainter.h"
#include "swf/DisplayObject.h"
#include "swf/Movie.h"
#include "swf/PlayerInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

struct TPlayerOptions {
    // The folder of the movie's file on disk: the only place the movie may
    // load pictures, movies, sounds and data from (by relative names inside it).
    // Empty for a movie that has no folder (one embedded in a show): it loads nothing.
    std::string MovieFolder;
    // The steady clock (milliseconds) that bounds how long one frame's scripts
    // run; empty: none, only the count of actions bounds them, so a run comes
    // out the same on any machine (tests, tools). The on-screen view gives the system's.
    std::function<double()> ScriptClock;
    // The size (pixels) of the area the movie is shown in, as Stage.width and
    // height give it under the scale mode "noScale"; 0: the movie's own size.
    uint32_t ViewportWidth = 0, ViewportHeight = 0;
    // Decodes the PNG and GIF pictures a movie loads (and a loaded movie's
    // bitmaps of those kinds); empty: only JPEG pictures are read.
    std::function<std::optional<Image>(std::span<const uint8_t>)> DecodeImage;
    // Draws into scripts' bitmaps and filters them (BitmapData.draw,
    // applyFilter); empty: those change nothing.
    std::shared_ptr<TBitmapPainter> BitmapPainter;
};

class Player {
public:
    // Shows frame 0 (its tags and actions run) and plays. Scripts' trace
    // lines go to `trace` (a diagnostic tool's); without it they are dropped.
    explicit Player(std::shared_ptr<const Movie> movie, TraceLines trace = {}, TPlayerOptions options = {});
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
    // The levels above the main movie (_level1, ...) that movies were loaded
    // into, lowest first: drawn over the root.
    std::vector<const DisplayObject*> Levels() const;
    const Movie& GetMovie() const;

    // The mouse in stage twips; buttons change state and run their actions.
    void MouseMove(Point stage);
    void MouseDown();
    void MouseUp();
    void MouseLeave();
    bool OverButton() const;  // for the hand cursor
    void MouseWheel(int lines);  // lines away from the user are positive
    // The right (key code 2) or middle (4) button went down or up: no click,
    // only the key state scripts read and, for older movies, the end of the
    // focus rectangle.
    void OtherMouseButton(uint8_t keyCode, bool down);

    // Keys by Flash key code (PlayerInput.h), the character a key press typed,
    // and the editing commands of a focused text field.
    void KeyDown(uint8_t keyCode);
    void KeyUp(uint8_t keyCode);
    void TextInput(char32_t codepoint);
    void TextControl(TextCommand command);
    // An input method's text being composed (empty: none), shown in the
    // focused field at the caret until it is typed or the field loses the focus.
    void ComposeText(const std::string& text);
    // The window gained or lost the keyboard focus.
    void FocusChanged(bool focused);
    // The text a paste into a focused field inserts (the host's clipboard).
    void SetClipboardText(const std::string& text);
    // Where the yellow focus rectangle shows (stage twips): around the clip
    // or button Tab or a script focused, unless _focusrect turned it off then.
    std::optional<Rect> FocusRectangle() const;
    // Whether a script hid the pointer (Mouse.hide).
    bool PointerHidden() const;

    // The movie's sound, mixed into `frames` (interleaved stereo at 44.1 kHz,
    // audio/AudioFormat.h), filling all of it: silence where nothing plays.
    // A host's sound output calls it from its own thread; a tool without an
    // output calls it after each Advance with one frame period's worth, so
    // the sound follows the frame clock. Thread-safe against every other call.
    void RenderSound(std::span<int16_t> frames);
    // Whether the movie has made or may make sound (a sound or stream defined,
    // a Sound object made); once true it stays true. A host starts its output then.
    bool HasSound() const;
    // How many frames the main timeline's stream sound has been consumed ahead
    // of the frame shown; the host advances that many more frames before it
    // draws, so the picture keeps with the sound. 0 without a stream sound.
    uint32_t FramesBehindSound() const;

private:
    struct State;
    std::unique_ptr<State> Self;
};

}  // namespace show::swf
