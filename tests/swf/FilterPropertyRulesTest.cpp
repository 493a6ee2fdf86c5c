// The filter classes' properties as scripts see them: for-in lists a class's
// properties in the player's order with clone after them; a bevel's type
// is "full" for any word but "inner" and "outer"; a colour matrix keeps its
// cells when given nothing and takes a missing cell as not a number; a
// convolution matrix takes as many cells as its list has (a string's length
// counts, a number has none), at least its size's, and never shrinks when
// the size does.
#include "tests/swf/support/ScriptCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace show::swf {
namespace {

using namespace test;

// name = new flash.filters.CLASS()
A& NewFilter(A& script, const char* name, const char* className)
{
    script.Push({name, 0.0, "flash"}).Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember);
    return script.Push({className}).Do(Op::NewMethod).Do(Op::SetVariable);
}

// object.member = value
A& SetTo(A& script, const char* object, const char* member, const PushItem& value)
{
    return script.Push({object}).Do(Op::GetVariable).Push({member, value}).Do(Op::SetMember);
}

// object.member = [numbers...]
A& SetToArray(A& script, const char* object, const char* member, const std::vector<double>& numbers)
{
    script.Push({object}).Do(Op::GetVariable).Push({member});
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) script.Push({*it});
    return script.Push({double(numbers.size())}).Do(Op::InitArray).Do(Op::SetMember);
}

// trace(object.member[index])
A& TraceCell(A& script, const char* object, const char* member, double index)
{
    return script.Push({object}).Do(Op::GetVariable).Push({member}).Do(Op::GetMember).Push({index}).Do(Op::GetMember).Do(Op::Trace);
}

A& TraceLength(A& script, const char* object, const char* member)
{
    return script.Push({object}).Do(Op::GetVariable).Push({member}).Do(Op::GetMember).Push({"length"}).Do(Op::GetMember).Do(Op::Trace);
}

TEST(FilterPropertyRules, ForInListsThePropertiesInThePlayersOrderThenClone)
{
    A script;
    NewFilter(script, "g", "GlowFilter");
    // for (k in g) trace(k): the names come newest first, then the end marker.
    script.Push({"g"}).Do(Op::GetVariable).Record(0x55, {});
    for (int i = 0; i < 10; ++i) script.Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"clone", "strength", "blurY", "blurX", "knockout", "inner",
                                                         "quality", "alpha", "color", "undefined"}));
}

TEST(FilterPropertyRules, BevelTypeAndMatrixLists)
{
    A script;
    NewFilter(script, "b", "BevelFilter");
    SetTo(script, "b", "type", "INNER");
    TraceMember(script, "b", "type");
    SetTo(script, "b", "type", "outer");
    TraceMember(script, "b", "type");
    NewFilter(script, "m", "ColorMatrixFilter");
    SetTo(script, "m", "matrix", writer::Null{});
    TraceCell(script, "m", "matrix", 0);  // kept: the identity's first cell
    SetToArray(script, "m", "matrix", {2});
    TraceLength(script, "m", "matrix");
    TraceCell(script, "m", "matrix", 0);
    TraceCell(script, "m", "matrix", 1);
    NewFilter(script, "c", "ConvolutionFilter");
    SetTo(script, "c", "matrix", "ABC");
    TraceLength(script, "c", "matrix");
    TraceCell(script, "c", "matrix", 2);
    SetTo(script, "c", "matrix", 1234.0);
    TraceLength(script, "c", "matrix");
    SetTo(script, "c", "matrixX", 2.0);
    SetTo(script, "c", "matrixY", 2.0);
    TraceLength(script, "c", "matrix");
    SetToArray(script, "c", "matrix", {1, 2, 3, 4, 5});
    SetTo(script, "c", "matrixX", 0.0);
    TraceLength(script, "c", "matrix");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"full", "outer", "1", "20", "2", "NaN", "3", "NaN", "0", "4", "5"}));
}

}  // namespace
}  // namespace show::swf
