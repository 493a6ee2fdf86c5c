// The volumes Sound objects set on clips: kept for clips that are there, and
// still taken after many clips that had one have gone (their settings make
// room, so a long-running movie that sets a volume on each new clip keeps
// being heard as it asks). Fixtures are written with the SWF writer.
#include "swf/Parser.h"
#include "swf/PlayerStage.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using writer::ActionAssembler;
using writer::Op;

// s = new Sound(_root.createEmptyMovieClip(name, depth))
void SoundOnNewClip(ActionAssembler& script, const std::string& name, double depth)
{
    script.Push({"s", depth, name, 2.0, "_root"}).Do(Op::GetVariable).Push({"createEmptyMovieClip"}).Do(Op::CallMethod);
    script.Push({1.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
}

void SetVolume(ActionAssembler& script, double volume)
{
    script.Push({volume, 1.0, "s"}).Do(Op::GetVariable).Push({"setVolume"}).Do(Op::CallMethod).Do(Op::Pop);
}

TEST(SoundControl, AVolumeIsTakenAfterManyClipsWithOneHaveGone)
{
    ActionAssembler script;
    // Each new clip at depth 1 replaces the one before: 5000 clips, each with a volume, come and go.
    script.Push({"i", 0.0}).Do(Op::SetVariable).Label("again");
    SoundOnNewClip(script, "passing", 1);
    SetVolume(script, 50);
    script.Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    script.Push({"i"}).Do(Op::GetVariable).Push({5000.0}).Do(Op::Less2).If("again");
    SoundOnNewClip(script, "last", 2);
    SetVolume(script, 7);
    script.Push({"r", 0.0, "s"}).Do(Op::GetVariable).Push({"getVolume"}).Do(Op::CallMethod).Do(Op::SetVariable);
    writer::SwfWriter movie(8, {0, 4000, 0, 4000}, 12);
    movie.DoAction(script.Bytes()).ShowFrame();
    ParseResult parsed = ParseMovie(movie.Finish(), {});
    ASSERT_TRUE(parsed.movie) << parsed.error;
    Stage stage(std::make_shared<const Movie>(std::move(*parsed.movie)));
    const auto& members = stage.RootClip().variables->members;
    ASSERT_TRUE(members.contains("i"));
    EXPECT_EQ(ToString(members.at("i"), 8), "5000") << "the loop ran";
    ASSERT_TRUE(members.contains("r"));
    EXPECT_EQ(ToString(members.at("r"), 8), "7");
}

}  // namespace
}  // namespace show::swf
