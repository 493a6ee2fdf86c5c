#include "media/MediaEngine.h"

#include <QMetaObject>

namespace show {

TMediaEngine::TMediaEngine(std::string library) : Library(std::move(library)) {}

TMediaEngine::~TMediaEngine()
{
    // dlopen cannot be cancelled; it takes a few hundred milliseconds at most.
    if (Loader.joinable()) Loader.join();
}

void TMediaEngine::StartLoading()
{
    if (Started) return;
    Started = true;
    SetState(TEngineState::Loading);
    Loader = std::thread([this] {
        auto loaded = std::make_shared<TMpvApi>();
        auto error = std::make_shared<std::string>();
        const bool ok = LoadMpvApi(Library, *loaded, *error);
        // Handed over on the engine's own thread; dropped if the engine is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, ok, loaded, error] {
                Functions = *loaded;
                LoadError = *error;
                SetState(ok ? TEngineState::Ready : TEngineState::Failed);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace show
