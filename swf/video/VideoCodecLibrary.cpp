/*
 * Loads the codec functions when Api is first called and settles State then, so a failed load is
 * not tried again.
 */
#include "swf/video/VideoCodecLibrary.h"

#include "swf/codec/AvCodecApi.h"

namespace show::swf {

TVideoCodecLibrary::TVideoCodecLibrary(TAvCodecLibraries libraries) : Libraries(std::move(libraries)) {}
TVideoCodecLibrary::~TVideoCodecLibrary() = default;

const TAvCodecApi* TVideoCodecLibrary::Api()
{
    if (State == TState::NotTried) {
        auto loaded = std::make_unique<TAvCodecApi>();
        State = LoadAvCodecApi(Libraries, *loaded, LoadError) ? TState::Loaded : TState::Missing;
        // After a failed load Functions stays null, which Api returns.
        if (State == TState::Loaded) Functions = std::move(loaded);
    }
    return Functions.get();
}

}  // namespace show::swf
