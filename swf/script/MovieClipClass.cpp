// MovieClip and Button: the classes whose prototypes clips inherit from (a
// clip's variables object has the prototype of its kind), and MovieClip's
// methods, which act on the clip they are called on through the host.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {
// `new MovieClip()` makes a plain object: clips are made by the timeline and
// by the methods that attach and duplicate them.
Value ConstructNothing(NativeCall&) { return Value(); }
}  // namespace

void InstallMovieClipClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    DefineClass(heap, classes, globals, "MovieClip", ConstructNothing, classes.MovieClipPrototype);
    DefineClass(heap, classes, globals, "Button", ConstructNothing, classes.ButtonPrototype);
}

}  // namespace show::swf
