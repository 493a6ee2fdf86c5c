// The bytecode interpreter run by the player: small programs in a movie's
// first frame and the value they leave in the variable r (operators,
// conversions, jumps, functions, registers, the constant pool, objects), and
// what bad code does (unknown and truncated actions, jumps out, endless loops).
#include "swf/ActionOperators.h"
#include "swf/Player.h"
#include "swf/PlayerStage.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tests/swf/support/MovieBuilder.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using test::ActionAssembler;
using test::Constant;
using test::Float;
using test::Int;
using test::MovieBuilder;
using test::Null;
using test::Op;
using test::Register;
using A = ActionAssembler;

// Joins type and text, so the number 5 reads "number:5" and the string 5 reads "string:5", and one
// comparison checks both. The text is made by version 7 rules whatever version the movie has:
// there undefined prints as "undefined", while version 6 turns it into an empty string.
std::string Describe(const Value& v) { return TypeName(v) + ":" + ToString(v, 7); }

// Puts the code in frame 0 of the main timeline, the frame a new Stage runs, so a test need not
// advance the movie to see the result.
std::shared_ptr<const Movie> ScriptMovie(std::vector<uint8_t> code, uint8_t version)
{
    MovieBuilder movie;
    movie.Version(version).Main().Action(0, std::move(code));
    return movie.Build();
}

// Runs the code by building a Stage, then reads one variable of the root clip. A name that is
// absent comes back as a default Value, which the tests read as undefined; the result therefore
// does not tell an unset variable from one set to undefined. Every call has a stage of its own, so
// nothing carries over between programs.
Value RunAndRead(std::vector<uint8_t> code, uint8_t version = 6, const std::string& variable = "r")
{
    Stage stage(ScriptMovie(std::move(code), version));
    // This refers into the stage, which is a local; the value is returned as a copy because the
    // stage goes when the function ends.
    const auto& members = stage.RootClip().variables->members;
    const auto it = members.find(variable);
    return it == members.end() ? Value() : it->second;
}

// One row of the operator table. The program must leave a single value and must not store it:
// StoreInR adds the variable's name before it and the store after it.
struct ProgramCase {
    const char* name;
    ActionAssembler program;  // leaves r's value on the stack
    const char* expected;
    // Set in a row where the result depends on the movie's version: dividing 1 by 0 gives Infinity
    // in version 6 but the string #ERROR# in version 4.
    uint8_t version = 6;
};

// r = <program's result>
std::vector<uint8_t> StoreInR(const ActionAssembler& program)
{
    // The name goes in first because SetVariable takes the value from the top of the stack and the
    // name from below it. For the "add" row the stack grows to "r", 2, 3, becomes "r", 5 after
    // Add, and the store then empties it.
    std::vector<uint8_t> bytes = A().Push({"r"}).Body();
    // Body gives the actions without the closing End byte; with End in the middle, the store
    // appended below would not be reached.
    const std::vector<uint8_t> body = program.Body();
    bytes.insert(bytes.end(), body.begin(), body.end());
    // SetVariable is a short action, a code below 0x80, so it stands as a single byte with no
    // length field.
    bytes.push_back(static_cast<uint8_t>(Op::SetVariable));
    // The End action, which closes the block.
    bytes.push_back(0);
    return bytes;
}

