// The setters of the package, the background painter and the dialog's controls
// compare, store only on change, and then notify or repaint. This is the
// comparing and storing.
#pragma once

namespace show {

// Stores `value` in `field` when they differ; true when it did.
template <typename T> bool StoreIfChanged(T& field, const T& value)
{
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace show
