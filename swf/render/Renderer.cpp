// The display-list walk: each object's transform and colour transform composed
// with its parent's, characters and script drawings painted by kind, clip-depth
// masks turned into the painter's clip for the depths they cover (a mask inside
// another's range cut by it), and script masks clipping their maskee by the
// mask's shapes where the mask is now; objects with a blend mode or filters
// (the root among them) drawn into layers. Owns the caches of paths,
// brushes, glyphs and images that keep a frame cheap.
#include "swf/render/Renderer.h"

#include "swf/PlayerProperties.h"

#include "swf/render/EffectLayer.h"
#include "swf/render/Filters.h"
#include "swf/render/PaintBitmap.h"
#include "swf/render/PaintBrush.h"
#include "swf/render/PaintContext.h"
#include "swf/render/PaintShape.h"
#include "swf/render/PaintText.h"
#include "swf/render/PaintVideo.h"
#include "swf/video/VideoCodecLibrary.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace show::swf {
namespace {

// Deeper trees than this are not drawn (the player bounds nesting already).
constexpr int MaxNesting = 64;
// Layers inside layers deeper than this draw without their effects (each holds a device-sized image).
constexpr int MaxLayerNesting = 6;
// Morph shapes kept at this many ratios at most before the cache starts over.
constexpr size_t MaxMorphFrames = 512;

struct MorphFrame {
    Shape shape;
    ShapePaths paths;
};

// Drawings kept at most before the cache starts over.
constexpr size_t MaxDrawings = 4096;

struct DrawingPaths {
    std::weak_ptr<const ClipDrawing> owner;
    uint64_t revision = 0;
    ShapePaths paths;
};

// True when every pixel of the object would come out fully transparent.
bool Invisible(const ColorTransform& cxform) { return std::max(cxform.addA, 255 * cxform.mulA + cxform.addA) < 1; }

}  // namespace

// Everything kept from frame to frame, for one movie.
struct RenderCaches {
    explicit RenderCaches(const Movie& movie) : bitmaps(movie), glyphs(movie) {}

    BitmapImages bitmaps;
    GlyphPaths glyphs;
    RasterCaches raster;
    TFilterScratch filterScratch;
    TLayerBuffers layerBuffers;
    std::unordered_map<uint16_t, ShapePaths> shapes;
    std::map<std::pair<uint16_t, uint16_t>, MorphFrame> morphs;
    std::unordered_map<const ClipDrawing*, DrawingPaths> drawings;

    ShapePaths& ShapeOf(uint16_t id, const Shape& shape)
    {
        auto it = shapes.find(id);
        if (it == shapes.end()) it = shapes.emplace(id, MakeShapePaths(shape)).first;
        return it->second;
    }

    // A drawing's paths, made again when it changed or is another drawing at the same address.
    ShapePaths& DrawingOf(const std::shared_ptr<ClipDrawing>& drawing)
    {
        auto it = drawings.find(drawing.get());
        if (it != drawings.end() && it->second.owner.lock() == drawing && it->second.revision == drawing->Revision())
            return it->second.paths;
        if (it == drawings.end() && drawings.size() >= MaxDrawings) drawings.clear();
        DrawingPaths made{drawing, drawing->Revision(), MakeShapePaths(drawing->GetShape())};
        return drawings.insert_or_assign(drawing.get(), std::move(made)).first->second.paths;
    }

    MorphFrame& MorphOf(uint16_t id, const MorphShape& morph, uint16_t ratio)
    {
        const auto key = std::make_pair(id, ratio);
        auto it = morphs.find(key);
        if (it == morphs.end()) {
            if (morphs.size() >= MaxMorphFrames) morphs.clear();
            MorphFrame frame{MorphAt(morph, ratio), {}};
            frame.paths = MakeShapePaths(frame.shape);
            it = morphs.emplace(key, std::move(frame)).first;
        }
        return it->second;
    }
};

// The caches of the movie drawn, and of the movies loaded into its clips and
// levels (by movie, dropped when the movie is gone or too many gather).
struct Renderer::Caches : RenderCaches {
    using RenderCaches::RenderCaches;

    // The filter steps this frame may still take (FilterWork), shared by every
    // pass and loaded movie; filters beyond it are left out of the frame.
    static constexpr size_t FilterStepsPerDevicePixel = 256;
    size_t FilterWorkLeft = 0;

