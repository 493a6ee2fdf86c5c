// TSoftwareVideoSurface: the software surface a video is shown on (a TVideoSurface),
// a widget of the player's stage. It draws the frames of one mpv handle
// through mpv's software render API into an image of the widget's size, so
// the painted background, the caption and input stay the toolkit's. Frames are rendered on the GUI thread
// when mpv says one is due (its notices only post a call, merged while one
// waits); rendering never blocks for the frame's display time.
#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>

#include "media/MpvApi.h"
#include "media/VideoSurface.h"

namespace show {

class TMpvHandle;

class TSoftwareVideoSurface : public QWidget, public TVideoSurface {
public:
    // Renders the frames of `handle`, which must outlive this control.
    TSoftwareVideoSurface(TMpvHandle& handle, QWidget* parent);
    ~TSoftwareVideoSurface() override;

    QWidget& Widget() override { return *this; }
    bool IsValid() const override { return Context != nullptr; }
    QImage Frame() override { return Image.copy(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The frame on screen is drawn again at the new size at once, never stretched.
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    // Draws the current frame at the widget's size in device pixels; `fresh` when mpv said a new one is due.
    void RenderFrame(bool fresh);
    void EnsureBuffer(QSize size);
    // The widget's size in the screen's own pixels.
    QSize DevicePixelSize() const;

    const TMpvApi& Api;
    mpv_render_context* Context = nullptr;
    std::atomic<bool> RenderPending{false};
    std::unique_ptr<std::uint8_t, void (*)(void*)> Buffer{nullptr, nullptr};
    std::size_t Stride = 0;
    QImage Image;  // a view of Buffer
};

}  // namespace show
