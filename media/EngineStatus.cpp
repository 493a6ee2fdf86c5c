/*
 * Stores first, then emits, so slots reading State() see the new state.
 */
#include "media/EngineStatus.h"

#include "platform/StoreIfChanged.h"

namespace show {

void TEngineStatus::SetState(TEngineState state)
{
    if (StoreIfChanged(Current, state)) emit StateChanged(state);
}

}  // namespace show
