// What a flash.filters instance holds, shared by the filter classes' files:
// the filter the renderer draws. A class whose filter depends on other script
// objects (a displacement map's bitmap) derives from it and says what the
// filter is now when a clip is given a copy; and how a displacement map
// filter read back from a clip is made.
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/Value.h"

#include <optional>

namespace show::swf {

struct TFilterState : NativeState {
    Filter filter;
    // The filter as a clip's `filters` takes a copy of it now.
    virtual Filter Snapshot() const { return filter; }
};

inline TFilterState* FilterStateOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object || !value.AsObject()) return nullptr;
    return dynamic_cast<TFilterState*>(value.AsObject()->state.get());
}

inline Filter* FilterOf(const Value& value)
{
    TFilterState* state = FilterStateOf(value);
    return state ? &state->filter : nullptr;
}

// The filter a flash.filters instance stands for now (a displacement map's
// map as its bitmap is at this moment), as a clip's `filters` or a bitmap's
// applyFilter should take it; nothing for anything else.
inline std::optional<Filter> CurrentFilterOf(const Value& value)
{
    const TFilterState* state = FilterStateOf(value);
    if (!state) return std::nullopt;
    return state->Snapshot();
}

struct NativeCall;

// A flash.filters.DisplacementMapFilter instance of `filter` (a clip's
// filters read back: it keeps drawing the map it had, but its mapBitmap
// is not given back), inheriting from
// `prototype` (DisplacementMapFilterClass.cpp).
Value MakeDisplacementMapFilterObject(NativeCall& call, const Filter& filter, ScriptObject* prototype);

}  // namespace show::swf
