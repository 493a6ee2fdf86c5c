// What a flash.filters instance holds, shared by the filter classes' files:
// the filter the renderer draws. A class whose filter depends on other script
// objects (a displacement map's bitmap) derives from it and says what the
// filter is now when a clip is given a copy.
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/Value.h"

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

}  // namespace show::swf
