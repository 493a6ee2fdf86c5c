// What a music item holds, told by its first bytes (never by its name: an
// embedded song's stored name says nothing sure): a MIDI song, which the
// player's own synthesizer plays; a SAMI caption file, which music lists
// may name but which is no sound and is passed over; or other media, for the
// media engine to play or refuse.
#pragma once

#include <string_view>

#include "package/MediaSource.h"

namespace show {

enum class TSongKind { Media, Midi, NotSound };

// The kind of the media whose first bytes are `head` (64 are enough).
TSongKind SongKindOf(std::string_view head);
// The kind of `source`, from its first bytes; Media when it cannot be read
// (the media engine then says it cannot be played).
TSongKind SongKindOf(const TMediaSource& source);

}  // namespace show
