/*
 * Finds the player through the running program's own path, and compares files by identity rather
 * than by name to keep a build's output off its inputs.
 */
#include "authoring/BuildTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include "authoring/ToolError.h"
#include "platform/ShowFolders.h"

namespace show {

std::string PlayerBesideThisProgram()
{
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length. When the link
    // can't be read, the current folder is used.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string folder = length <= 0 ? "." : ExeFolderOf(std::string(path, static_cast<std::size_t>(length)));
    return folder + "/showplayer";
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    // A name that can't be examined equals nothing, so an output that does not exist yet passes
    // the overwrite checks.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void RefuseToOverwrite(const std::string& out, const std::string& input, const std::string& what)
{
    if (SameFile(out, input)) throw TToolError(out + " is " + what + " (" + input + "); it is not written over");
}

void RefuseToOverwriteInputs(const std::string& out, const std::string& player, const std::string& manifest,
                             const TShowPlan& plan)
{
    if (!manifest.empty()) RefuseToOverwrite(out, manifest, "the manifest");
    RefuseToOverwrite(out, player, "the player");
    for (const TSourceFile& source : plan.Sources) RefuseToOverwrite(out, source.Path, "a medium the show embeds");
}

}  // namespace show
