// The buttons' mouse transitions as a table.
#include "swf/ButtonStates.h"

#include <array>

namespace show::swf {

namespace {

enum class Applies : uint8_t { Both, PushOnly, MenuOnly };

struct TransitionRow {
    ButtonMouseState from;
    MouseInput input;
    Applies applies;
    ButtonTransition transition;
};

using S = ButtonMouseState;
using M = MouseInput;

constexpr std::array<TransitionRow, 9> Transitions = {{
    {S::Idle, M::Enter, Applies::Both, {S::OverUp, IdleToOverUp, ClipRollOver}},
    {S::OverUp, M::Leave, Applies::Both, {S::Idle, OverUpToIdle, ClipRollOut}},
    {S::OverUp, M::Press, Applies::Both, {S::OverDown, OverUpToOverDown, ClipPress}},
    {S::OverDown, M::Release, Applies::Both, {S::OverUp, OverDownToOverUp, ClipRelease}},
    {S::OverDown, M::Leave, Applies::PushOnly, {S::OutDown, OverDownToOutDown, ClipDragOut}},
    {S::OutDown, M::Enter, Applies::PushOnly, {S::OverDown, OutDownToOverDown, ClipDragOver}},
    {S::OutDown, M::Release, Applies::PushOnly, {S::Idle, OutDownToIdle, ClipReleaseOutside}},
    {S::OverDown, M::Leave, Applies::MenuOnly, {S::Idle, OverDownToIdle, ClipDragOut}},
    {S::Idle, M::EnterPressed, Applies::MenuOnly, {S::OverDown, IdleToOverDown, ClipDragOver}},
}};

bool RowApplies(Applies applies, ButtonKind kind)
{
    return applies == Applies::Both || (applies == Applies::PushOnly) == (kind == ButtonKind::Push);
}

}  // namespace

std::optional<ButtonTransition> NextButtonState(ButtonMouseState from, MouseInput input, ButtonKind kind)
{
    for (const auto& row : Transitions)
        if (row.from == from && row.input == input && RowApplies(row.applies, kind)) return row.transition;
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