    static constexpr size_t MaxLoadedMovies = 32;
    struct TLoadedCaches {
        std::weak_ptr<const Movie> movie;
        std::unique_ptr<RenderCaches> caches;
    };
    std::map<const Movie*, TLoadedCaches> Loaded;
    // Loaded the first time a video frame is drawn.
    TVideoCodecLibrary videoLibrary;

    RenderCaches& For(const std::shared_ptr<const Movie>& movie)
    {
        auto it = Loaded.find(movie.get());
        if (it != Loaded.end() && it->second.movie.lock() != movie) {
            Loaded.erase(it);
            it = Loaded.end();
        }
        if (it == Loaded.end()) {
            std::erase_if(Loaded, [](const auto& entry) { return entry.second.movie.expired(); });
            if (Loaded.size() >= MaxLoadedMovies) Loaded.clear();
            it = Loaded.emplace(movie.get(), TLoadedCaches{movie, std::make_unique<RenderCaches>(*movie)}).first;
        }
        return *it->second.caches;
    }
};

namespace {

// Where an object's content goes: its own space, moved by its scroll
// rectangle's corner when it has one.
QTransform ContentToDevice(const DisplayObject& object, const QTransform& toDevice)
{
    if (!object.scrollRect) return toDevice;
    return QTransform::fromTranslate(-object.scrollRect->xMin, -object.scrollRect->yMin) * toDevice;
}

// One render pass: the painter, the caches and the walk over the tree.
class FramePainter {
public:
    FramePainter(PaintContext& context, const Movie& movie, RenderCaches& caches, Renderer::Caches& all,
                 const DisplayObject& root, const QTransform& rootToDevice)
        : Context(context), MovieData(movie), Cached(caches), All(all), Root(root), RootToDevice(rootToDevice)
    {
    }

    // The children of an object a movie was loaded into, with that movie's characters.
    void PaintLoadedChildren(const DisplayObject& parent, const QTransform& toDevice, const ColorTransform& cxform,
                             int nesting)
    {
        RenderCaches& caches = All.For(parent.loadedMovie);
        PaintContext context{Context.painter, caches.bitmaps, Context.stageScale, Context.raster, Context.activeMasks};
        FramePainter inner(context, *parent.loadedMovie, caches, All, Root, RootToDevice);
        inner.LayerNesting = LayerNesting;
        inner.PaintChildren(parent, toDevice, cxform, nesting);
    }

    void PaintChildren(const DisplayObject& parent, const QTransform& toDevice, const ColorTransform& cxform, int nesting)
    {
        if (nesting > MaxNesting) return;
        // The clip-depth masks in force, innermost last; each one's area is
        // already cut by the masks it lies under, so only the last one clips.
        std::vector<ActiveMask> masks;
        bool clipSet = false;
        for (const auto& [depth, child] : parent.children) {
            if (!child || child->scriptMaskee) continue;
            bool changed = false;
            while (!masks.empty() && masks.back().lastDepth < depth) {
                masks.pop_back();
                changed = true;
            }
            const bool isMask = child->clipDepth > 0;
            if (isMask) {
                QPainterPath area = MaskArea(*child, toDevice, nesting + 1);
                if (!masks.empty()) area = area.intersected(masks.back().area);
                masks.push_back({child->clipDepth, std::move(area)});
                changed = true;
            }
            if (changed) {
                if (clipSet) RemoveClip();
                clipSet = !masks.empty();
                if (clipSet) ApplyClip(masks.back().area);
            }
            if (!isMask) PaintObject(*child, toDevice, cxform, nesting + 1);
        }
        if (clipSet) RemoveClip();
    }

    // What the object draws itself and its children, as PaintOwnContent does, from outside a pass.
    void PaintContentOf(const DisplayObject& object, const QTransform& toDevice, const ColorTransform& cxform,
                        const DisplayObject* mask, const QTransform& maskParentToDevice)
    {
        if (!mask) {
            PaintOwnContent(object, toDevice, cxform, 0);
            return;
        }
        const QPainterPath area = MaskArea(*mask, maskParentToDevice, 1);
        if (area.isEmpty()) return;
        ApplyClip(area);
        PaintOwnContent(object, toDevice, cxform, 0);
        RemoveClip();
    }

private:
    struct ActiveMask {
        uint16_t lastDepth = 0;
        QPainterPath area;  // device pixels
    };

