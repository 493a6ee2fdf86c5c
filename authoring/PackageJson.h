// The package's settings and lists as JSON, keyed by the field names of the
// stream, and the reverse for settings given in a manifest.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "package/ScreenSaverFile.h"

namespace show {

using TJson = nlohmann::ordered_json;

// Every stream field (Signature to Reserved18), MediaList, MusicList, IsOpen and
// FileName. Strings are text: UTF-8 as stored when valid, else Windows-1252.
TJson PackageToJson(const TScreenSaverFile& package);
TJson ItemToJson(const TItemRecord& item);

// Whether `key` names a setting that ApplySetting understands.
bool IsSettingKey(const std::string& key);
// Sets one field from its JSON value; a value of the wrong type or out of range
// is a TToolError naming `where`. Signature and Version are accepted and left
// alone (a saved package always carries the current ones).
void ApplySetting(TScreenSaverFile& package, const std::string& key, const TJson& value, const std::string& where);

// Checked conversions used for manifest values; each throws a TToolError naming `where`.
std::int64_t JsonInteger(const TJson& value, std::int64_t min, std::int64_t max, const std::string& where);
std::string JsonPackageString(const TJson& value, const std::string& where);

}  // namespace show
