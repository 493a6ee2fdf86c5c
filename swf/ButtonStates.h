// The mouse state machine of buttons (and of clips with button events):
// which input moves a button from one state to the next, the condition bit of
// its actions and the clip event that transition fires, and which records a
// state shows. Push buttons keep the press while the mouse is dragged out;
// menu buttons (track as menu) give it up and take a press dragged onto them.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <optional>

namespace show::swf {

enum class ButtonMouseState : uint8_t { Idle, OverUp, OverDown, OutDown };
enum class MouseInput : uint8_t { Enter, EnterPressed, Leave, Press, Release };
enum class ButtonKind : uint8_t { Push, Menu };

struct ButtonTransition {
    ButtonMouseState to = ButtonMouseState::Idle;
    uint16_t condition = 0;  // ButtonCondition bit
    uint32_t clipEvent = 0;  // ClipEvent bit
};

// Nothing when the input does not apply in that state.
std::optional<ButtonTransition> NextButtonState(ButtonMouseState from, MouseInput input,
                                               ButtonKind kind = ButtonKind::Push);

// The record state bit shown: Up when idle, Over when over or pressed and
// dragged out, Down when pressed over it.
ButtonState DisplayedState(ButtonMouseState state);

}  // namespace show::swf
