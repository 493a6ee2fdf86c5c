// Loading a picture file by its extension: the decoder is chosen among the
// registered formats (Qt's readers and plugins for what they cover, ImageMagick
// for the formats Qt lacks, such as Photoshop files), as the show format
// expects; the file's content is never used to pick one.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace show {

struct TMediaSource;

// True for the extensions (lower-case, no dot) of JPEG files.
bool IsJpegExtension(const std::string& extension);

// Decodes the picture; a null image when the extension has no decoder or the
// data cannot be read.
QImage LoadPicture(const std::string& path);
// The same for picture data in memory, by the extension (lower-case, no dot)
// of the name it was stored under.
QImage DecodePicture(const std::string& bytes, const std::string& extension);
// The picture of a show's media: a file as above, an embedded range read in
// place and decoded by the extension of its stored name.
QImage LoadPicture(const TMediaSource& source);

// Loads the toolkit's decoders (its plugins) for these extensions now, on the
// calling thread, so that no later picture waits for the dynamic loader while
// another library is being loaded.
void LoadDecodersFor(const std::vector<std::string>& extensions);

}  // namespace show
