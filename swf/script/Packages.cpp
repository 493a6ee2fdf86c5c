// The package objects classes live in, made on first use (see Packages.h).
#include "swf/script/Packages.h"

namespace show::swf {

ScriptObject& VersionedPackage(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name,
                               uint16_t hiddenFlag)
{
    ScriptObject* package = nullptr;
    if (const auto it = owner.members.find(name); it != owner.members.end() && it->second.Kind() == ValueKind::Object)
        package = it->second.AsObject();
    else package = DefineObject(heap, classes, owner, name);
    owner.flags[name] = static_cast<uint16_t>(owner.FlagsOf(name) | hiddenFlag);
    owner.NoteVersionFlags(hiddenFlag);
    return *package;
}

}  // namespace show::swf
