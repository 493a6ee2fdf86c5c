// The host's side of a clip's blend mode, filters and cacheAsBitmap as scripts set them,
// kept on the clip's display object where the renderer reads them.
#include "swf/PlayerScriptHost.h"

#include "swf/PlayerStage.h"

namespace show::swf {

BlendMode PlayerScriptHost::ClipBlendMode(ClipRef clip)
{
    const Clip* found = Resolve(clip);
    return found ? found->object->blendMode : BlendMode::Normal;
}

void PlayerScriptHost::SetClipBlendMode(ClipRef clip, BlendMode mode)
{
    if (Clip* found = Resolve(clip)) found->object->blendMode = mode;
}

std::vector<Filter> PlayerScriptHost::ClipFilters(ClipRef clip)
{
    const Clip* found = Resolve(clip);
    return found ? found->object->filters : std::vector<Filter>{};
}

void PlayerScriptHost::SetClipFilters(ClipRef clip, std::vector<Filter> filters)
{
    if (filters.size() > MaxFilters) filters.resize(MaxFilters);
    if (Clip* found = Resolve(clip)) found->object->filters = std::move(filters);
}

bool PlayerScriptHost::ClipCacheAsBitmap(ClipRef clip)
{
    const Clip* found = Resolve(clip);
    return found && found->object->cacheAsBitmap;
}

void PlayerScriptHost::SetClipCacheAsBitmap(ClipRef clip, bool cached)
{
    if (Clip* found = Resolve(clip)) found->object->cacheAsBitmap = cached;
}

}  // namespace show::swf
