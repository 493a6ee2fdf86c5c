// RealMedia metafiles (.ram): a text file listing the clips to play, one a
// line. This file owns reading such a list into entries the player can open:
// local files as absolute paths, network streams as the URLs written. It reads
// text only; whether a file exists or a stream answers is the player's concern.
#pragma once

#include <string>
#include <vector>

namespace show {

enum class TRamEntryKind { LocalFile, NetworkUrl };

struct TRamEntry {
    TRamEntryKind Kind = TRamEntryKind::LocalFile;
    // LocalFile: an absolute path. NetworkUrl: the URL as the line wrote it.
    std::string Location;

    friend bool operator==(const TRamEntry&, const TRamEntry&) = default;
};

// The entries of a metafile's text, in order. `baseFolder` is the absolute
// folder of the metafile; relative names are resolved against it.
//
// Lines end in LF, CRLF or CR; each is trimmed of spaces and tabs (and the first
// of a UTF-8 byte-order mark). Blank lines and lines starting with "#" are
// skipped; a line "--stop--" ends the list (what follows it is played only on
// request, which a show never makes).
// - http://, https:// and rtsp:// URLs (scheme in any case) are network entries
//   kept as written.
// - file: URLs are local paths, percent-decoded: "file:///abs" and "file:/abs"
//   are absolute ("file://localhost/abs" too); "file://name" and "file:name" are
//   relative to `baseFolder`.
// - Any other scheme (two or more characters matching [A-Za-z][A-Za-z0-9+.-]*
//   before a ":") is refused and the line dropped: pnm, ftp, javascript, data...
// - Plain paths read "\" as a separator; relative ones are resolved against
//   `baseFolder`.
// - A single letter before the ":" is a Windows drive ("C:\clips\a.rm", also in
//   a file: URL). There are no drives here, so the folders on that drive name
//   nothing; the entry is the file's name in `baseFolder`, where a list copied
//   together with its clips finds them. A drive with no file name is dropped.
// Lines that name nothing are dropped: an empty path, a path ending in "/" (a
// folder), a NUL byte, a network URL with nothing after "//". Paths come out
// lexically normalised ("." and ".." folded).
std::vector<TRamEntry> ParseRamPlaylist(const std::string& text, const std::string& baseFolder);

// True when `name` ends in ".ram" in any case.
bool IsRamFileName(const std::string& name);

}  // namespace show
