/*
 * Tells listeners of an engine's state only when it changes.
 */
#include "media/EngineHandle.h"

#include "platform/StoreIfChanged.h"

namespace show {

void TEngineHandle::SetState(TEngineState state)
{
    if (StoreIfChanged(Current, state)) emit StateChanged(state);
}

}  // namespace show