// Operands are pushed left to right, so 10, 3, Subtract is 10 - 3 = 7. Some rows need arithmetic
// to follow: -1 shifted right unsigned by 28 leaves the top four bits, 15; 0x1FFFFFFFF keeps its
// low 32 bits, all ones, which read as signed give -1; "-010" is octal, -8. StringExtract counts
// from 1, so "hello", 2, 3 gives "ell". The strings "10" and "9" compare by character, so "10" is
// less, while the number 10 against "9" compares as numbers and is not.
TEST(ActionInterpreter, OperatorsAndConversions)
{
    // Rows are independent and may be put in any order. Those on randomness and time have one
    // possible answer: a random number below 1 is 0, and no frame time has passed in the first
    // frame.
    const ProgramCase cases[] = {
        {"add", A().Push({2.0, 3.0}).Do(Op::Add), "number:5"},
        {"subtract order", A().Push({10.0, 3.0}).Do(Op::Subtract), "number:7"},
        {"multiply", A().Push({4.0, 2.5}).Do(Op::Multiply), "number:10"},
        {"divide", A().Push({7.0, 2.0}).Do(Op::Divide), "number:3.5"},
        {"divide by zero", A().Push({1.0, 0.0}).Do(Op::Divide), "number:Infinity"},
        {"divide by zero, version 4", A().Push({1.0, 0.0}).Do(Op::Divide), "string:#ERROR#", 4},
        {"modulo", A().Push({7.0, 3.0}).Do(Op::Modulo), "number:1"},
        {"equals", A().Push({2.0, 2.0}).Do(Op::Equals), "boolean:true"},
        {"equals, version 4", A().Push({2.0, 2.0}).Do(Op::Equals), "number:1", 4},
        {"less", A().Push({1.0, 2.0}).Do(Op::Less), "boolean:true"},
        {"less reversed", A().Push({2.0, 1.0}).Do(Op::Less), "boolean:false"},
        {"and", A().Push({1.0, 0.0}).Do(Op::And), "boolean:false"},
        {"or", A().Push({1.0, 0.0}).Do(Op::Or), "boolean:true"},
        {"not", A().Push({0.0}).Do(Op::Not), "boolean:true"},
        {"string equals", A().Push({"ab", "ab"}).Do(Op::StringEquals), "boolean:true"},
        {"string length", A().Push({"hello"}).Do(Op::StringLength), "number:5"},
        {"string extract", A().Push({"hello", 2.0, 3.0}).Do(Op::StringExtract), "string:ell"},
        {"string extract clamped", A().Push({"hello", 4.0, 10.0}).Do(Op::StringExtract), "string:lo"},
        {"string add", A().Push({"ab", "cd"}).Do(Op::StringAdd), "string:abcd"},
        {"string less", A().Push({"abc", "abd"}).Do(Op::StringLess), "boolean:true"},
        {"string greater", A().Push({"b", "a"}).Do(Op::StringGreater), "boolean:true"},
        {"to integer", A().Push({-3.7}).Do(Op::ToInteger), "number:-3"},
        {"old add reads strings as numbers", A().Push({"4", "5"}).Do(Op::Add), "number:9"},
        {"old add: not a number, version 4", A().Push({"abc", 1.0}).Do(Op::Add), "number:1", 4},
        {"old add: not a number", A().Push({"abc", 1.0}).Do(Op::Add), "number:NaN"},
        {"typed add concatenates", A().Push({"1", 2.0}).Do(Op::Add2), "string:12"},
        {"typed add of numbers", A().Push({1.0, 2.0}).Do(Op::Add2), "number:3"},
        {"typed less of strings", A().Push({"10", "9"}).Do(Op::Less2), "boolean:true"},
        {"typed less of numbers", A().Push({10.0, "9"}).Do(Op::Less2), "boolean:false"},
        {"typed less with NaN", A().Push({"x", 1.0}).Do(Op::Less2), "undefined:undefined"},
        {"greater", A().Push({3.0, 2.0}).Do(Op::Greater), "boolean:true"},
        {"loose equals", A().Push({"1", 1.0}).Do(Op::Equals2), "boolean:true"},
        {"undefined equals null", A().Push({test::Undefined{}, Null{}}).Do(Op::Equals2), "boolean:true"},
        {"strict equals", A().Push({"1", 1.0}).Do(Op::StrictEquals), "boolean:false"},
        {"to number of hex", A().Push({"0x10"}).Do(Op::ToNumber), "number:16"},
        {"to number of leading blanks", A().Push({" \t42"}).Do(Op::ToNumber), "number:42"},
        {"to number of trailing blanks: none", A().Push({"42 "}).Do(Op::ToNumber), "number:NaN"},
        {"to number of octal digits", A().Push({"-010"}).Do(Op::ToNumber), "number:-8"},
        {"to number of octal digits after blanks: decimal", A().Push({" 010"}).Do(Op::ToNumber), "number:10"},
        {"to number of hex past 32 bits: wrapped", A().Push({"0x1FFFFFFFF"}).Do(Op::ToNumber), "number:-1"},
        {"to string", A().Push({1.5}).Do(Op::ToString), "string:1.5"},
        {"undefined as a string, version 6", A().Push({test::Undefined{}, "x"}).Do(Op::Add2), "string:x", 6},
        {"undefined as a string, version 7", A().Push({test::Undefined{}, "x"}).Do(Op::Add2), "string:undefinedx", 7},
        {"bit and", A().Push({6.0, 3.0}).Do(Op::BitAnd), "number:2"},
        {"bit or", A().Push({6.0, 3.0}).Do(Op::BitOr), "number:7"},
        {"bit xor", A().Push({6.0, 3.0}).Do(Op::BitXor), "number:5"},
        {"shift left", A().Push({1.0, 4.0}).Do(Op::BitLShift), "number:16"},
        {"shift right keeps the sign", A().Push({-16.0, 2.0}).Do(Op::BitRShift), "number:-4"},
        {"unsigned shift", A().Push({-1.0, 28.0}).Do(Op::BitURShift), "number:15"},
        {"increment", A().Push({"4"}).Do(Op::Increment), "number:5"},
        {"decrement", A().Push({4.0}).Do(Op::Decrement), "number:3"},
        {"swap", A().Push({1.0, 10.0}).Do(Op::StackSwap).Do(Op::Subtract), "number:9"},
        {"duplicate", A().Push({3.0}).Do(Op::PushDuplicate).Do(Op::Multiply), "number:9"},
        {"char to code", A().Push({"A"}).Do(Op::CharToAscii), "number:65"},
        {"code to char", A().Push({66.0}).Do(Op::AsciiToChar), "string:B"},
        {"type of", A().Push({"s"}).Do(Op::TypeOf), "string:string"},
        {"type of a clip", A().Push({"_root"}).Do(Op::GetVariable).Do(Op::TypeOf), "string:movieclip"},
        {"random below 1", A().Push({1.0}).Do(Op::Random), "number:0"},
        {"float push", A().Push({Float{1.5f}}), "number:1.5"},
        {"double push", A().Push({0.1}), "number:0.1"},
        {"int push", A().Push({Int{-7}}), "number:-7"},
        {"bool push", A().Push({true}), "boolean:true"},
        {"null push", A().Push({Null{}}), "null:null"},
        {"big number", A().Push({1e21}), "number:1e+21"},
        {"constant pool", A().ConstantPool({"zero", "one"}).Push({Constant{1}}), "string:one"},
        {"constant out of the pool", A().ConstantPool({"zero"}).Push({Constant{5}}), "undefined:undefined"},
        {"register", A().Push({8.0}).StoreRegister(2).Do(Op::Pop).Push({Register{2}}), "number:8"},
        {"missing register", A().Push({Register{200}}), "undefined:undefined"},
        {"time is frame time", A().Do(Op::GetTime), "number:0"},
    };
    // EXPECT rather than ASSERT, so a failing row is reported by its name and the rest still run.
    for (const auto& c : cases) EXPECT_EQ(Describe(RunAndRead(StoreInR(c.program), c.version)), c.expected) << c.name;
}

