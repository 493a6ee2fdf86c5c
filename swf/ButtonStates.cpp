// The buttons' mouse transitions as a table.
#include "swf/ButtonStates.h"

#include <array>

namespace show::swf {

namespace {

struct TransitionRow {
    ButtonMouseState from;
    MouseInput input;
    ButtonTransition transition;
};

using S = ButtonMouseState;
using M = MouseInput;

constexpr std::array<TransitionRow, 7> Transitions = {{
    {S::Idle, M::Enter, {S::OverUp, IdleToOverUp, ClipRollOver}},
    {S::OverUp, M::Leave, {S::Idle, OverUpToIdle, ClipRollOut}},
    {S::OverUp, M::Press, {S::OverDown, OverUpToOverDown, ClipPress}},
    {S::OverDown, M::Release, {S::OverUp, OverDownToOverUp, ClipRelease}},
    {S::OverDown, M::Leave, {S::OutDown, OverDownToOutDown, ClipDragOut}},
    {S::OutDown, M::Enter, {S::OverDown, OutDownToOverDown, ClipDragOver}},
    {S::OutDown, M::Release, {S::Idle, OutDownToIdle, ClipReleaseOutside}},
}};

}  // namespace

std::optional<ButtonTransition> NextButtonState(ButtonMouseState from, MouseInput input)
{
    for (const auto& row : Transitions)
        if (row.from == from && row.input == input) return row.transition;
    return std::nullopt;
}

ButtonState DisplayedState(ButtonMouseState state)
{
    switch (state) {
    case ButtonMouseState::Idle: return ButtonUp;
    case ButtonMouseState::OverUp:
    case ButtonMouseState::OutDown: return ButtonOver;
    case ButtonMouseState::OverDown: return ButtonDown;
    }
    return ButtonUp;
}

}  // namespace show::swf
