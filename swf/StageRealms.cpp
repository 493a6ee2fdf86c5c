// The globals and built-in classes scripts see: movies before version 7 and
// movies of version 7 on have a set each (a movie loaded into another of the
// other kind sees its own Object, MovieClip, _global, ...). The main movie's set
// is made with the stage; the other when a script of the other kind first asks.
#include "swf/PlayerStage.h"
#include "swf/script/BitmapDataObject.h"

namespace show::swf {

namespace {

bool LaterGeneration(int version) { return version >= 7; }

}  // namespace

ScriptObject* Stage::GlobalsFor(int version)
{
    if (LaterGeneration(version) == LaterGeneration(TheMovie.header.version)) return Globals;
    ClassesFor(version);
    return OtherRealm->globals;
}

const Builtins& Stage::ClassesFor(int version)
{
    if (LaterGeneration(version) == LaterGeneration(TheMovie.header.version)) return Classes;
    if (!OtherRealm) {
        OtherRealm = std::make_unique<TScriptRealm>();
        OtherRealm->globals = Heap.Make();
        OtherRealm->classes = InstallBuiltins(Heap, *OtherRealm->globals);
        ShareBitmapBudget(*Globals, *OtherRealm->globals);  // one movie, one budget of pixels
    }
    return OtherRealm->classes;
}

}  // namespace show::swf