// Unlike the table above, these programs store their own results, so they use Bytes, which closes
// the block, and go to RunAndRead without StoreInR.
TEST(ActionInterpreter, JumpsAndLoops)
{
    // i = 0; while (i < 10) i++; r = i
    const auto count = A()
                           .SetVariable("i", 0.0)
                           .Label("top")
                           .Push({"i"}).Do(Op::GetVariable).Push({10.0}).Do(Op::Less2).Do(Op::Not).If("end")
                           .Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable)
                           .Jump("top")
                           .Label("end")
                           .Push({"r", "i"}).Do(Op::GetVariable).Do(Op::SetVariable);
    // If jumps when its operand is true, so the loop test is inverted by Not to make it an exit
    // test. At i = 10, Less2 gives false, Not gives true and the jump to "end" is taken. The
    // doubled push of "i" serves twice: the upper one is read, the lower one is the name for
    // SetVariable.
    EXPECT_EQ(Describe(RunAndRead(count.Bytes())), "number:10");

    // s = 0; for n = 1..100: s += n (registers)
    const auto sum = A()
                         .Push({0.0}).StoreRegister(1).Do(Op::Pop)
                         .Push({1.0}).StoreRegister(2).Do(Op::Pop)
                         .Label("top")
                         .Push({Register{1}, Register{2}}).Do(Op::Add2).StoreRegister(1).Do(Op::Pop)
                         .Push({Register{2}}).Do(Op::Increment).StoreRegister(2)
                         .Push({100.0}).Do(Op::Greater).Do(Op::Not).If("top")
                         .Push({"r", Register{1}}).Do(Op::SetVariable);
    // StoreRegister leaves the value on the stack, hence the Pop after most stores. After the
    // increment there is no Pop, because that copy is what gets compared with 100. The test comes
    // after the addition: n = 100 is still added, then n becomes 101, 101 > 100 is true, Not makes
    // it false and the loop falls through with 5050.
    EXPECT_EQ(Describe(RunAndRead(sum.Bytes())), "number:5050");

    // A jump over a set leaves r alone; If false falls through.
    const auto skip = A().Jump("over").SetVariable("r", "skipped").Label("over")
                          .Push({false}).If("end").SetVariable("q", 1.0).Label("end");
    // The jump passes over the store to r, so the variable does not exist on the timeline.
    EXPECT_TRUE(RunAndRead(skip.Bytes()).IsUndefined());
    // A second run of the same program, this time reading q: the false operand makes If fall
    // through to the store.
    EXPECT_EQ(Describe(RunAndRead(skip.Bytes(), 6, "q")), "number:1");
}

