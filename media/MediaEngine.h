// The media engine behind videos, RealMedia clips and music: libmpv, loaded on
// a worker thread when the show asks for it (after its first frame is on
// screen), so that start-up never waits for it. Its status says loading, ready
// or failed; once ready, Api() is the table of its functions and, for a show
// with videos, VideoRender() the way they are drawn (decided on the same
// worker, media/VideoRender.h).
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "media/EngineStatus.h"
#include "media/MpvApi.h"
#include "media/VideoRender.h"

namespace show {

inline constexpr const char* MediaEngineLibrary = "libmpv.so.2";

class TMediaEngine : public TEngineStatus {
public:
    // `library` is what is loaded (tests name one that does not exist).
    explicit TMediaEngine(std::string library = MediaEngineLibrary);
    ~TMediaEngine() override;

    // Starts loading on a worker (once; later calls do nothing). The state is
    // Loading from now on, then Ready or Failed, announced on this object's thread.
    // With `decideVideoRender` (a show with videos) the worker also probes
    // OpenGL, unless SHOW_VIDEO_RENDER rules it out, so that Ready comes with
    // the video path decided.
    void StartLoading(bool decideVideoRender = false);
    // The functions of the engine; null unless the state is Ready.
    const TMpvApi* Api() const { return State() == TEngineState::Ready ? &Functions : nullptr; }
    // Why loading failed.
    const std::string& Error() const { return LoadError; }
    // How videos are drawn; Software until decided.
    TVideoRender VideoRender() const { return Render; }
    // What the OpenGL probe found (nothing when it did not run).
    const TGlProbe& GlProbe() const { return Probe; }

private:
    std::string Library;
    TMpvApi Functions;
    std::string LoadError;
    TVideoRender Render = TVideoRender::Software;
    TGlProbe Probe;
    bool Started = false;
    std::thread Loader;
};

}  // namespace show
