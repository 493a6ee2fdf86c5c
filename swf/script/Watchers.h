// Object.watch's side in the setting of members: before a member of an object
// is set, the function watching it (if any) is called and chooses the value
// stored. Kept apart from the interpreter, which calls it where members are set.
#pragma once

#include "swf/Value.h"

#include <string>

namespace show::swf {

class ActionInterpreter;

// The value to store into `object`'s member `name` when a script sets it to
// `value`: `value` itself when nothing watches the member, else what its
// watcher gives for (name, old value, value, userData). A watcher already
// running 65 deep within itself lets the value through unwatched.
Value WatchedValue(ActionInterpreter& interpreter, ScriptObject& object, const std::string& name, const Value& value,
                   int depth);

}  // namespace show::swf
