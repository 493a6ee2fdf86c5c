// Names in scripts: a variable name with a target ("/a/b:v", "_root.a.v"),
// the segments of a target path in its slash or dot form, and the property
// names with their indices.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace show::swf {

struct VariablePath {
    bool hasTarget = false;
    std::string target;  // "" with hasTarget: the current target ("/:v" gives "/")
    std::string name;
};

// "a/b:v" and "a.b.v" split at the last ':' or '.', a plain name stays whole.
VariablePath SplitVariablePath(std::string_view text);

// True when a name without ':' or '.' is itself a target path ("/a", "../b").
bool IsSlashPath(std::string_view text);

struct TargetPath {
    bool fromRoot = false;           // a leading '/'
    std::vector<std::string> segments;  // ".." and "_parent" go up, others name children/members
};

TargetPath ParseTargetPath(std::string_view text);

// _x 0 ... _ymouse 21 (case-insensitive); nothing for other names. Every
// property's name starts with an underscore; most names a script reads do
// not, and are turned away here without a call.
std::optional<int> UnderscoredPropertyIndex(std::string_view name);
inline std::optional<int> PropertyIndex(std::string_view name)
{
    if (name.empty() || name[0] != '_') return std::nullopt;
    return UnderscoredPropertyIndex(name);
}
inline constexpr int PropertyCount = 22;

}  // namespace show::swf