// The rows set r around a damaged record, so its final value tells how far the block ran. After a
// bad record that is skipped, the later store shows; after one that ends the block, the earlier
// store stands. Codes below 0x80 carry no length and are passed over as one byte, while 0xF0 is
// passed over by its length of 3. The function row claims a body of 0x7FFF, or 32767, bytes.
TEST(ActionInterpreter, BadCodeIsSkippedOrEndsTheBlock)
{
    struct Case {
        const char* name;
        // Raw bytes rather than an assembler, because some rows must lack the End byte or carry a
        // tail the assembler would not write.
        std::vector<uint8_t> code;
        const char* expected;
    } cases[] = {
        {"unknown long action skipped by its length",
         A().Record(0xF0, {1, 2, 3}).SetVariable("r", 1.0).Bytes(), "number:1"},
        {"unknown short action skipped", A().Record(0x02, {}).Record(0x7F, {}).SetVariable("r", 2.0).Bytes(), "number:2"},
        {"a record longer than the block ends it",
         [] {
             // Taken without End, so that the interpreter goes on into the damaged tail.
             auto bytes = A().SetVariable("r", 3.0).Body();
             // A push (0x96) whose little-endian length is 0x0040, or 64 bytes, with just three
             // bytes behind it.
             const std::vector<uint8_t> tail{0x96, 0x40, 0x00, 0x00, 'r', 0};
             bytes.insert(bytes.end(), tail.begin(), tail.end());
             return bytes;
         }(),
         "number:3"},
        {"a push of an unknown type stops that push", A().Push({"r"}).Record(0x96, {1 /*float*/, 0, 0}).Do(Op::SetVariable).Bytes(),
         "undefined:undefined"},
        {"a jump before the block ends it", A().SetVariable("r", 4.0).JumpBy(-200).SetVariable("r", 5.0).Bytes(), "number:4"},
        {"a jump past the block ends it", A().SetVariable("r", 6.0).JumpBy(300).SetVariable("r", 7.0).Bytes(), "number:6"},
        {"no End byte", A().SetVariable("r", 8.0).Body(), "number:8"},
        {"pops from an empty stack", A().Do(Op::Pop).Do(Op::Pop).SetVariable("r", 11.0).Bytes(), "number:11"},
        {"WaitForFrame never skips", A().WaitForFrame(40, 1).SetVariable("r", 9.0).Bytes(), "number:9"},
        {"a function body longer than the block", A().SetVariable("r", 10.0).Record(0x9B, {'f', 0, 0, 0, 0xFF, 0x7F}).Bytes(),
         "number:10"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(RunAndRead(c.code)), c.expected) << c.name;
}

// Covers both ways to define a function: DefineFunction, whose parameters are named variables, and
// DefineFunction2, which can put them in registers.
TEST(ActionInterpreter, FunctionsWithArgumentsAndReturn)
{
    // The sum stays on the function's stack and Return hands it to the caller.
    const auto add = A().Push({"a"}).Do(Op::GetVariable).Push({"b"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Return);
    // A call expects, from the top of the stack down, the function's name, the argument count and
    // the arguments, first argument uppermost. Here a is 2 and b is 3. The "r" pushed first stays
    // underneath until the call has left its result, and then names the variable to store.
    const auto callAdd = A().DefineFunction("add", {"a", "b"}, add).Push({"r", 3.0, 2.0, 2.0, "add"}).Do(Op::CallFunction)
                             .Do(Op::SetVariable);
    EXPECT_EQ(Describe(RunAndRead(callAdd.Bytes())), "number:5");

    // fact(n) = n < 2 ? 1 : n * fact(n - 1)
    const auto fact = A()
                          .Push({"n"}).Do(Op::GetVariable).Push({2.0}).Do(Op::Less2).If("base")
                          .Push({"n"}).Do(Op::GetVariable)
                          .Push({"n"}).Do(Op::GetVariable).Push({1.0}).Do(Op::Subtract).Push({1.0, "fact"}).Do(Op::CallFunction)
                          .Do(Op::Multiply).Do(Op::Return)
                          .Label("base").Push({1.0}).Do(Op::Return);
    // Within fact, n is pushed before the inner call's argument, count and name, and waits on the
    // stack until that call returns; Multiply then has n and fact(n - 1).
    const auto callFact = A().DefineFunction("fact", {"n"}, fact).Push({"r", 5.0, 1.0, "fact"}).Do(Op::CallFunction)
                              .Do(Op::SetVariable);
    // The calls run n = 5 down to 1, where n < 2 jumps to "base"; the returns then multiply up as
    // 1, 2, 6, 24, 120.
    EXPECT_EQ(Describe(RunAndRead(callFact.Bytes())), "number:120");

    // The second form: parameters in registers, `this` preloaded into register 1.
    const auto times = A().Push({Register{2}, Register{3}}).Do(Op::Multiply).Do(Op::Return);
    // Four registers, numbered 0 to 3. Flag 0x0001 preloads `this` into register 1, so the
    // parameters take 2 and 3; giving a parameter register 1 would make the two collide.
    const auto callTimes = A().DefineFunction2("times", 4, 0x0001, {{2, "x"}, {3, "y"}}, times)
                               .Push({"r", 6.0, 7.0, 2.0, "times"}).Do(Op::CallFunction).Do(Op::SetVariable);
    EXPECT_EQ(Describe(RunAndRead(callTimes.Bytes())), "number:42");
    const auto self = A().Push({Register{1}, "_target"}).Do(Op::GetMember).Do(Op::Return);
    // Two registers are enough here: 0, and 1 for `this`.
    const auto callSelf = A().DefineFunction2("self", 2, 0x0001, {}, self).Push({"r", 0.0, "self"}).Do(Op::CallFunction)
                              .Do(Op::SetVariable);
    // Called by plain name from the main timeline, the function has the root clip as `this`, and
    // the root's _target is "/".
    EXPECT_EQ(Describe(RunAndRead(callSelf.Bytes())), "string:/");

    // Locals stay inside; a missing argument is undefined; an anonymous function is a value.
    const auto local = A().Push({"hidden", 1.0}).Do(Op::DefineLocal).Push({"b"}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Return);
    // With an empty name, DefineFunction leaves the function on the stack instead of storing it.
    // It goes through register 1 so that the name "f" can be pushed below it, as SetVariable
    // needs. The call passes one argument to two parameters, leaving b without a value.
    const auto callLocal = A().DefineFunction("", {"a", "b"}, local).StoreRegister(1).Do(Op::Pop)
                               .Push({"f", Register{1}}).Do(Op::SetVariable)
                               .Push({"r", 1.0, 1.0, "f"}).Do(Op::CallFunction).Do(Op::SetVariable);
    // TypeOf returns a string, so the missing argument shows as the string "undefined" and not as
    // the undefined value.
    EXPECT_EQ(Describe(RunAndRead(callLocal.Bytes())), "string:undefined");
    // DefineLocal inside the function must leave no variable on the timeline.
    EXPECT_TRUE(RunAndRead(callLocal.Bytes(), 6, "hidden").IsUndefined());

    // Calling what is not a function gives undefined.
    EXPECT_EQ(Describe(RunAndRead(A().Push({"r", 0.0, "nothing"}).Do(Op::CallFunction).Do(Op::SetVariable).Bytes())),
              "undefined:undefined");
}

TEST(ActionInterpreter, EndlessRecursionEndsTheScriptAtTheCallDepth)
{
    // f() { r++; f(); } ; f(); r = "after": the calls nest to the limit (the
    // script that began them is the first level), then the whole script ends.
    const auto body = A().Push({"/:r", "/:r"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable)
                          .Push({0.0, "f"}).Do(Op::CallFunction).Do(Op::Pop);
    // The path "/:r" names r on the main timeline from inside the function. Each call raises it
    // before calling on, so r counts the calls that were entered.
    const auto program = A().SetVariable("r", 0.0).DefineFunction("f", {}, body).Push({0.0, "f"}).Do(Op::CallFunction)
                             .Do(Op::Pop).SetVariable("r", "after");
    const Value depth = RunAndRead(program.Bytes());
    // Had the script gone on after the limit, r would hold the string "after". ASSERT stops here
    // in that case, before the value is read as a number.
    ASSERT_EQ(depth.Kind(), ValueKind::Number);
    // One level belongs to the script itself: with a limit of 4, f would be entered 3 times.
    EXPECT_EQ(depth.AsNumber(), MaxCallDepth - 1);
}

// InitObject takes a pair count, then name and value pairs; InitArray takes an element count, then
// the elements with the first uppermost. So 20, 10, 2 makes the array [10, 20], and element "1" is
// 20. CallMethod takes the method's name, the object, the argument count and then the arguments.
TEST(ActionInterpreter, ObjectsArraysAndMembers)
{
    struct Case {
        const char* name;
        // Stores r itself, since most rows need several statements. In the for-in row, action 0x55
        // leaves a null below the member names; the loop moves each name into register 1 and stops
        // on that null.
        ActionAssembler program;
        const char* expected;
    } cases[] = {
        {"object members", A().Push({"o", "a", 1.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable)
                               .Push({"o"}).Do(Op::GetVariable).Push({"b", 2.0}).Do(Op::SetMember)
                               .Push({"r", "o"}).Do(Op::GetVariable).Push({"a"}).Do(Op::GetMember)
                               .Push({"o"}).Do(Op::GetVariable).Push({"b"}).Do(Op::GetMember).Do(Op::Add2).Do(Op::SetVariable),
         "number:3"},
        {"dot path to a member", A().Push({"o", 0.0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable)
                                     .Push({"o.v", 5.0}).Do(Op::SetVariable).Push({"r", "o.v"}).Do(Op::GetVariable)
                                     .Do(Op::SetVariable),
         "number:5"},
        {"array element", A().Push({"r", 20.0, 10.0, 2.0}).Do(Op::InitArray).Push({"1"}).Do(Op::GetMember).Do(Op::SetVariable),
         "number:20"},
        {"array length", A().Push({"r", 20.0, 10.0, 2.0}).Do(Op::InitArray).Push({"length"}).Do(Op::GetMember).Do(Op::SetVariable),
         "number:2"},
        {"delete a member", A().Push({"o", "a", 1.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable)
                                .Push({"o"}).Do(Op::GetVariable).Push({"a"}).Do(Op::Delete).Do(Op::Pop)
                                .Push({"r", "o"}).Do(Op::GetVariable).Push({"a"}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::SetVariable),
         "string:undefined"},
        {"delete a variable", A().SetVariable("v", 1.0).Push({"v"}).Do(Op::Delete2).Do(Op::Pop)
                                  .Push({"r", "v"}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::SetVariable),
         "string:undefined"},
        {"method on an object", A().DefineFunction("", {}, A().Push({9.0}).Do(Op::Return)).StoreRegister(1).Do(Op::Pop)
                                    .Push({"o", "m", Register{1}, 1.0}).Do(Op::InitObject).Do(Op::SetVariable)
                                    .Push({"r", 0.0, "o"}).Do(Op::GetVariable).Push({"m"}).Do(Op::CallMethod).Do(Op::SetVariable),
         "number:9"},
        // The literal makes b, then a (the last pair is popped first); for-in lists the newest first.
        {"for-in over an object's members, newest first",
         A().Push({"o", "a", 1.0, "b", 2.0, 2.0}).Do(Op::InitObject).Do(Op::SetVariable).SetVariable("r", "")
             .Push({"o"}).Do(Op::GetVariable).Record(0x55, {})
             .Label("next").StoreRegister(1).Push({Null{}}).Do(Op::Equals2).If("done")
             .Push({"r", "r"}).Do(Op::GetVariable).Push({Register{1}}).Do(Op::Add2).Do(Op::SetVariable).Jump("next")
             .Label("done"),
         "string:ab"},
        {"method that is missing", A().Push({"r", 0.0, "o"}).Do(Op::GetVariable).Push({"m"}).Do(Op::CallMethod).Do(Op::SetVariable),
         "undefined:undefined"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(RunAndRead(c.program.Bytes())), c.expected) << c.name;
}

// The cap has to end more than the looping block: what is left of the same frame is dropped too,
// and the next frame runs normally.
TEST(ActionInterpreter, AnEndlessLoopStopsAtTheCapAndTheMovieKeepsPlaying)
{
    MovieBuilder movie;
    // Two action blocks share frame 0, the endless one first, so the second can run only if the
    // first gives way to it. Frame 1 holds the block that must still be reached.
    movie.Main()
        .Action(0, A().Label("top").Jump("top").Bytes())
        .Action(0, A().SetVariable("abandoned", 1.0).Bytes())
        .Action(1, A().SetVariable("reached", 1.0).Bytes())
        .Frames(2);
    // Frame 0 runs during construction, so the cap must already have stopped the loop for this
    // line to return.
    Stage stage(movie.Build());
    EXPECT_FALSE(stage.RootClip().variables->members.contains("abandoned"));
    stage.AdvanceAll();
    // Frames count from 0, so this is the second frame.
    EXPECT_EQ(stage.RootClip().frame, 1u);
    EXPECT_TRUE(stage.RootClip().variables->members.contains("reached")) << "a new frame, a new budget";
}

// After k rounds the string would be 2^(k+1) bytes long, more than 2 billion after 30 rounds, so a
// limit on the number of actions alone would not hold memory down. The test checks the length
// limit and the extra cost of long strings together.
TEST(ActionInterpreter, DoublingAStringForeverIsCappedAndSpendsTheBudget)
{
    // s = "ab"; loop: s = s + s; n++
    const auto program = A().SetVariable("s", "ab").SetVariable("n", 0.0)
                             .Label("top")
                             .Push({"s", "s"}).Do(Op::GetVariable).Push({"s"}).Do(Op::GetVariable).Do(Op::StringAdd).Do(Op::SetVariable)
                             .Push({"n", "n"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable)
                             .Jump("top");
    Stage stage(ScriptMovie(program.Bytes(), 6));
    // Refers into the stage, which must outlive both checks below.
    const auto& vars = stage.RootClip().variables->members;
    // The loop runs long enough to reach the limit, and the further joins leave s at exactly that
    // size.
    EXPECT_EQ(vars.at("s").AsString().size(), MaxStringBytes);
    // n counts finished rounds of eleven actions each. The bound holds because making a long
    // string uses up budget beyond its one action, so the loop ends after far fewer rounds.
    EXPECT_LT(vars.at("n").AsNumber(), 2000) << "each long string made costs actions";
}


// with, try/catch/finally, throw and closures, each leaving r's value.
TEST(ActionInterpreter, BlocksAndClosures)
{
    // Action 0x2A throws the value on top of the stack.
    const auto throwOops = A().Push({"oops"}).Record(0x2A, {});
    // The catch block finds the thrown value in the variable e.
    const auto catchIntoR = A().Push({"r", "e"}).Do(Op::GetVariable).Do(Op::SetVariable);
    // Appends to r instead of setting it, so the order of blocks shows: "oopsf" means the catch
    // ran first, whereas a finally run earlier would have its "f" overwritten.
    const auto appendF = A().Push({"r", "r"}).Do(Op::GetVariable).Push({"f"}).Do(Op::Add2).Do(Op::SetVariable);
    // function outer() { var x = 7; return function () { return x; }; }
    const auto inner = A().Push({"x"}).Do(Op::GetVariable).Do(Op::Return);
    // The unnamed inner function is left on the stack by its definition, and Return passes it out
    // while x is known only to outer.
    const auto outer = A().Push({"x", 7.0}).Do(Op::DefineLocal).DefineFunction("", {}, inner).Do(Op::Return);
    // Keep the row where with sets a name last: the check after the loop picks it by position. In
    // the closure row, the first of the two zeros stays on the stack as the argument count of the
    // second call, and the undefined method name makes CallMethod call the returned function
    // itself, after outer has ended.
    const struct {
        const char* name;
        ActionAssembler program;  // sets r
        const char* expected;
    } cases[] = {
        {"a throw caught", A().Try(throwOops, &catchIntoR, nullptr), "string:oops"},
        {"finally after the catch", A().Try(throwOops, &catchIntoR, &appendF), "string:oopsf"},
        {"finally without a throw", A().SetVariable("r", "t").Try(A().Push({1.0}).Do(Op::Pop), nullptr, &appendF),
         "string:tf"},
        {"a throw from a called function caught",
         A().DefineFunction("thrower", {}, throwOops).Try(A().Push({0.0, "thrower"}).Do(Op::CallFunction), &catchIntoR, nullptr),
         "string:oops"},
        {"a throw nobody catches ends the script", A().SetVariable("r", "before").Push({"x"}).Record(0x2A, {}).SetVariable("r", "after"),
         "string:before"},
        {"a closure keeps its function's locals",
         A().DefineFunction("outer", {}, outer).Push({"r", 0.0, 0.0, "outer"}).Do(Op::CallFunction).Push({test::Undefined{}})
             .Do(Op::CallMethod).Do(Op::SetVariable),
         "number:7"},
        {"with looks names up on its object first",
         A().Push({"o", "v", 5.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable).SetVariable("v", 1.0)
             .Push({"o"}).Do(Op::GetVariable).With(A().Push({"r", "v"}).Do(Op::GetVariable).Do(Op::SetVariable)),
         "number:5"},
        {"a built-in called by name inside with acts on the with object",
         A().Push({"o", "x", 1.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable)
             .Push({"o"}).Do(Op::GetVariable).With(A().Push({"r", "x", 1.0, "hasOwnProperty"}).Do(Op::CallFunction)
                                                      .Do(Op::SetVariable)),
         "boolean:true"},
        {"with sets a name its object has on the object",
         A().Push({"o", "r", 0.0, 1.0}).Do(Op::InitObject).Do(Op::SetVariable)
             .Push({"o"}).Do(Op::GetVariable).With(A().SetVariable("r", "inside"))
             .Push({"r2", "o"}).Do(Op::GetVariable).Push({"r"}).Do(Op::GetMember).Do(Op::SetVariable),
         "undefined:undefined"},
    };
    // In the last row the expected undefined is the point: the store inside with must go to the
    // object and leave the timeline without an r.
    for (const auto& c : cases) EXPECT_EQ(Describe(RunAndRead(c.program.Bytes())), c.expected) << c.name;
    // The last case's object got the value, the timeline's r did not.
    const auto& withCase = cases[std::size(cases) - 1].program;
    // The program copies the object's r into r2 on the timeline, where RunAndRead can reach it.
    EXPECT_EQ(Describe(RunAndRead(withCase.Bytes(), 6, "r2")), "string:inside");
}
}  // namespace
}  // namespace show::swf
