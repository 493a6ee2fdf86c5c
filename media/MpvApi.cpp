/*
 * Fills a table of engine function pointers from a library opened at run time, then silences the
 * sound library the engine may have brought with it. The pointers are gathered in a local table
 * and copied out only on success, so a failed load leaves the caller's table as it was. Silencing
 * has to follow loading, because it looks only for a sound library already in the process.
 */
#include "media/MpvApi.h"

#include <dlfcn.h>

#include "platform/RuntimeLibrary.h"

namespace show {

namespace {
// The parameters must match ALSA's error handler type exactly: the setter is reached through a
// cast, so the compiler cannot check them against the library.
void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// The engine's ALSA library prints its errors (a machine without a sound card
// has many) to standard error; the player prints nothing, so they go nowhere.
void QuietSoundLibrary()
{
    // RTLD_NOLOAD finds the library only if it is already loaded, so an engine without ALSA does
    // not pull it in; null then means there is nothing to quiet.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using TSetHandler = int (*)(THandler);
    if (auto set = reinterpret_cast<TSetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreSoundLibraryError);
    ::dlclose(alsa);  // only drops the reference taken here
}
}  // namespace

bool LoadMpvApi(const std::string& library, TMpvApi& api, std::string& error)
{
    TMpvApi loaded;
    // Each row pairs an exported name with the slot its address is written to. A new field in
    // TMpvApi needs a row here too, or it stays null without any error.
    const TLibrarySymbol symbols[] = {
        {"mpv_create", reinterpret_cast<void**>(&loaded.Create)},
        {"mpv_initialize", reinterpret_cast<void**>(&loaded.Initialize)},
        {"mpv_terminate_destroy", reinterpret_cast<void**>(&loaded.TerminateDestroy)},
        {"mpv_set_option_string", reinterpret_cast<void**>(&loaded.SetOptionString)},
        {"mpv_set_property_string", reinterpret_cast<void**>(&loaded.SetPropertyString)},
        {"mpv_get_property_async", reinterpret_cast<void**>(&loaded.GetPropertyAsync)},
        {"mpv_command_async", reinterpret_cast<void**>(&loaded.CommandAsync)},
        {"mpv_command", reinterpret_cast<void**>(&loaded.Command)},
        {"mpv_command_ret", reinterpret_cast<void**>(&loaded.CommandRet)},
        {"mpv_get_property", reinterpret_cast<void**>(&loaded.GetProperty)},
        {"mpv_free_node_contents", reinterpret_cast<void**>(&loaded.FreeNodeContents)},
        {"mpv_error_string", reinterpret_cast<void**>(&loaded.ErrorString)},
        {"mpv_wait_event", reinterpret_cast<void**>(&loaded.WaitEvent)},
        {"mpv_set_wakeup_callback", reinterpret_cast<void**>(&loaded.SetWakeupCallback)},
        {"mpv_free", reinterpret_cast<void**>(&loaded.Free)},
        {"mpv_stream_cb_add_ro", reinterpret_cast<void**>(&loaded.StreamCbAddRo)},
        {"mpv_render_context_create", reinterpret_cast<void**>(&loaded.RenderContextCreate)},
        {"mpv_render_context_set_update_callback", reinterpret_cast<void**>(&loaded.RenderContextSetUpdateCallback)},
        {"mpv_render_context_update", reinterpret_cast<void**>(&loaded.RenderContextUpdate)},
        {"mpv_render_context_render", reinterpret_cast<void**>(&loaded.RenderContextRender)},
        {"mpv_render_context_report_swap", reinterpret_cast<void**>(&loaded.RenderContextReportSwap)},
        {"mpv_render_context_free", reinterpret_cast<void**>(&loaded.RenderContextFree)},
    };
    if (!LoadLibrarySymbols(library, symbols, error)) return false;
    QuietSoundLibrary();
    api = loaded;
    return true;
}

}  // namespace show
