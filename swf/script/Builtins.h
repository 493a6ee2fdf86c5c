// The built-in classes and functions of scripts, installed into a movie's
// globals in one place (InstallBuiltins); each class lives in a file of its
// own (swf/script/<Name>Class.cpp, MathObject.cpp, GlobalFunctions.cpp). The
// prototypes are kept here too: objects, arrays and functions a script makes
// inherit from the original ones even after a script replaces the globals.
#pragma once

#include "swf/Value.h"
#include "swf/script/ObjectHeap.h"

#include <span>
#include <string>

namespace show::swf {

struct Builtins {
    ScriptObject* ObjectPrototype = nullptr;
    ScriptObject* FunctionPrototype = nullptr;
    ScriptObject* ArrayPrototype = nullptr;
    ScriptObject* StringPrototype = nullptr;
    ScriptObject* NumberPrototype = nullptr;
    ScriptObject* BooleanPrototype = nullptr;
    // What clips inherit: a clip's variables object has the prototype of its kind.
    ScriptObject* MovieClipPrototype = nullptr;
    ScriptObject* ButtonPrototype = nullptr;
    ScriptObject* TextFieldPrototype = nullptr;
    ScriptObject* TextFormatPrototype = nullptr;
    ScriptObject* VideoPrototype = nullptr;  // what placed video objects inherit
    // The input objects the player tells of keys, the mouse and the focus
    // (the originals, even after a script replaces the globals).
    ScriptObject* KeyObject = nullptr;
    ScriptObject* MouseObject = nullptr;
    ScriptObject* SelectionObject = nullptr;
    // The nodes XML makes (parsing, createElement, cloneNode) inherit from XMLNode's.
    ScriptObject* XmlNodePrototype = nullptr;

    void MarkAll(ObjectHeap::Marker& marker) const;
};

// Makes the built-ins in `heap` and puts their names into `globals`.
Builtins InstallBuiltins(ObjectHeap& heap, ScriptObject& globals);

// A new array of `elements`, inheriting from Array's prototype.
ScriptObject* MakeArray(ObjectHeap& heap, const Builtins& classes, std::span<const Value> elements);

// For the class files: a native function object (inheriting from Function's
// prototype) that no object holds yet (an accessor's getter or setter, a
// method a class sets itself).
ScriptObject* MakeNativeFunction(ObjectHeap& heap, const Builtins& classes, NativeFunction function);
// The same, set as `name` on `owner`.
ScriptObject* DefineNative(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name,
                           NativeFunction function);
// A plain object (inheriting from Object's prototype) set hidden as `name`
// on `owner`: Math, Stage, a package such as flash.geom.
ScriptObject* DefineObject(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name);
// A class: its constructor (native), with a new `prototype` object whose
// `constructor` is the constructor, set as `name` on `globals`.
ScriptObject* DefineClass(ObjectHeap& heap, const Builtins& classes, ScriptObject& globals, const std::string& name,
                          NativeFunction constructor, ScriptObject* prototype);

// The class files' installers, called by InstallBuiltins in order.
void InstallObjectClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallFunctionClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallArrayClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallStringClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallNumberAndBooleanClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallMathObject(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallDateClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallGlobalFunctions(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallMovieClipClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallStageObject(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallTextFormatClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallTextFieldClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallColorTransformClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallGeomMatrixClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallGeomRectangleClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallGeomPointClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallGeomTransformClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallFilterClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallBitmapDataClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallBitmapDataEffects(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallDisplacementMapFilterClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallVideoClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallTimerFunctions(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallRegisterClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallColorClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallSoundClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallAsBroadcaster(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallInputObjects(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallXmlClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallSharedObjectClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallContextMenuClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallExternalInterface(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallUnreachableClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallLocalConnectionClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallNativeTable(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
// Loading from the movie's folder: MovieClip's loading methods, MovieClipLoader,
// LoadVars, and XML's load methods (on the XML class wherever it was installed).
void InstallLoadingMethods(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallMovieClipLoaderClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallLoadVarsClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);
void InstallXmlLoading(ObjectHeap& heap, Builtins& classes, ScriptObject& globals);

}  // namespace show::swf
