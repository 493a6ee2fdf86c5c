// Loading a picture file by its extension: the decoder is chosen among the
// registered formats (Qt's readers and plugins for what they cover, ImageMagick
// for the formats Qt lacks, such as Photoshop files), as the show format
// expects; the file's content is never used to pick one.
#pragma once

#include <QImage>
#include <string>

namespace show {

// Decodes the picture; a null image when the extension has no decoder or the
// data cannot be read.
QImage LoadPicture(const std::string& path);

}  // namespace show
