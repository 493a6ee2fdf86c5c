// The filter a flash.filters object holds, for the classes that take one
// (BitmapData.applyFilter, generateFilterRect) (FilterClasses.cpp).
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/Value.h"

namespace show::swf {

// Null for any value that is no filter object.
const Filter* FilterOfObject(const Value& value);

}  // namespace show::swf
