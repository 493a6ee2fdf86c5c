// Draws a player's display list with QPainter: shapes (solid, gradient and
// bitmap fills, strokes), morph shapes at their ratio, bitmaps, static and
// edit text, buttons in their state, video objects' frames, what scripts drew, colour transforms,
// clip-depth masks and script masks, opaque backgrounds and scroll rectangles.
// Geometry and images are converted once per character and kept.
#pragma once

#include "swf/DisplayObject.h"
#include "swf/Movie.h"

#include <QTransform>
#include <memory>

class QPainter;

namespace show::swf {

class Renderer {
public:
    explicit Renderer(std::shared_ptr<const Movie> movie);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Paints `root`'s children (not the background) with `stageToDevice`
    // mapping stage twips to the painter's device.
    void Render(QPainter& painter, const DisplayObject& root, const QTransform& stageToDevice);
    // Paints what `object` draws itself and its children, without its own
    // transform, colour transform and effects: `objectToDevice` maps its own
    // twips, `cxform` colours it (BitmapData.draw).
    // With `mask`, only what falls inside its shapes shows (`maskParentToDevice`:
    // where the space the mask is placed in goes).
    void RenderContent(QPainter& painter, const DisplayObject& object, const QTransform& objectToDevice,
                       const ColorTransform& cxform, const DisplayObject* mask = nullptr,
                       const QTransform& maskParentToDevice = {});

    // Paths, brushes, glyphs and images kept from frame to frame: the movie's,
    // and those of the movies loaded into its clips and levels.
    struct Caches;

private:
    std::shared_ptr<const Movie> MovieData;
    std::unique_ptr<Caches> Cached;
};

}  // namespace show::swf
