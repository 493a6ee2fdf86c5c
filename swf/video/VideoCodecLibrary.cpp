#include "swf/video/VideoCodecLibrary.h"

namespace show::swf {

const TAvCodecApi* TVideoCodecLibrary::Api()
{
    if (State == TState::NotTried)
        State = LoadAvCodecApi(Libraries, Functions, LoadError) ? TState::Loaded : TState::Missing;
    return State == TState::Loaded ? &Functions : nullptr;
}

}  // namespace show::swf
