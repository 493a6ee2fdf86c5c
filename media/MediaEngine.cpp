#include "media/MediaEngine.h"

#include <QMetaObject>
#include <cstdlib>

#include "media/GlProbe.h"

namespace show {

TMediaEngine::TMediaEngine(std::string library) : Library(std::move(library)) {}

TMediaEngine::~TMediaEngine()
{
    // dlopen and the OpenGL probe cannot be cancelled; each takes a few hundred
    // milliseconds, the probe up to a second on a software renderer.
    if (Loader.joinable()) Loader.join();
}

void TMediaEngine::StartLoading(bool decideVideoRender)
{
    if (Started) return;
    Started = true;
    SetState(TEngineState::Loading);
    // Read here: the variable and the toolkit's platform belong to this thread.
    const TRenderSwitch renderSwitch =
        decideVideoRender ? ParseRenderSwitch(std::getenv(RenderSwitchVariable)) : TRenderSwitch::Software;
    const bool nativeWindows = PlatformTakesGlSurfaces();  // the same platform: X11
    const bool probe = NeedsGlProbe(renderSwitch, nativeWindows, HasRenderDevice());
    Loader = std::thread([this, renderSwitch, probe, nativeWindows] {
        auto loaded = std::make_shared<TMpvApi>();
        auto error = std::make_shared<std::string>();
        const bool ok = LoadMpvApi(Library, *loaded, *error);
        // After the library: both load big libraries under the dynamic loader's lock.
        auto found = std::make_shared<TGlProbe>();
        if (ok && probe) *found = ProbeOpenGl();
        // Handed over on the engine's own thread; dropped if the engine is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, ok, loaded, error, found, renderSwitch, nativeWindows] {
                Functions = *loaded;
                LoadError = *error;
                Probe = *found;
                Render = ChooseVideoRender(renderSwitch, Probe, nativeWindows);
                SetState(ok ? TEngineState::Ready : TEngineState::Failed);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace show
