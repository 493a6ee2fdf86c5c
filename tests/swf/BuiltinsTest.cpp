// The built-in classes as scripts use them: Math, the global functions,
// String methods on string values, Array methods and lengths, Function.call,
// `new` on a script's constructor with its prototype, toString of objects and
// arrays in text, and for-in leaving built-in and hidden members out. Each case
// is a frame script whose traced lines are compared.
#include "swf/PlayerStage.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tests/swf/support/MovieBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace show::swf {
namespace {

using test::ActionAssembler;
using test::MovieBuilder;
using test::Op;
using A = ActionAssembler;

std::vector<std::string> TraceOf(const A& script, uint8_t version = 7)
{
    MovieBuilder movie;
    movie.Version(version);
    movie.Main().Action(0, script.Bytes()).Frames(1);
    std::vector<std::string> lines;
    Stage stage(movie.Build(), [&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

// Calls `object.method(arguments...)` and traces the result.
A TraceMethod(A script, const char* object, const char* method, std::vector<test::PushItem> arguments)
{
    std::vector<test::PushItem> pushed(arguments.rbegin(), arguments.rend());
    pushed.push_back(static_cast<double>(arguments.size()));
    pushed.push_back(object);
    return script.Push(pushed).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod).Do(Op::Trace);
}

TEST(Builtins, MathGlobalFunctionsAndStringMethods)
{
    struct Case {
        const char* Name;
        A Script;
        std::vector<std::string> Expected;
    } cases[] = {
        {"Math", TraceMethod(TraceMethod(A(), "Math", "max", {3.0, 7.0, -2.0}), "Math", "floor", {-2.5}), {"7", "-3"}},
        {"Math.PI", A().Push({"Math"}).Do(Op::GetVariable).Push({"PI"}).Do(Op::GetMember).Do(Op::Trace), {"3.14159265358979"}},
        {"parseInt and parseFloat",
         A().Push({16.0, "ff", 2.0, "parseInt"}).Do(Op::CallFunction).Do(Op::Trace)
             .Push({" 12px", 1.0, "parseInt"}).Do(Op::CallFunction).Do(Op::Trace)
             .Push({"x", 1.0, "parseInt"}).Do(Op::CallFunction).Do(Op::Trace)
             .Push({"-1.5e2abc", 1.0, "parseFloat"}).Do(Op::CallFunction).Do(Op::Trace),
         {"255", "12", "NaN", "-150"}},
        {"escape", A().Push({"a b&c", 1.0, "escape"}).Do(Op::CallFunction).Do(Op::Trace), {"a%20b%26c"}},
        {"string methods",
         A().Push({"s", "Hello"}).Do(Op::SetVariable)
             .Push({1.0, 1.0, "s"}).Do(Op::GetVariable).Push({"charAt"}).Do(Op::CallMethod).Do(Op::Trace)
             .Push({0.0, "s"}).Do(Op::GetVariable).Push({"toUpperCase"}).Do(Op::CallMethod).Do(Op::Trace)
             .Push({"l", 1.0, "s"}).Do(Op::GetVariable).Push({"indexOf"}).Do(Op::CallMethod).Do(Op::Trace)
             .Push({"s"}).Do(Op::GetVariable).Push({"length"}).Do(Op::GetMember).Do(Op::Trace),
         {"e", "HELLO", "2", "5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceOf(c.Script), c.Expected) << c.Name;
}

TEST(Builtins, ArraysKeepTheirLengthAndReadAsText)
{
    const A script = A()
                         .Push({"list", 3.0, 2.0, 1.0, 3.0})
                         .Do(Op::InitArray)
                         .Do(Op::SetVariable)  // list = [1, 2, 3]
                         .Push({"list"})
                         .Do(Op::GetVariable)
                         .Do(Op::Trace)  // as text: its join
                         .Push({4.0, 1.0, "list"})
                         .Do(Op::GetVariable)
                         .Push({"push"})
                         .Do(Op::CallMethod)
                         .Do(Op::Trace)  // the new length
                         .Push({"list"})
                         .Do(Op::GetVariable)
                         .Push({"9", "x"})
                         .Do(Op::SetMember)  // list[9] = "x"
                         .Push({"list"})
                         .Do(Op::GetVariable)
                         .Push({"length"})
                         .Do(Op::GetMember)
                         .Do(Op::Trace)
                         .Push({"list"})
                         .Do(Op::GetVariable)
                         .Push({"length", 2.0})
                         .Do(Op::SetMember)  // list.length = 2
                         .Push({"-", 1.0, "list"})
                         .Do(Op::GetVariable)
                         .Push({"join"})
                         .Do(Op::CallMethod)
                         .Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"1,2,3", "4", "10", "1-2"}));
}

// function Point(x) { this.x = x; }  Point.prototype.twice = function () { return this.x * 2; };
// p = new Point(21); trace(p.twice()); trace(p.constructor == Point); trace(p);
TEST(Builtins, NewRunsAScriptConstructorWhoseObjectsInheritItsPrototype)
{
    const A constructorBody = A().Push({"this"}).Do(Op::GetVariable).Push({"x", "x"}).Do(Op::GetVariable).Do(Op::SetMember);
    const A methodBody = A().Push({"this"}).Do(Op::GetVariable).Push({"x"}).Do(Op::GetMember).Push({2.0}).Do(Op::Multiply).Do(Op::Return);
    const A script = A()
                         .DefineFunction("Point", {"x"}, constructorBody)
                         .Push({"Point"})
                         .Do(Op::GetVariable)
                         .Push({"prototype"})
                         .Do(Op::GetMember)
                         .Push({"twice"})
                         .DefineFunction("", {}, methodBody)
                         .Do(Op::SetMember)
                         .Push({"p", 21.0, 1.0, "Point"})
                         .Do(Op::NewObject)
                         .Do(Op::SetVariable)
                         .Push({0.0, "p"})
                         .Do(Op::GetVariable)
                         .Push({"twice"})
                         .Do(Op::CallMethod)
                         .Do(Op::Trace)
                         .Push({"p"})
                         .Do(Op::GetVariable)
                         .Push({"constructor"})
                         .Do(Op::GetMember)
                         .Push({"Point"})
                         .Do(Op::GetVariable)
                         .Do(Op::StrictEquals)
                         .Do(Op::Trace)
                         .Push({"p"})
                         .Do(Op::GetVariable)
                         .Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"42", "true", "[object Object]"}));
}

