// A text field's `filters` as scripts use them: set from an array of filter
// objects and read back as copies, like a clip's; and a field's copy made by
// duplicateMovieClip starting without the original's filters.
#include "tests/swf/support/ScriptCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace show::swf {
namespace {

using namespace test;

TEST(TextFieldFilters, SetReadBackAndNotCopiedByDuplicate)
{
    A script;
    CallDrop(script, "_root", "createTextField", {"field", 1.0, 0.0, 0.0, 100.0, 20.0});
    Let(script, "field", "_root", "field");
    TraceMember(script, "field", "filters");  // none yet
    // field.filters = [new flash.filters.BlurFilter(7, 3), "not a filter"]
    script.Push({"field"}).Do(Op::GetVariable).Push({"filters", "not a filter", 3.0, 7.0, 2.0, "flash"});
    script.Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember).Push({"BlurFilter"}).Do(Op::NewMethod);
    script.Push({2.0}).Do(Op::InitArray).Do(Op::SetMember);
    Let(script, "got", "field", "filters");
    TraceMember(script, "got", "length");
    script.Push({"got"}).Do(Op::GetVariable).Push({0.0}).Do(Op::GetMember).Push({"blurX"}).Do(Op::GetMember);
    script.Do(Op::Trace);
    // duplicateMovieClip("field", "copy", 2)
    script.Push({"field", "copy", 2.0}).Do(Op::CloneSprite);
    Let(script, "copy", "_root", "copy");
    TraceMember(script, "copy", "_name");
    Let(script, "copied", "copy", "filters");
    TraceMember(script, "copied", "length");
    Let(script, "kept", "field", "filters");
    TraceMember(script, "kept", "length");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"", "1", "7", "copy", "0", "1"}));
}

}  // namespace
}  // namespace show::swf