    // Clips what is painted until RemoveClip to `area` (device pixels) within the clip in force.
    void ApplyClip(const QPainterPath& area)
    {
        QPainter& painter = Context.painter;
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setClipPath(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        ++Context.activeMasks;
    }

    void RemoveClip()
    {
        Context.painter.restore();
        --Context.activeMasks;
    }

    void PaintObject(const DisplayObject& object, const QTransform& parentToDevice, const ColorTransform& parentCxform,
                     int nesting)
    {
        if (!object.visible) return;
        const ColorTransform cxform = object.cxform.Then(parentCxform);
        if (Invisible(cxform)) return;
        if (object.scriptMask) {
            if (const auto area = ScriptMaskArea(*object.scriptMask, nesting)) {
                if (area->isEmpty()) return;
                ApplyClip(*area);
                PaintContent(object, parentToDevice, cxform, nesting);
                RemoveClip();
                return;
            }
        }
        PaintContent(object, parentToDevice, cxform, nesting);
    }

    void PaintContent(const DisplayObject& object, const QTransform& parentToDevice, const ColorTransform& cxform,
                      int nesting)
    {
        if ((object.blendMode != BlendMode::Normal || !object.filters.empty()) && LayerNesting < MaxLayerNesting) {
            if (DrawnAlone(object)) PaintLayered(object, parentToDevice, cxform, nesting);
            return;
        }
        PaintPlaced(object, parentToDevice, cxform, nesting);
    }

    // Alpha and erase act on the enclosing layer; with none (on the stage itself) they show nothing.
    bool DrawnAlone(const DisplayObject& object) const
    {
        if (object.blendMode == BlendMode::Alpha || object.blendMode == BlendMode::Erase) return LayerNesting > 0;
        return true;
    }

    // The object drawn into a layer of its own at device pixel size, filtered
    // there, coloured by its colour transform, and composited onto what is
    // below with its blend mode.
    void PaintLayered(const DisplayObject& object, const QTransform& parentToDevice, const ColorTransform& cxform,
                      int nesting)
    {
        const auto bounds = DrawnBounds(object, parentToDevice);
        if (!bounds) return;
        PaintInLayer(object, *bounds, cxform, [&](FramePainter& inner, const QTransform& shift, const ColorTransform& drawn) {
            inner.PaintPlaced(object, parentToDevice * shift, drawn, nesting);
        });
    }

public:
    // The root's own filters and blend mode: its children drawn into a layer
    // over the whole device, then filtered and composited like any object's.
    // `paintChildren` draws them given the pass to draw with, the shift into
    // its target and the colour transform to draw with.
    template <typename PaintChildrenFn>
    void PaintRoot(const DisplayObject& root, const ColorTransform& cxform, PaintChildrenFn&& paintChildren)
    {
        QPaintDevice* device = Context.painter.device();
        const bool layered = (root.blendMode != BlendMode::Normal || !root.filters.empty()) && device;
        if (!layered) {
            paintChildren(*this, QTransform(), cxform);
            return;
        }
        if (!DrawnAlone(root)) return;
        PaintInLayer(root, QRectF(0, 0, device->width(), device->height()), cxform, paintChildren);
    }

private:
    // Draws by `paint` into a layer over `bounds` (device pixels, grown by the
    // object's filters' reach), filters it, applies the colour transform
    // after the filters when there are any, and composites it with the
    // object's blend mode.
    template <typename PaintFn>
    void PaintInLayer(const DisplayObject& object, const QRectF& bounds, const ColorTransform& cxform, PaintFn&& paint)
    {
        QPaintDevice* device = Context.painter.device();
        if (!device) return;
        const double pixelsPerStagePixel = Context.stageScale * 20;
        const QRect area = LayerArea(bounds, QRect(0, 0, device->width(), device->height()), object.filters,
                                     pixelsPerStagePixel);
        if (area.isEmpty()) return;
        QImage layer = Cached.layerBuffers.Clear(LayerNesting, area.size());
        if (layer.isNull()) return;
        const QTransform shift = QTransform::fromTranslate(-area.left(), -area.top());
        // A filtered object is filtered as drawn, and its colour transform is applied to the result.
        const bool colourAfterFilters = !object.filters.empty() && !cxform.IsIdentity();
        {
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing, true);
            layerPainter.setPen(Qt::NoPen);
            PaintContext layerContext{layerPainter, Context.bitmaps, Context.stageScale,
                                      RasterTarget::Of(layerPainter, Cached.raster)};
            FramePainter inner(layerContext, MovieData, Cached, All, Root, RootToDevice * shift);
            inner.LayerNesting = LayerNesting + 1;
            paint(inner, shift, colourAfterFilters ? ColorTransform{} : cxform);
        }
        auto* pixels = reinterpret_cast<uint32_t*>(layer.bits());
        for (const Filter& filter : object.filters) {
            const size_t work = FilterWork(filter, size_t(layer.width()) * size_t(layer.height()));
            if (work > All.FilterWorkLeft) break;
            All.FilterWorkLeft -= work;
            if (filter.kind == Filter::Kind::DisplacementMap) {
                // The map counts from the object's own top left in the layer.
                Filter placed = filter;
                const QRect own = bounds.adjusted(2, 2, -2, -2).toAlignedRect().translated(-area.topLeft());
                placed.displacement.areaX = own.left(), placed.displacement.areaY = own.top();
                placed.displacement.areaWidth = own.width(), placed.displacement.areaHeight = own.height();
                ApplyFilter(pixels, layer.width(), layer.height(), placed, pixelsPerStagePixel, Cached.filterScratch);
                continue;
            }
            ApplyFilter(pixels, layer.width(), layer.height(), filter, pixelsPerStagePixel, Cached.filterScratch);
        }
        if (colourAfterFilters) TransformLayerColours(layer, cxform);
        CompositeLayer(Context, layer, area.topLeft(), object.blendMode);
    }