// function Base() {} function Derived() {} Derived extends Base; d = new Derived();
// d instanceof Base, d instanceof Derived, {} instanceof Base, and casts.
TEST(Builtins, ExtendsMakesInstancesOfTheBaseClassToo)
{
    const auto instanceOf = [](A script, const char* object, const char* constructor) {
        return script.Push({object}).Do(Op::GetVariable).Push({constructor}).Do(Op::GetVariable).Record(0x54, {}).Do(Op::Trace);
    };
    A script = A()
                   .DefineFunction("Base", {}, A())
                   .DefineFunction("Derived", {}, A())
                   .Push({"Derived"})
                   .Do(Op::GetVariable)
                   .Push({"Base"})
                   .Do(Op::GetVariable)
                   .Record(0x69, {})  // Extends
                   .Push({"d", 0.0, "Derived"})
                   .Do(Op::NewObject)
                   .Do(Op::SetVariable)
                   .Push({"plain", 0.0})
                   .Do(Op::InitObject)
                   .Do(Op::SetVariable);
    script = instanceOf(instanceOf(instanceOf(script, "d", "Base"), "d", "Derived"), "plain", "Base");
    script.Push({"Base"}).Do(Op::GetVariable).Push({"plain"}).Do(Op::GetVariable).Record(0x2B, {}).Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"true", "true", "false", "null"}));
}

// o = {a: 1, b: 2}: ASSetPropFlags hides a from for-in, makes every member
// read-only, then b undeletable and writable again.
TEST(Builtins, PropertyFlagsHideProtectAndFreezeMembers)
{
    const auto setFlags = [](A script, test::PushItem names, double set, double clear) {
        return script.Push({clear, set, names, "o"}).Do(Op::GetVariable).Push({4.0, "ASSetPropFlags"}).Do(Op::CallFunction).Do(Op::Pop);
    };
    A script = A().Push({"o", "a", 1.0, "b", 2.0, 2.0}).Do(Op::InitObject).Do(Op::SetVariable);
    script = setFlags(script, "a", 1, 0);
    script.Push({"o"}).Do(Op::GetVariable).Record(0x55, {}).Do(Op::Trace).Do(Op::Trace);  // b, then the undefined that ends the names
    script = setFlags(script, test::Null{}, 4, 0);
    script.Push({"o"}).Do(Op::GetVariable).Push({"b", 5.0}).Do(Op::SetMember);
    script.Push({"o"}).Do(Op::GetVariable).Push({"b"}).Do(Op::GetMember).Do(Op::Trace);
    script = setFlags(script, "b", 2, 4);
    script.Push({"o"}).Do(Op::GetVariable).Push({"b"}).Do(Op::Delete).Do(Op::Trace);
    script.Push({"o"}).Do(Op::GetVariable).Push({"b", 6.0}).Do(Op::SetMember);
    script.Push({"o"}).Do(Op::GetVariable).Push({"b"}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"b", "undefined", "2", "false", "6"}));
}

