/*
 * Turns a path into a kind and an opened package, reporting failures as TToolError. Each function
 * builds on the one before: detect the kind, open by the call that fits it, then refuse Neither.
 */
#include "authoring/ShowFile.h"

#include <system_error>

#include "authoring/ToolError.h"

namespace show {

TShowFileKind ShowFileKindOf(const std::string& path)
{
    try {
        return DetectShowFile(path);
    } catch (const std::exception& e) {  // cannot be opened, or not a regular file
        throw TToolError(e.what());
    }
}

const char* ShowFileKindName(TShowFileKind kind)
{
    switch (kind) {
    case TShowFileKind::ShowExecutable: return "show executable";
    case TShowFileKind::PackageFile: return "stand-alone package file";
    case TShowFileKind::Neither: break;
    }
    return "neither a show nor a package file";
}

TShowFileKind OpenShowFile(const std::string& path, TScreenSaverFile& package)
{
    const TShowFileKind kind = ShowFileKindOf(path);
    // Starts true because Neither calls no open function: it passes the check below and is
    // returned for the caller to judge.
    bool opened = true;
    if (kind == TShowFileKind::ShowExecutable) opened = package.OpenContainer(path);
    if (kind == TShowFileKind::PackageFile) opened = package.OpenFile(path, false);
    if (!opened) throw TToolError("cannot read the package of " + path);
    return kind;
}

TShowFileKind OpenShowFileOrFail(const std::string& path, TScreenSaverFile& package)
{
    const TShowFileKind kind = OpenShowFile(path, package);
    // Exit code 3 sets this apart from a failed read, which keeps the default 1.
    if (kind == TShowFileKind::Neither) throw TToolError(path + " is " + ShowFileKindName(kind), ExitNotAShow);
    return kind;
}

}  // namespace show
