// What a flash.filters instance holds, shared by the filter classes' files
// and the classes that take a filter (a clip's `filters`, BitmapData's
// applyFilter and generateFilterRect): the filter the renderer draws. A class
// whose filter depends on other script objects (a displacement map's bitmap)
// derives from it and brings the filter up to date when it is taken; and how
// a displacement map filter read back from a clip is made; and a display
// object's filters as scripts read and set them.
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/Value.h"
#include "swf/script/FilterGradientStops.h"

namespace show::swf {

struct TFilterState : NativeState {
    Filter filter;
    std::vector<TSetAsideStop> setAsideStops;  // a gradient's stops dropped by a shorter list
    // Brings `filter` up to date with the objects it depends on.
    virtual void Refresh() {}
};

inline TFilterState* FilterStateOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object || !value.AsObject()) return nullptr;
    return dynamic_cast<TFilterState*>(value.AsObject()->state.get());
}

// The filter as kept, for the classes' own properties.
inline Filter* FilterOf(const Value& value)
{
    TFilterState* state = FilterStateOf(value);
    return state ? &state->filter : nullptr;
}

// The filter a filter object stands for now (a displacement map's map as its
// bitmap is at this moment), as whoever applies it takes it; null for any
// value that is no filter object (FilterClasses.cpp).
const Filter* FilterOfObject(const Value& value);

struct NativeCall;

// A flash.filters.DisplacementMapFilter instance of `filter` (a clip's
// filters read back: it keeps drawing the map it had, but its mapBitmap
// is not given back), inheriting from `prototype` (DisplacementMapFilterClass.cpp).
Value MakeDisplacementMapFilterObject(NativeCall& call, const Filter& filter, ScriptObject* prototype);

// A display object's (clip's or text field's) filters as new filter objects,
// and set from an array of them (FilterClasses.cpp).
Value FilterListOf(NativeCall& call, ClipRef clip);
void SetFilterList(NativeCall& call, ClipRef clip, const Value& list);

}  // namespace show::swf
