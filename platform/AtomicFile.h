// Replacing a file safely: the new content is written to a new file in the same
// folder, flushed, given the old file's owner, group and mode, and renamed over
// the old one. Where the file system allows, the new file has no name at all
// (O_TMPFILE) until it is complete, so nothing is left behind even by SIGKILL;
// elsewhere it is a hidden ".NAME.XXXXXX" file that SIGINT, SIGTERM and SIGHUP
// remove. Until Commit the old file is untouched; an object destroyed without
// Commit removes its new file. A read-only target is refused before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "platform/RemoveOnSignal.h"

namespace show {

class TAtomicFile {
public:
    // `newFileMode` is used when `target` does not exist yet (the umask applies);
    // an existing file keeps its own mode, group and (as root) owner. Throws
    // std::system_error; TFileError "... is read-only" for a target the user may not write.
    // SHOW_TEMP_FILE=named in the environment forces the named file (diagnosis, tests).
    explicit TAtomicFile(const std::string& target, mode_t newFileMode = 0666);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    int Fd() const { return Descriptor; }
    // The new file's name; empty while it has none (O_TMPFILE).
    const std::string& TemporaryPath() const { return TempPath; }
    void Write(const std::string& bytes);  // throws TFileError
    // Appends `length` bytes of `source` from `offset`; false when the source
    // ends early or cannot be read, TFileError when the new file cannot be written.
    bool CopyFrom(int source, std::uint64_t offset, std::uint64_t length,
                  const std::function<void(std::uint64_t)>& progress = {});
    // Adds execute permission wherever the mode grants read permission.
    void MakeExecutable() { Mode |= (Mode & 0444) >> 2; }
    // Flushes, sets owner and mode, names the file and renames it over the
    // target; throws TFileError.
    void Commit();

private:
    void CreateNamed();
    void GiveName();

    std::string Target;
    std::string Folder;
    std::string TempPath;
    std::unique_ptr<TRemoveOnSignal> RemovedOnSignal;
    int Descriptor = -1;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
    bool KeepsOwner = false;
    bool Committed = false;
};

}  // namespace show
