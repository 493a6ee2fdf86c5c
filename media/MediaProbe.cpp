#include "media/MediaProbe.h"

#include <mpv/client.h>

namespace show {

bool CanCreateMediaEngine()
{
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) return false;
    mpv_terminate_destroy(handle);
    return true;
}

// Flash movies need our own SWF engine, which this build does not carry yet.
bool SwfEngineBuiltIn() { return false; }

}  // namespace show
