// One frame of a video or RealMedia clip and its length, or a song's length
// alone, read through the media engine without showing anything: a handle of
// its own with no video or sound output, opened paused at the moment asked
// for. It blocks until the frame is decoded (or the engine gives up), so it
// runs on a worker thread; showmaker's thumbnails are made with it.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "media/MpvApi.h"
#include "package/MediaSource.h"

namespace show {

struct TMovieFrame {
    QImage Picture;              // null when the movie gave no frame
    double LengthSeconds = -1;   // below zero when the engine does not know it
    bool Opened = false;         // whether the engine could play it (a song opens with no frame)
    std::string Error;           // why there is no frame (the engine's words), or empty
};

// The frame at `seconds` (the last one for a shorter movie) of the movie in
// `source` (a file, or a range of a show read in place through the engine's
// stream protocol), scaled to fit `fit` keeping its shape. Gives up after
// `limitSeconds` (a file that takes too long to decode).
TMovieFrame ReadMovieFrame(const TMpvApi& engine, const TMediaSource& source, double seconds, QSize fit,
                           double limitSeconds = 15);

// The length of the movie or song in `source`, and whether the engine could
// play it at all (Opened); no frame is read.
TMovieFrame ReadMediaLength(const TMpvApi& engine, const TMediaSource& source, double limitSeconds = 15);

}  // namespace show
