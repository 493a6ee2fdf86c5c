// Show-all placement of the stage.
#include "swf/StageFit.h"

#include <algorithm>

namespace show::swf {

StagePlacement ShowAll(const Rect& stage, double viewWidth, double viewHeight)
{
    const double stageWidth = stage.Width() / 20.0, stageHeight = stage.Height() / 20.0;
    // Returns early so that the divisions below never see a zero size.
    if (stageWidth <= 0 || stageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return {0, 0, 0, 0, 0};
    StagePlacement placement;
    // The smaller ratio fits both sides: 550 by 400 pixels in a 1100 by 1000 view gives scale 2
    // and a top border of 100.
    placement.scale = std::min(viewWidth / stageWidth, viewHeight / stageHeight);
    placement.width = stageWidth * placement.scale;
    placement.height = stageHeight * placement.scale;
    placement.left = (viewWidth - placement.width) / 2;
    placement.top = (viewHeight - placement.height) / 2;
    return placement;
}

}  // namespace show::swf
