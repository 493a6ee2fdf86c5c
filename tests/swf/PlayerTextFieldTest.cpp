// Text fields bound to variables: the initial text sets an unset variable,
// and scripts setting the variable (also by path) change the text shown.
#include "swf/Player.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tests/swf/support/MovieBuilder.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using test::ActionAssembler;
using test::At;
using test::MovieBuilder;
using test::Op;
using A = ActionAssembler;

// The text a field shows, as UTF-8.
std::string Shown(const DisplayObject* object)
{
    // A missing object or one without a field gives a marker text, so a failed lookup shows up as
    // a readable mismatch instead of a null dereference.
    return object && object->field ? Utf8FromUtf16(object->field->text) : std::string("<no field>");
}

EditText BoundField(const std::string& variable, const std::string& initial)
{
    EditText field;
    // Bounds are in twips, 20 to a pixel: 2000 by 400 is a field of 100 by 20 pixels.
    field.bounds = {0, 2000, 0, 400};
    field.variableName = variable;
    field.initialText = initial;
    return field;
}

TEST(PlayerTextFields, ShowTheirVariable)
{
    MovieBuilder movie;
    movie.Define(1, BoundField("msg", "start")).Define(2, BoundField("/:count", "")).Define(3, BoundField("", "plain"));
    // The script sits in frame 1, so the constructor leaves frame 0's initial texts visible for
    // the first checks.
    movie.Main()
        .Place(0, 1, 1)
        .Place(0, 2, 2)
        .Place(0, 3, 3)
        .Action(1, A().SetVariable("msg", "changed").SetVariable("count", 3.0).Bytes());
    Player player(movie.Build());
    EXPECT_EQ(Shown(At(player.Root(), {1})), "start");
    EXPECT_EQ(Shown(At(player.Root(), {3})), "plain");
    player.Advance();
    EXPECT_EQ(Shown(At(player.Root(), {1})), "changed");
    // The script stores the number 3.0 under a plain name; the field bound through a path sees it
    // and shows it without decimals.
    EXPECT_EQ(Shown(At(player.Root(), {2})), "3");
    EXPECT_EQ(Shown(At(player.Root(), {3})), "plain");
}

TEST(PlayerTextFields, TheInitialTextSetsTheVariableForScripts)
{
    MovieBuilder movie;
    movie.Define(1, BoundField("msg", "hello")).Define(2, BoundField("copy", ""));
    // GetVariable replaces "msg" on the stack with its value, then SetVariable pops that value and
    // the name "copy". This yields "hello" only if placing the field set msg before the script
    // ran.
    movie.Main().Place(0, 1, 1).Place(0, 2, 2).Action(0, A().Push({"copy", "msg"}).Do(Op::GetVariable).Do(Op::SetVariable).Bytes());
    Player player(movie.Build());
    EXPECT_EQ(Shown(At(player.Root(), {2})), "hello");
}

}  // namespace
}  // namespace show::swf
