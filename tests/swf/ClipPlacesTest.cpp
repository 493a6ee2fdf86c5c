// The paths clips were placed at: kept past a clip's removal (references to
// it reach what is placed there since), unchanged by renames, and bounded.
#include "swf/ClipPlaces.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using Names = std::vector<std::string>;

TEST(ClipPlaces, PathsFromTheRootOutliveTheirClips)
{
    ClipPlaces places;
    places.Placed(1, 0, "");  // the root
    places.Placed(2, 1, "a");
    places.Placed(3, 2, "b");
    const struct {
        uint64_t id;
        std::optional<Names> expected;
    } cases[] = {{1, Names{}}, {2, Names{"a"}}, {3, Names{"a", "b"}}, {9, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(places.PathOf(c.id), c.expected) << c.id;

    places.Removed(3);
    places.Removed(2);
    EXPECT_EQ(places.PathOf(3), (Names{"a", "b"})) << "a gone clip keeps the path it had";
    EXPECT_EQ(places.PathOf(2), Names{"a"});
}

TEST(ClipPlaces, RemovedPathsAreForgottenOldestFirstPastTheBound)
{
    ClipPlaces places;
    places.Placed(1, 0, "");
    const uint64_t count = ClipPlaces::MaxRemembered + 1;
    for (uint64_t id = 2; id < 2 + count; ++id) {
        places.Placed(id, 1, "c");
        places.Removed(id);
    }
    EXPECT_EQ(places.PathOf(2), std::nullopt);
    EXPECT_EQ(places.PathOf(1 + count), Names{"c"});
}

}  // namespace
}  // namespace show::swf
