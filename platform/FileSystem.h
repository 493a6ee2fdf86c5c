// Path handling for names that come from a show package, the system's
// temporary folder and the private folder into which a run copies embedded media.
#pragma once

#include <string>

namespace show {

// True when `path` names an existing file or folder; a path with wildcard
// characters (*, ?, [) is true when the pattern matches something. Empty: false.
bool FileFound(const std::string& path);

// The system temporary folder ($TMPDIR, else /tmp) without a trailing separator
// (kept for "/").
std::string GetTempFolder();

// A stored name with "\" separators (as shows made elsewhere hold them) read
// with "/" as the separator.
std::string NativePath(const std::string& storedName);

// The last component of a stored name, after any "/", "\" or ":"; never empty,
// never "." or "..". A name from a package never decides where a file is written.
std::string PlainFileName(const std::string& storedName);

// `path` with symbolic links resolved when it exists, else `path` itself, so a
// file replaced by rename stays where the link pointed.
std::string ResolvedPath(const std::string& path);

// A folder created with mode 0700 inside `parent` for one run and removed with
// everything in it when the object goes.
class TPrivateFolder {
public:
    // Throws std::system_error when the folder cannot be made.
    explicit TPrivateFolder(const std::string& parent);
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    const std::string& Path() const { return FolderPath; }
    // Where the copy of an embedded item named `storedName` goes.
    std::string CopyPath(const std::string& storedName) const { return FolderPath + "/" + PlainFileName(storedName); }

private:
    std::string FolderPath;
};

}  // namespace show