    // The device rectangle the object draws over (its scroll rectangle's part when it has one).
    std::optional<QRectF> DrawnBounds(const DisplayObject& object, const QTransform& parentToDevice) const
    {
        const QTransform toDevice = ToQTransform(object.matrix) * parentToDevice;
        if (object.scrollRect)
            return toDevice.mapRect(QRectF(0, 0, object.scrollRect->Width(), object.scrollRect->Height()));
        const auto local = LocalBounds(MovieData, object);
        if (!local) return std::nullopt;
        return toDevice.mapRect(QRectF(local->xMin, local->yMin, local->xMax - local->xMin, local->yMax - local->yMin))
            .adjusted(-2, -2, 2, 2);
    }

    void PaintPlaced(const DisplayObject& object, const QTransform& parentToDevice, const ColorTransform& cxform,
                     int nesting)
    {
        const QTransform toDevice = ToQTransform(object.matrix) * parentToDevice;
        if (object.scrollRect) {
            // Only the rectangle shows, its corner at the object's origin.
            const Rect& area = *object.scrollRect;
            QPainterPath shown;
            shown.addRect(QRectF(0, 0, area.Width(), area.Height()));
            ApplyClip(toDevice.map(shown));
            PaintOwnContent(object, ContentToDevice(object, toDevice), cxform, nesting);
            RemoveClip();
            return;
        }
        PaintOwnContent(object, toDevice, cxform, nesting);
    }

    // What the object draws itself and its children, `toDevice` mapping its own space.
    void PaintOwnContent(const DisplayObject& object, const QTransform& toDevice, const ColorTransform& cxform, int nesting)
    {
        if (object.opaqueBackground) PaintOpaqueBackground(object, *object.opaqueBackground, toDevice);
        if (const Character* character = object.character) {
            if (const auto* shape = std::get_if<Shape>(character)) {
                PaintShape(Context, *shape, Cached.ShapeOf(object.characterId, *shape), toDevice, cxform);
            } else if (const auto* morph = std::get_if<MorphShape>(character)) {
                MorphFrame& frame = Cached.MorphOf(object.characterId, *morph, object.ratio);
                PaintShape(Context, frame.shape, frame.paths, toDevice, cxform);
            } else if (const auto* text = std::get_if<Text>(character)) {
                PaintStaticText(Context, *text, Cached.glyphs, toDevice, cxform);
            } else if (const auto* edit = std::get_if<EditText>(character)) {
                PaintEditText(Context, MovieData, Cached.glyphs, *edit, object, toDevice, cxform);
            } else if (std::holds_alternative<VideoStream>(*character)) {
                PaintVideo(Context, object, All.videoLibrary, toDevice, cxform);
            }
        }
        if (object.drawing && !object.drawing->Empty())
            PaintShape(Context, object.drawing->GetShape(), Cached.DrawingOf(object.drawing), toDevice, cxform);
        if (object.attachedBitmap) PaintAttachedBitmap(Context, *object.attachedBitmap, toDevice, cxform);
        if (object.children.empty()) return;
        if (object.loadedMovie && object.loadedMovie.get() != &MovieData)
            PaintLoadedChildren(object, toDevice, cxform, nesting);
        else
            PaintChildren(object, toDevice, cxform, nesting);
    }

