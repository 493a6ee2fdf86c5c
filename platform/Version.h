// The version every program of the project reports with --version.
#pragma once

namespace show {

inline constexpr const char* ShowVersion = "1.0.0";

}  // namespace show
