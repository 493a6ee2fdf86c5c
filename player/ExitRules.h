// Which inputs end a show: a pure decision from the settings, the input, the
// cursor position and the first recorded mouse position (which it updates).
#pragma once

#include <cstdint>

#include "player/Geometry.h"

namespace show {

enum class TShowInput {
    KeyPress,     // an ordinary key press
    SystemKey,    // a key pressed with Alt, or F10: never ends the show
    MouseMove,
    ButtonPress,  // left, right or middle button down
    Other,        // wheel, releases, everything else: never ends the show
};

struct TExitSettings {
    bool DisableMouse = false;
    bool DisableKeyPress = false;
    bool FlashHasMouse = false;  // a Flash item that takes the mouse is on screen
};

// The first mouse position, recorded axis by axis; 0 means "not recorded yet",
// so a cursor on the left or top edge leaves that axis unrecorded.
struct TFirstMouse {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// The distance on either axis beyond which a mouse movement ends the show.
inline constexpr std::int32_t MouseMoveThreshold = 5;

// True when the input ends the show. `isEscape` tells whether a key press is Esc.
bool InputEndsShow(TShowInput input, bool isEscape, TPoint cursor, const TExitSettings& settings,
                   TFirstMouse& firstMouse);

}  // namespace show
