// "Show all" placement of a movie's stage in a view: scaled to fit with its
// aspect kept and centred; the borders left over show the background colour.
#pragma once

#include "swf/Types.h"

namespace show::swf {

struct StagePlacement {
    double scale = 1;             // device pixels per stage pixel
    double left = 0, top = 0;     // the stage's top-left corner in the view, device pixels
    double width = 0, height = 0; // the stage's size in the view, device pixels
    // Stage twips to view pixels.
    Matrix StageToView(const Rect& stage) const
    {
        const double perTwip = scale / 20.0;
        return {perTwip, 0, 0, perTwip, left - stage.xMin * perTwip, top - stage.yMin * perTwip};
    }
};

// An empty stage or view places nothing (scale 0).
StagePlacement ShowAll(const Rect& stage, double viewWidth, double viewHeight);

}  // namespace show::swf
