#include "player/ExitRules.h"

#include <cstdlib>

namespace show {

namespace {
// Records the axis when it is unrecorded (and does not count it); otherwise
// counts it when the cursor is more than the threshold away.
bool AxisCounts(std::int32_t& recorded, std::int32_t position)
{
    if (recorded == 0) {
        recorded = position;
        return false;
    }
    return std::abs(recorded - position) > MouseMoveThreshold;
}
}  // namespace

bool InputEndsShow(TShowInput input, bool isEscape, TPoint cursor, const TExitSettings& settings,
                   TFirstMouse& firstMouse)
{
    switch (input) {
    case TShowInput::KeyPress: return isEscape || !settings.DisableKeyPress;
    case TShowInput::ButtonPress: return !settings.DisableMouse && !settings.FlashHasMouse;
    case TShowInput::MouseMove: {
        if (settings.DisableMouse || settings.FlashHasMouse) return false;
        const bool xCounts = AxisCounts(firstMouse.X, cursor.X);  // both axes are recorded before deciding
        const bool yCounts = AxisCounts(firstMouse.Y, cursor.Y);
        return xCounts || yCounts;
    }
    case TShowInput::SystemKey:
    case TShowInput::Other: return false;
    }
    return false;
}

}  // namespace show
