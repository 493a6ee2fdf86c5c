// The player's choice of window platform before the toolkit starts: an
// explicit QT_QPA_PLATFORM is kept, X is taken wherever there is a display
// (XWayland too), Wayland only without one.
#include <gtest/gtest.h>

#include "app/WindowPlatform.h"

namespace show {
namespace {

TEST(WindowPlatform, TakesXWhereThereIsADisplayAndWaylandOnlyWithoutOne)
{
    struct TCase {
        std::string Given;
        bool X11;
        bool Wayland;
        std::string Chosen;  // empty: the toolkit's own choice
    } const cases[] = {
        {"", true, false, "xcb"},
        {"", true, true, "xcb"},
        {"", false, true, "wayland"},
        {"", false, false, ""},
        {"offscreen", true, true, ""},
        {"wayland", true, true, ""},
    };
    for (const TCase& row : cases)
        EXPECT_EQ(ChooseWindowPlatform(row.Given, row.X11, row.Wayland), row.Chosen)
            << "QT_QPA_PLATFORM '" << row.Given << "', X " << row.X11 << ", Wayland " << row.Wayland;
}

}  // namespace
}  // namespace show
