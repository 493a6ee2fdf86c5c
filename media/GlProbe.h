// Whether this run can draw video with OpenGL, and on what: a context is made
// on the X server's OpenGL (GLX, what the toolkit's X11 platform draws with)
// and its GL_RENDERER read. Making the first context loads the graphics driver,
// which takes up to a second (Mesa's drivers carry LLVM), so the probe runs on
// a worker thread: it opens a display connection of its own and touches none
// of the toolkit's objects, all of which belong to the GUI thread (an
// offscreen surface for the toolkit's own context must be created there, and
// creating it is exactly what loads the driver). The driver it loads stays
// loaded, so an OpenGL surface made later starts sooner.
#pragma once

#include "media/VideoRender.h"

namespace show {

// Whether the toolkit's platform is the one the probe speaks for (X11, "xcb").
// Elsewhere video takes the software path: the offscreen and minimal platforms
// cannot compose an OpenGL widget (Qt 6.4 crashes making one there). GUI thread.
bool PlatformTakesGlSurfaces();

// Whether this user may open a graphics device's render node (/dev/dri/
// renderD*): where none is, no hardware renderer can be had. Reads the
// folder only; loads nothing.
bool HasRenderDevice();

// Makes a direct-rendering context on `displayName` (null: $DISPLAY) and reads
// its renderer; no context (no display, no GLX, no direct rendering) is said
// so. Blocks while the driver loads: for worker threads.
TGlProbe ProbeOpenGl(const char* displayName = nullptr);

}  // namespace show
