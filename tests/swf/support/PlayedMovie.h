// Movies made in code as the pixel tests play them: parsed as the player
// parses them (with the toolkit's picture decoder and bitmap painter), played for a number of
// frames (the first one at load) and drawn; and how far a drawn pixel is from
// a colour.
#pragma once

#include "swf/Types.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QImage>
#include <QSize>
#include <cstdint>

namespace show::swf::test {

struct TPlayedMovie {
    QImage image;        // null when the bytes did not parse (the test has failed then)
    uint32_t frame = 0;  // the main timeline's frame when drawn
};

// `frames` frames of the movie, drawn at `size` (the stage's own size when empty).
TPlayedMovie PlayAndDraw(const writer::Bytes& bytes, int frames = 1, QSize size = {});

// The largest difference of the red, green and blue channels between the pixel and `colour`.
int ColourDistance(const QImage& image, int x, int y, Rgba colour);

}  // namespace show::swf::test