// o = {a: 1, b: 2}; ASSetPropFlags(o, "a", A); ASSetPropFlags(o, "b", B);
// trace(o.a); trace(o.b): a version flag hides a member from the movies
// before its version, each member by its own flags (the flags given to one
// member do not hide another).
TEST(Builtins, VersionFlagsHideMembersFromOlderMoviesOnly)
{
    constexpr double HiddenBefore6 = 128, HiddenBefore7 = 1024, HiddenBefore9 = 8192;
    struct Case {
        double flagsOfA, flagsOfB;
        uint8_t version;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {HiddenBefore7, 0, 6, {"undefined", "2"}},
        {HiddenBefore7, 0, 7, {"1", "2"}},
        {HiddenBefore9, 0, 8, {"undefined", "2"}},
        {HiddenBefore6, HiddenBefore9, 8, {"1", "undefined"}},
        {HiddenBefore9, HiddenBefore6, 6, {"undefined", "2"}},
        {HiddenBefore6, HiddenBefore6, 9, {"1", "2"}},
    };
    for (const Case& c : cases) {
        A script = A().Push({"o", "a", 1.0, "b", 2.0, 2.0}).Do(Op::InitObject).Do(Op::SetVariable);
        for (const auto& [name, flags] : {std::pair{"a", c.flagsOfA}, std::pair{"b", c.flagsOfB}})
            script.Push({0.0, flags, name, "o"}).Do(Op::GetVariable).Push({4.0, "ASSetPropFlags"}).Do(Op::CallFunction).Do(Op::Pop);
        for (const char* name : {"a", "b"}) script.Push({"o"}).Do(Op::GetVariable).Push({name}).Do(Op::GetMember).Do(Op::Trace);
        EXPECT_EQ(TraceOf(script, c.version), c.expected)
            << "flags " << c.flagsOfA << ", " << c.flagsOfB << ", version " << int(c.version);
    }
}

// o = {stored: 5}; o.addProperty("twice", function () { return this.stored * 2; },
//                                     function (v) { this.stored = v; });
// trace(o.twice); o.twice = 20; trace(o.stored); trace(o.twice);
// child inherits from o: child.twice reads through the getter with child as this.
TEST(Builtins, AddPropertyReadsAndWritesThroughFunctions)
{
    const A getter = A().Push({"this"}).Do(Op::GetVariable).Push({"stored"}).Do(Op::GetMember).Push({2.0}).Do(Op::Multiply).Do(Op::Return);
    const A setter = A().Push({"this"}).Do(Op::GetVariable).Push({"stored", "v"}).Do(Op::GetVariable).Do(Op::SetMember);
    const auto read = [](A script, const char* object, const char* member) {
        return script.Push({object}).Do(Op::GetVariable).Push({member}).Do(Op::GetMember).Do(Op::Trace);
    };
    A script = A().Push({"o", "stored", 5.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable);
    script.DefineFunction("", {"v"}, setter).DefineFunction("", {}, getter).Push({"twice", 3.0, "o"}).Do(Op::GetVariable)
        .Push({"addProperty"}).Do(Op::CallMethod).Do(Op::Trace);
    script = read(script, "o", "twice");
    script.Push({"o"}).Do(Op::GetVariable).Push({"twice", 20.0}).Do(Op::SetMember);
    script = read(read(script, "o", "stored"), "o", "twice");
    script.Push({"child", 0.0}).Do(Op::InitObject).Do(Op::SetVariable);
    script.Push({"child"}).Do(Op::GetVariable).Push({"__proto__", "o"}).Do(Op::GetVariable).Do(Op::SetMember);
    script.Push({"child"}).Do(Op::GetVariable).Push({"stored", 1.5}).Do(Op::SetMember);
    script = read(script, "child", "twice");
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"true", "10", "20", "40", "3"}));
}

// o = {a: 1}; o.prototype-less for-in lists a; an array lists its indices, not
// its length; Object.prototype.extra = 2 shows in both, the built-ins never.
TEST(Builtins, ForInListsOwnAndInheritedMembersButNotHiddenOnes)
{
    const auto enumerate = [](A script, const char* name) {
        // for (k in name) trace(k): Enumerate2 pushes undefined (which equals null) then the names.
        script.Push({name}).Do(Op::GetVariable).Record(0x55, {});
        for (int i = 0; i < 4; ++i) script.Do(Op::Trace);
        return script;
    };
    A script = A()
                   .Push({"Object"})
                   .Do(Op::GetVariable)
                   .Push({"prototype"})
                   .Do(Op::GetMember)
                   .Push({"extra", 2.0})
                   .Do(Op::SetMember)
                   .Push({"o", "a", 1.0, 1.0})
                   .Do(Op::InitObject)
                   .Do(Op::SetVariable)
                   .Push({"list", "z", 1.0})
                   .Do(Op::InitArray)
                   .Do(Op::SetVariable);
    script = enumerate(enumerate(script, "o"), "list");
    const std::vector<std::string> lines = TraceOf(script);
    ASSERT_EQ(lines.size(), 8u);
    // Each list: two names in some order, then the undefined that ends it.
    EXPECT_EQ((std::set<std::string>{lines[0], lines[1]}), (std::set<std::string>{"a", "extra"}));
    EXPECT_EQ(lines[2], "undefined");
    EXPECT_EQ((std::set<std::string>{lines[4], lines[5]}), (std::set<std::string>{"0", "extra"})) << "no length";
    EXPECT_EQ(lines[6], "undefined");
}

