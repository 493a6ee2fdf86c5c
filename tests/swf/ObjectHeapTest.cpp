// The scripts' object heap: a collection keeps what the roots reach (through
// members and prototypes, cycles included) and frees the rest, however long a
// chain; a movie that makes cyclic objects on every frame keeps to a bounded
// number of them however long it plays.
#include "swf/PlayerStage.h"
#include "swf/script/ObjectHeap.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tests/swf/support/MovieBuilder.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using test::ActionAssembler;
using test::MovieBuilder;
using test::Op;
using A = ActionAssembler;

TEST(ObjectHeap, ACollectionKeepsWhatTheRootsReachCyclesIncluded)
{
    ObjectHeap heap;
    ScriptObject* kept = heap.Make();
    ScriptObject* partner = heap.Make();
    ScriptObject* inherited = heap.Make();
    kept->members["partner"] = Value(partner);
    partner->members["back"] = Value(kept);  // a cycle
    partner->prototype = inherited;
    ScriptObject* lonely = heap.Make();
    lonely->members["self"] = Value(lonely);  // a cycle nothing reaches
    heap.Make();
    ASSERT_EQ(heap.LiveCount(), 5u);

    heap.Collect([&](ObjectHeap::Marker& marker) { marker.Mark(kept); });
    EXPECT_EQ(heap.LiveCount(), 3u) << "kept, its partner and the partner's prototype";
    EXPECT_EQ(partner->members["back"].AsObject(), kept);
    EXPECT_FALSE(kept->marked) << "marks are cleared for the next collection";

    heap.Collect([](ObjectHeap::Marker&) {});
    EXPECT_EQ(heap.LiveCount(), 0u);
}

TEST(ObjectHeap, ALongChainIsCollectedWithoutDeepRecursion)
{
    ObjectHeap heap;
    ScriptObject* head = heap.Make();
    ScriptObject* at = head;
    for (int i = 0; i < 1'000'000; ++i) {
        ScriptObject* next = heap.Make();
        at->members["next"] = Value(next);
        at = next;
    }
    heap.Collect([&](ObjectHeap::Marker& marker) { marker.Mark(head); });
    EXPECT_EQ(heap.LiveCount(), 1'000'001u);
    heap.Collect([](ObjectHeap::Marker&) {});
    EXPECT_EQ(heap.LiveCount(), 0u);
}

// Each frame makes an object that holds itself and replaces the one kept in a
// variable, and an array that replaces the last: without collections the heap
// would hold every one of them.
TEST(ObjectHeap, AMovieMakingCyclesEveryFrameStaysBounded)
{
    const A script = A()
                         .Push({"kept"})
                         .Push({0.0})
                         .Do(Op::InitObject)
                         .Do(Op::SetVariable)
                         .Push({"kept"})
                         .Do(Op::GetVariable)
                         .Push({"self", "kept"})
                         .Do(Op::GetVariable)
                         .Do(Op::SetMember)
                         .Push({"list", 1.0, 2.0, 3.0, 3.0})
                         .Do(Op::InitArray)
                         .Do(Op::SetVariable);
    MovieBuilder movie;
    movie.Main().Action(0, script.Bytes()).Frames(2);
    Stage stage(movie.Build());
    constexpr int Frames = 40'000;
    for (int frame = 0; frame < Frames; ++frame) stage.AdvanceAll();
    EXPECT_LT(stage.Heap.LiveCount(), 10'000u) << "some " << Frames << " objects were made";
    const Value kept = stage.ClipOf(stage.Root)->variables->members.at("kept");
    ASSERT_EQ(kept.Kind(), ValueKind::Object);
    EXPECT_EQ(kept.AsObject()->members.at("self").AsObject(), kept.AsObject()) << "what is reachable stays whole";
}

}  // namespace
}  // namespace show::swf
