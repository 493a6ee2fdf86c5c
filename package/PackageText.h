// Package strings are bytes; this turns them into text where they are shown.
#pragma once

#include <string>

namespace show {

// The bytes as UTF-8 text: kept as they are when they are valid UTF-8, else
// read as Windows-1252 (the code page shows made on Windows were written in).
std::string DecodePackageText(const std::string& bytes);

bool IsValidUtf8(const std::string& bytes);

}  // namespace show