// Sets the process's time zone for one test and puts the old one back.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneForTest()
    {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// d = new Date(arguments...)
A MakeDate(A script, std::vector<test::PushItem> arguments)
{
    std::vector<test::PushItem> pushed{"d"};
    pushed.insert(pushed.end(), arguments.rbegin(), arguments.rend());
    pushed.push_back(static_cast<double>(arguments.size()));
    pushed.push_back("Date");
    return script.Push(pushed).Do(Op::NewObject).Do(Op::SetVariable);
}

// Dates in a zone with summer time (Central European, as a POSIX rule, so no
// zone database is needed): fields roll over, local time follows the zone's
// offset of the day, and invalid dates stay invalid.
TEST(Builtins, DatesReadAndSetTheirFieldsInTheSystemZone)
{
    const ZoneForTest zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* Name;
        A Script;
        std::vector<std::string> Expected;
    } cases[] = {
        {"local fields to UTC time and text",
         TraceMethod(TraceMethod(MakeDate(A(), {2001.0, 0.0, 31.0, 12.0, 30.0}), "d", "getTime", {}), "d", "toString", {}),
         {"980940600000", "Wed Jan 31 12:30:00 GMT+0100 2001"}},
        {"a month past the month's days rolls over",
         TraceMethod(TraceMethod(TraceMethod(MakeDate(A(), {2001.0, 0.0, 31.0}), "d", "setMonth", {1.0}), "d", "getMonth", {}),
                     "d", "getDate", {}),
         {"983574000000", "2", "3"}},
        {"summer time's offset",
         TraceMethod(TraceMethod(MakeDate(A(), {2001.0, 6.0, 1.0, 0.0, 30.0}), "d", "getTimezoneOffset", {}), "d",
                     "getUTCHours", {}),
         {"-120", "22"}},
        {"UTC fields and two-digit years",
         TraceMethod(TraceMethod(MakeDate(A(), {99.0, 11.0}), "d", "getFullYear", {}), "Date", "UTC", {2000.0, 1.0, 29.0}),
         {"1999", "951782400000"}},
        {"before 1970, by day of the week",
         TraceMethod(TraceMethod(MakeDate(A(), {-86400000.0 * 365 - 1}), "d", "getUTCDay", {}), "d", "getUTCFullYear", {}),
         {"2", "1968"}},
        {"an invalid date",
         TraceMethod(TraceMethod(TraceMethod(MakeDate(A(), {"x"}), "d", "toString", {}), "d", "setDate", {3.0}), "d",
                     "getHours", {}),
         {"Invalid Date", "NaN", "NaN"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceOf(c.Script), c.Expected) << c.Name;
}

// A Color over the root clip: one colour set is read back, whole and as the
// transform's parts; setTransform changes only the parts it is given.
TEST(Builtins, ColorSetsAndReadsTheClipsColourTransform)
{
    A script = A().Push({"c", "_root", 1.0, "Color"}).Do(Op::NewObject).Do(Op::SetVariable);
    script = TraceMethod(TraceMethod(script, "c", "setRGB", {static_cast<double>(0x336699)}), "c", "getRGB", {});
    script = script.Push({"t", 0.0, "c"}).Do(Op::GetVariable).Push({"getTransform"}).Do(Op::CallMethod).Do(Op::SetVariable);
    for (const char* part : {"ra", "gb", "aa"})
        script = script.Push({"t"}).Do(Op::GetVariable).Push({part}).Do(Op::GetMember).Do(Op::Trace);
    script = script.Push({"ra", 50.0, "bb", 10.0, 2.0}).Do(Op::InitObject);
    script = script.Push({1.0, "c"}).Do(Op::GetVariable).Push({"setTransform"}).Do(Op::CallMethod).Do(Op::Pop);
    script = TraceMethod(script, "c", "getRGB", {});
    script = script.Push({0.0, "c"}).Do(Op::GetVariable).Push({"getTransform"}).Do(Op::CallMethod)
                 .Push({"ra"}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(TraceOf(script), (std::vector<std::string>{"undefined", "3368601", "0", "102", "100", "3368458", "50"}));
}

}  // namespace
}  // namespace show::swf
