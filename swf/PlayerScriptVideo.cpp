// Scripts' view of video objects: the playback a placed video clip draws from.
#include "swf/PlayerScriptHost.h"
#include "swf/PlayerStage.h"

namespace show::swf {

ActionHost::TVideoObject PlayerScriptHost::Video(ClipRef clip)
{
    Clip* found = Resolve(clip);
    if (!found || found->kind != ClipKind::Video) return {};
    return {found->object->video.get(), found->object->ratio};
}

}  // namespace show::swf
