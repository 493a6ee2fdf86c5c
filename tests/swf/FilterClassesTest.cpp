// The flash.filters classes and a clip's filters and blendMode as scripts
// use them: constructor arguments kept as the player keeps them (colours of
// 24 bits, alphas in 255ths, blurs clamped), clone and the filters getter
// giving copies, blendMode taking a name or a number and giving a name, and
// cacheAsBitmap false until set.
#include "tests/swf/support/ScriptCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace show::swf {
namespace {

using namespace test;

// name = new flash.filters.CLASS(args...)
A& NewFilter(A& script, const char* name, const char* className, const std::vector<Arg>& args)
{
    script.Push({name});
    PushArgs(script, args).Push({"flash"}).Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember);
    return script.Push({className}).Do(Op::NewMethod).Do(Op::SetVariable);
}

A& SetRootMember(A& script, const char* member, const Arg& value)
{
    script.Push({"_root"}).Do(Op::GetVariable).Push({member});
    return PushArg(script, value).Do(Op::SetMember);
}

TEST(FilterClasses, PropertiesCloneAndTheClipsCopies)
{
    A script;
    NewFilter(script, "f", "GlowFilter", {double(0x1200FF00), 0.5, 300.0, 8.0});
    TraceMember(script, "f", "color");
    TraceMember(script, "f", "alpha");
    TraceMember(script, "f", "blurX");
    TraceMember(script, "f", "blurY");
    TraceMember(script, "f", "strength");  // the class's default
    Call(script, "f", "clone", {});
    script.Push({"g"}).Do(Op::StackSwap).Do(Op::SetVariable);
    script.Push({"g"}).Do(Op::GetVariable).Push({"blurY", 2.0}).Do(Op::SetMember);
    TraceMember(script, "f", "blurY");  // the clone is a copy
    TraceMember(script, "g", "blurY");
    // _root.filters = [f]; then a change to f or to what the getter gave leaves the clip's alone.
    script.Push({"_root"}).Do(Op::GetVariable).Push({"filters", "f"}).Do(Op::GetVariable).Push({1.0}).Do(Op::InitArray);
    script.Do(Op::SetMember);
    script.Push({"f"}).Do(Op::GetVariable).Push({"blurX", 1.0}).Do(Op::SetMember);
    Let(script, "got", "_root", "filters");
    TraceMember(script, "got", "length");
    script.Push({"got"}).Do(Op::GetVariable).Push({0.0}).Do(Op::GetMember).Push({"blurX"}).Do(Op::GetMember);
    script.Do(Op::Trace);
    NewFilter(script, "d", "DropShadowFilter", {});
    TraceMember(script, "d", "distance");
    TraceMember(script, "d", "quality");
    TraceMember(script, "d", "hideObject");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"65280", "0.498039215686275", "255", "8", "2", "8", "2", "1",
                                                         "255", "4", "1", "false"}));
}

TEST(FilterClasses, BlendModeTakesANameOrANumber)
{
    A script;
    TraceMember(script, "_root", "blendMode");
    SetRootMember(script, "blendMode", "screen");
    TraceMember(script, "_root", "blendMode");
    SetRootMember(script, "blendMode", 14.0);
    TraceMember(script, "_root", "blendMode");
    SetRootMember(script, "blendMode", "no such mode");
    TraceMember(script, "_root", "blendMode");
    SetRootMember(script, "blendMode", 99.0);
    TraceMember(script, "_root", "blendMode");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"normal", "screen", "hardlight", "hardlight", "hardlight"}));
}

TEST(FilterClasses, CacheAsBitmapIsFalseUntilSetAndKeepsItsTruth)
{
    A script;
    TraceMember(script, "_root", "cacheAsBitmap");
    SetRootMember(script, "cacheAsBitmap", true);
    TraceMember(script, "_root", "cacheAsBitmap");
    SetRootMember(script, "cacheAsBitmap", 0.0);
    TraceMember(script, "_root", "cacheAsBitmap");
    SetRootMember(script, "cacheAsBitmap", "yes");
    TraceMember(script, "_root", "cacheAsBitmap");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"false", "true", "false", "true"}));
}

}  // namespace
}  // namespace show::swf