    // The object's bounds in its own space filled with `colour`, under everything it draws.
    void PaintOpaqueBackground(const DisplayObject& object, Rgba colour, const QTransform& toDevice)
    {
        const auto bounds = LocalBounds(MovieData, object);
        if (!bounds) return;
        QPainter& painter = Context.painter;
        painter.setWorldTransform(toDevice);
        painter.fillRect(QRectF(bounds->xMin, bounds->yMin, bounds->xMax - bounds->xMin, bounds->yMax - bounds->yMin),
                         QColor(colour.r, colour.g, colour.b));
    }

    // The area (device pixels) a script's mask lets its maskee show through:
    // the mask's shapes where the mask is on the stage now, cut by the mask's
    // own mask. Nothing when the mask is not on the stage.
    std::optional<QPainterPath> ScriptMaskArea(const DisplayObject& mask, int nesting)
    {
        if (!MaskPlacesFound) {
            FindMaskPlaces(Root, RootToDevice, 0);
            MaskPlacesFound = true;
        }
        const auto place = MaskPlaces.find(&mask);
        if (place == MaskPlaces.end() || nesting > MaxNesting) return std::nullopt;
        QPainterPath area = MaskArea(mask, place->second, nesting + 1);
        if (mask.scriptMask && mask.scriptMask != &mask) {
            if (const auto outer = ScriptMaskArea(*mask.scriptMask, nesting + 1)) area = area.intersected(*outer);
        }
        return area;
    }

    // Where each script's mask is on the stage: its parent's transform to the device.
    void FindMaskPlaces(const DisplayObject& parent, const QTransform& toDevice, int nesting)
    {
        if (nesting > MaxNesting) return;
        for (const auto& [depth, child] : parent.children) {
            if (!child) continue;
            if (child->scriptMaskee) MaskPlaces.emplace(child.get(), toDevice);
            if (!child->children.empty())
                FindMaskPlaces(*child, ContentToDevice(*child, ToQTransform(child->matrix) * toDevice), nesting + 1);
        }
    }

    // The area a mask covers in device pixels: its shapes' fills, its texts'
    // glyphs, its drawing's fills, and for a sprite all of its children's.
    QPainterPath MaskArea(const DisplayObject& object, const QTransform& parentToDevice, int nesting)
    {
        QPainterPath area;
        if (nesting > MaxNesting) return area;
        const QTransform toDevice = ContentToDevice(object, ToQTransform(object.matrix) * parentToDevice);
        if (const Character* character = object.character) {
            if (const auto* shape = std::get_if<Shape>(character)) {
                area = toDevice.map(ShapeFillArea(Cached.ShapeOf(object.characterId, *shape)));
            } else if (const auto* morph = std::get_if<MorphShape>(character)) {
                area = toDevice.map(ShapeFillArea(Cached.MorphOf(object.characterId, *morph, object.ratio).paths));
            } else if (const auto* text = std::get_if<Text>(character)) {
                area = toDevice.map(StaticTextArea(*text, Cached.glyphs));
            } else if (const auto* edit = std::get_if<EditText>(character)) {
                area.addRect(QRectF(edit->bounds.xMin, edit->bounds.yMin, edit->bounds.Width(), edit->bounds.Height()));
                area = toDevice.map(area);
            } else if (const auto* video = std::get_if<VideoStream>(character)) {
                area.addRect(QRectF(0, 0, video->width * 20.0, video->height * 20.0));
                area = toDevice.map(area);
            }
        }
        if (const TBitmapPixels* bitmap = object.attachedBitmap ? object.attachedBitmap->pixels.get() : nullptr) {
            // An attached bitmap masks with its whole rectangle.
            QPainterPath rectangle;
            rectangle.addRect(QRectF(0, 0, bitmap->image.width * 20.0, bitmap->image.height * 20.0));
            area = toDevice.map(rectangle);
        }
        if (object.drawing && !object.drawing->Empty()) {
            QPainterPath drawn = toDevice.map(ShapeFillArea(Cached.DrawingOf(object.drawing)));
            area = area.isEmpty() ? std::move(drawn) : area.united(drawn);
        }
        QPainterPath children;
        // What a movie loaded into the object draws comes from that movie's characters.
        if (object.loadedMovie && object.loadedMovie.get() != &MovieData && !object.children.empty()) {
            RenderCaches& caches = All.For(object.loadedMovie);
            PaintContext context{Context.painter, caches.bitmaps, Context.stageScale, Context.raster, Context.activeMasks};
            FramePainter inner(context, *object.loadedMovie, caches, All, Root, RootToDevice);
            children = inner.ChildrenMaskArea(object, toDevice, nesting);
        } else {
            children = ChildrenMaskArea(object, toDevice, nesting);
        }
        if (area.isEmpty()) return children;
        return children.isEmpty() ? area : area.united(children);
    }

