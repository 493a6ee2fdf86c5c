// Replacing a file safely: the new content is written to a temporary file in the
// same folder, flushed, given the old file's owner, group and mode, and renamed
// over the old one. A read-only target is refused before anything is written.
// Until Commit the old file is untouched; an object destroyed without Commit
// removes its temporary file, so a failure leaves nothing behind.
#pragma once

#include <string>
#include <sys/types.h>

namespace show {

class TAtomicFile {
public:
    // `newFileMode` is used when `target` does not exist yet (the umask applies);
    // an existing file keeps its own mode, group and (as root) owner. Throws
    // std::system_error; TFileError "... is read-only" for a target the user may not write.
    explicit TAtomicFile(const std::string& target, mode_t newFileMode = 0666);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    int Fd() const { return Descriptor; }
    const std::string& TemporaryPath() const { return TempPath; }
    void Write(const std::string& bytes);  // throws std::system_error
    // Adds execute permission wherever the mode grants read permission.
    void MakeExecutable() { Mode |= (Mode & 0444) >> 2; }
    // Flushes, sets the mode and renames over the target; throws std::system_error.
    void Commit();

private:
    std::string Target;
    std::string TempPath;
    int Descriptor = -1;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
    bool KeepsOwner = false;
    bool Committed = false;
};

}  // namespace show
