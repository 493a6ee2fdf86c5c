// Drawing into scripts' bitmaps with the renderer, and filtering them (see
// ToolkitBitmapPainter.h). A draw paints straight into the bitmap's pixels,
// or, with a blend mode, into a layer of the bitmap's size blended onto them.
#include "swf/render/ToolkitBitmapPainter.h"

#include "swf/render/BlendModes.h"
#include "swf/render/Filters.h"
#include "swf/render/Renderer.h"

#include <QImage>
#include <QPainter>
#include <map>
#include <vector>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;

class TToolkitBitmapPainter final : public TBitmapPainter {
public:
    void Draw(TBitmapPixels& target, const std::shared_ptr<const Movie>& movie, const DisplayObject& source,
              const TBitmapDraw& draw) override
    {
        Image& image = target.image;
        if (!movie || image.width <= 0 || image.height <= 0) return;
        const QTransform toBitmap = QTransform::fromScale(1 / TwipsPerPixel, 1 / TwipsPerPixel) *
                                    QTransform(draw.matrix.a, draw.matrix.b, draw.matrix.c, draw.matrix.d,
                                               draw.matrix.tx, draw.matrix.ty);
        if (!toBitmap.isInvertible()) return;
        QImage pixels(reinterpret_cast<uchar*>(image.pixels.data()), image.width, image.height,
                      static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32_Premultiplied);
        const bool blended = draw.blend != BlendMode::Normal && draw.blend != BlendMode::Layer;
        QImage layer;
        if (blended) {
            layer = QImage(image.width, image.height, QImage::Format_ARGB32_Premultiplied);
            if (layer.isNull()) return;
            layer.fill(Qt::transparent);
        }
        {
            QPainter painter(blended ? &layer : &pixels);
            if (draw.clip) painter.setClipRect(QRect(draw.clip->x, draw.clip->y, draw.clip->width, draw.clip->height));
            painter.setRenderHint(QPainter::SmoothPixmapTransform, draw.smoothing);
            const QTransform maskParentToBitmap =
                QTransform(draw.maskParentToSource.a, draw.maskParentToSource.b, draw.maskParentToSource.c,
                           draw.maskParentToSource.d, draw.maskParentToSource.tx, draw.maskParentToSource.ty) *
                toBitmap;
            RendererFor(movie).RenderContent(painter, source, toBitmap, draw.color, draw.mask, maskParentToBitmap);
        }
        if (blended) {
            for (int y = 0; y < image.height; ++y)
                BlendRow(image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                         reinterpret_cast<const uint32_t*>(layer.constScanLine(y)), static_cast<size_t>(image.width),
                         draw.blend);
        }
        // An opaque bitmap stays opaque whatever was drawn.
        if (!target.transparent)
            for (uint32_t& pixel : image.pixels) pixel |= 0xFF000000u;
    }

    void ApplyFilter(Image& pixels, const Filter& filter) override
    {
        if (pixels.width <= 0 || pixels.height <= 0) return;
        swf::ApplyFilter(pixels.pixels.data(), pixels.width, pixels.height, filter, 1.0, Scratch);
    }

    TPixelRect FilterRect(const TPixelRect& area, const Filter& filter) override
    {
        const FilterReach reach = ReachOf({filter}, 1.0);
        return {area.x - reach.left, area.y - reach.top, area.width + reach.left + reach.right,
                area.height + reach.top + reach.bottom};
    }

private:
    // One renderer per movie drawn from, kept while the movie is.
    static constexpr size_t MaxRenderers = 8;
    struct TKeptRenderer {
        std::weak_ptr<const Movie> movie;
        std::unique_ptr<Renderer> renderer;
    };
    std::map<const Movie*, TKeptRenderer> Renderers;
    TFilterScratch Scratch;

    Renderer& RendererFor(const std::shared_ptr<const Movie>& movie)
    {
        auto it = Renderers.find(movie.get());
        if (it != Renderers.end() && it->second.movie.lock() != movie) {
            Renderers.erase(it);
            it = Renderers.end();
        }
        if (it == Renderers.end()) {
            std::erase_if(Renderers, [](const auto& entry) { return entry.second.movie.expired(); });
            if (Renderers.size() >= MaxRenderers) Renderers.clear();
            it = Renderers.emplace(movie.get(), TKeptRenderer{movie, std::make_unique<Renderer>(movie)}).first;
        }
        return *it->second.renderer;
    }
};

}  // namespace

std::shared_ptr<TBitmapPainter> MakeToolkitBitmapPainter() { return std::make_shared<TToolkitBitmapPainter>(); }

}  // namespace show::swf