    QPainterPath ChildrenMaskArea(const DisplayObject& object, const QTransform& toDevice, int nesting)
    {
        QPainterPath area;
        for (const auto& [depth, child] : object.children) {
            if (!child || child->clipDepth > 0 || child->scriptMaskee) continue;
            QPainterPath childArea = MaskArea(*child, toDevice, nesting + 1);
            if (childArea.isEmpty()) continue;
            area = area.isEmpty() ? std::move(childArea) : area.united(childArea);
        }
        return area;
    }

    PaintContext& Context;
    const Movie& MovieData;
    RenderCaches& Cached;
    Renderer::Caches& All;
    const DisplayObject& Root;
    const QTransform RootToDevice;
    int LayerNesting = 0;  // layers this pass paints into, inside the frame's own
    // Found on the first maskee a pass meets; a pass without script masks never looks.
    bool MaskPlacesFound = false;
    std::unordered_map<const DisplayObject*, QTransform> MaskPlaces;
};

}  // namespace

Renderer::Renderer(std::shared_ptr<const Movie> movie)
    : MovieData(movie ? std::move(movie) : std::make_shared<const Movie>()), Cached(std::make_unique<Caches>(*MovieData))
{
}

Renderer::~Renderer() = default;

void Renderer::Render(QPainter& painter, const DisplayObject& root, const QTransform& stageToDevice)
{
    const QTransform rootToDevice = stageToDevice * painter.worldTransform();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    PaintContext context{painter, Cached->bitmaps, std::sqrt(std::abs(rootToDevice.determinant())),
                         RasterTarget::Of(painter, Cached->raster)};
    const QPaintDevice* device = painter.device();
    Cached->FilterWorkLeft = device ? Caches::FilterStepsPerDevicePixel * size_t(std::max(0, device->width())) *
                                          size_t(std::max(0, device->height()))
                                    : 0;
    FramePainter frame(context, *MovieData, *Cached, *Cached, root, rootToDevice);
    const bool loaded = root.loadedMovie && root.loadedMovie.get() != MovieData.get();
    frame.PaintRoot(root, root.cxform, [&](FramePainter& pass, const QTransform& shift, const ColorTransform& cxform) {
        if (loaded)
            pass.PaintLoadedChildren(root, rootToDevice * shift, cxform, 0);
        else
            pass.PaintChildren(root, rootToDevice * shift, cxform, 0);
    });
    painter.restore();
}

void Renderer::RenderContent(QPainter& painter, const DisplayObject& object, const QTransform& objectToDevice,
                             const ColorTransform& cxform, const DisplayObject* mask,
                             const QTransform& maskParentToDevice)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    PaintContext context{painter, Cached->bitmaps, std::sqrt(std::abs(objectToDevice.determinant())),
                         RasterTarget::Of(painter, Cached->raster)};
    FramePainter frame(context, *MovieData, *Cached, *Cached, object, objectToDevice);
    frame.PaintContentOf(object, objectToDevice, cxform, mask, maskParentToDevice);
    painter.restore();
}

}  // namespace show::swf
