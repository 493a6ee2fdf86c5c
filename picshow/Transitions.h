// The catalogue of picture transitions: styles 1 to 127, each a pure function
// of the picture on screen (`from`), the next one (`to`) and the progress in
// percent, writing one frame into `out`. At progress 0 the frame is `from`, at
// 100 it is `to`. The styles come from a few parametric families (wipes,
// slides, pushes, reveals, blinds, combs, checkerboards, irises, clock sweeps,
// dissolves, fades, zooms, stretches, splits, block spirals and snakes, ...)
// listed in one table.
//
// Style 0 is the immediate replacement. Style numbers from 128 to 255 (a list
// entry's low 8 bits can reach them) wrap around onto the catalogue: style n
// plays style (n - 1) mod 127 + 1, so every number shows the new picture.
#pragma once

#include <QImage>
#include <cstdint>

namespace show {

inline constexpr int TransitionStyleCount = 127;

// The catalogue style a style number plays: 0 stays 0, 1..127 themselves,
// higher numbers wrap around onto 1..127.
int EffectiveTransitionStyle(int style);

// The name of catalogue style 1..127.
const char* TransitionName(int style);

// Renders the frame of `style` at `progress` (0..100). All three images have
// the same size and are 32 bits per pixel (Format_RGB32 or ARGB32).
void RenderTransition(int style, const QImage& from, const QImage& to, int progress, QImage& out);

}  // namespace show
