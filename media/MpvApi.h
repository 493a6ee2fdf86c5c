// The libmpv functions the player uses, resolved at run time: showplayer does
// not link libmpv (it would pull some two hundred libraries into every start),
// it loads it in the background when a show has videos, clips or music. One
// table names every function; a library that lacks any of them is no engine.
#pragma once

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <string>

namespace show {

struct TMpvApi {
    decltype(&::mpv_create) Create = nullptr;
    decltype(&::mpv_initialize) Initialize = nullptr;
    decltype(&::mpv_terminate_destroy) TerminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) SetOptionString = nullptr;
    decltype(&::mpv_set_property_string) SetPropertyString = nullptr;
    decltype(&::mpv_get_property_async) GetPropertyAsync = nullptr;
    decltype(&::mpv_command_async) CommandAsync = nullptr;
    decltype(&::mpv_command) Command = nullptr;
    decltype(&::mpv_command_ret) CommandRet = nullptr;
    decltype(&::mpv_get_property) GetProperty = nullptr;
    decltype(&::mpv_free_node_contents) FreeNodeContents = nullptr;
    decltype(&::mpv_error_string) ErrorString = nullptr;
    decltype(&::mpv_wait_event) WaitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) SetWakeupCallback = nullptr;
    decltype(&::mpv_free) Free = nullptr;
    decltype(&::mpv_stream_cb_add_ro) StreamCbAddRo = nullptr;
    decltype(&::mpv_render_context_create) RenderContextCreate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) RenderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) RenderContextUpdate = nullptr;
    decltype(&::mpv_render_context_render) RenderContextRender = nullptr;
    decltype(&::mpv_render_context_report_swap) RenderContextReportSwap = nullptr;
    decltype(&::mpv_render_context_free) RenderContextFree = nullptr;
};

// Loads `library` (kept loaded for the rest of the process) and resolves every
// function of the table. False, with `error` saying what is missing, when the
// library cannot be loaded or lacks a function.
bool LoadMpvApi(const std::string& library, TMpvApi& api, std::string& error);

}  // namespace show
