// The demo show's scripted movie: a star field flown through. One star clip
// on the stage is copied with duplicateMovieClip; each copy's onEnterFrame
// handler moves it out from the centre, faster and larger as it comes
// nearer, and sends it back near the centre in a new Math.random direction
// once it has left the stage. Written with the project's SWF writer and
// action assembler; played by the engine's script interpreter.
#pragma once

#include "tools/swfwriter/SwfWriter.h"

namespace show::swf::writer {

struct StarFieldOptions {
    int stars = 150;
    double frameRate = 30;
    double seconds = 8;  // the frames it plays before it stops on its last
};

// 550x400; the first frame makes the stars, which move on every frame, also
// after the movie has stopped on its last.
Bytes StarFieldMovie(const StarFieldOptions& options = {});

}  // namespace show::swf::writer
