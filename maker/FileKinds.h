// What a file dropped or added to a show becomes, by its extension: a picture,
// a Flash movie, a video or a RealMedia clip in the visual list, or a song in
// the music list. The lists are the show format's own file types, with the
// picture formats the player's loader reads besides. Pure.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace show {

enum class TListKind { Visual, Music };

// The item kind (1 picture, 2 Flash, 3 video, 4 RealMedia) of a visual file,
// or nothing when the extension names none. Case is ignored.
std::optional<int> VisualKindOf(const std::string& fileName);

// Whether the file is a song for the music list.
bool IsMusicFile(const std::string& fileName);

// The name filters of an open dialog for a list ("Pictures (*.jpg ...)", ...),
// the first one naming every kind of the list.
std::vector<std::string> FileDialogFilters(TListKind list);

}  // namespace show
