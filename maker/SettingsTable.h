// The settings a person edits in the window, grouped on pages as a person
// thinks of them, each with the kind of control that fits it (a switch, a
// number with its range, a choice by name, a colour, a line of text, a
// picture file, the caption font, the list of transition styles). The fields a
// build sets itself, the stored positions and sizes and the reserved fields
// are not here. The help text of each comes from the manifest keys' table.
#pragma once

#include <string_view>
#include <vector>

namespace show {

enum class TSettingControl { Switch, Number, Choice, Colour, Text, PictureFile, Font, Styles };

struct TSettingRow {
    std::string_view Key;
    std::string_view Page;
    std::string_view Label;
    TSettingControl Control;
    int Min = 0;                          // Number: its range
    int Max = 0;
    std::vector<std::string_view> Choices;  // Choice: the name of each value from 0
};

const std::vector<TSettingRow>& SettingRows();

// The pages in the order the window shows them.
std::vector<std::string_view> SettingPages();

}  // namespace show
