/*
 * Holds the fixed table from which the settings form is made, one row per manifest key with its
 * page, label and kind of control. Three small helpers fill in the rows, leaving the fields a kind
 * does not use at zero or empty. SettingRows hands out the one shared table, and SettingPages
 * derives the list of pages from it, so a page exists only through the rows that name it. The
 * order of the rows therefore decides both the order of the pages and the order of the controls on
 * each.
 */
#include "maker/SettingsTable.h"

#include <algorithm>

namespace show {

namespace {
using C = TSettingControl;
// Pages are matched by their text. Rows share these constants because a row with a slightly
// different spelling would open a page of its own.
constexpr std::string_view ShowPage = "Show and exit rules";
constexpr std::string_view PicturesPage = "Pictures and transitions";
constexpr std::string_view CaptionsPage = "Captions";
constexpr std::string_view BackgroundPage = "Background";
constexpr std::string_view MoviesPage = "Movies";
constexpr std::string_view MusicPage = "Music";
constexpr std::string_view DialogPage = "Settings dialog";
constexpr std::string_view AboutPage = "About";

// The position of a name is the value stored in the manifest: "Half size" is 2 and "Full screen"
// is 6. Reordering or inserting names would change what existing manifests mean, so the order must
// stay that of the format.
const std::vector<std::string_view> DisplaySizes = {"Original size", "Double size", "Half size", "Quarter screen",
                                                    "Half screen", "Three quarters of the screen", "Full screen"};
// Shared by pictures, transitions and songs, so in each of them 0 is list order and 1 is random.
const std::vector<std::string_view> Orders = {"In list order", "At random"};

// For the kinds that need neither a range nor names.
TSettingRow Row(std::string_view key, std::string_view page, std::string_view label, TSettingControl control)
{
    return {key, page, label, control, 0, 0, {}};
}
// Both ends of the range are allowed: 1 and 255 let the spin box take 1 as well as 255.
TSettingRow Number(std::string_view key, std::string_view page, std::string_view label, int min, int max)
{
    return {key, page, label, C::Number, min, max, {}};
}
TSettingRow Choice(std::string_view key, std::string_view page, std::string_view label,
                   std::vector<std::string_view> choices)
{
    // The vector is taken by value and moved into the row, so the shared lists above are copied
    // for each row and stay intact. The names are views of string literals, which live as long as
    // the program.
    return {key, page, label, C::Choice, 0, 0, std::move(choices)};
}
}  // namespace

const std::vector<TSettingRow>& SettingRows()
{
    // Built on the first call and then shared, so references to rows stay valid until the program
    // ends. The first call must come after the vectors above are initialised, which holds for
    // calls made once main has started.
    static const std::vector<TSettingRow> rows = {
        Row("Title", ShowPage, "Title", C::Text),
        Row("DisableKeyPress", ShowPage, "Keys other than Esc do not end the show", C::Switch),
        Row("DisableMouse", ShowPage, "Clicks and mouse moves do not end the show", C::Switch),
        Choice("MediaPlayOrder", ShowPage, "Play the pictures and movies", Orders),
        Number("ImageInterval", PicturesPage, "Seconds each picture stays", 1, 255),
        Row("ImageEnlargeFit", PicturesPage, "Enlarge small pictures to fit the screen", C::Switch),
        Row("ImageTile", PicturesPage, "Tile pictures over the screen", C::Switch),
        Row("ImageRandomPosition", PicturesPage, "Place pictures at random", C::Switch),
        Row("TransitionStyles", PicturesPage, "Transitions (style numbers, in order)", C::Styles),
        Choice("TransitionOrder", PicturesPage, "Use the transitions", Orders),
        Choice("CaptionLocation", CaptionsPage, "Where captions show",
               {"Hidden", "Top left", "Top centre", "Top right", "Bottom left", "Bottom centre", "Bottom right"}),
        Row("CaptionFont", CaptionsPage, "Caption font", C::Font),
        Choice("BackgroundStyle", BackgroundPage, "Background", {"Solid colour", "Gradient", "Picture"}),
        Row("BackgroundSolidColor", BackgroundPage, "Colour", C::Colour),
        Row("GradientStartColor", BackgroundPage, "Gradient from", C::Colour),
        Row("GradientEndColor", BackgroundPage, "Gradient to", C::Colour),
        Choice("GradientDirection", BackgroundPage, "Gradient direction",
               {"Left to right", "Right to left", "Top to bottom", "Bottom to top"}),
        Row("BackgroundImageFile", BackgroundPage, "Picture", C::PictureFile),
        Choice("BackgroundImageMode", BackgroundPage, "The picture is", {"Stretched", "Fitted", "Tiled"}),
        Choice("MovieDisplaySize", MoviesPage, "Video size", DisplaySizes),
        Row("MovieRandomPosition", MoviesPage, "Place videos at random", C::Switch),
        Row("MovieMute", MoviesPage, "Videos play without sound", C::Switch),
        Choice("FlashDisplaySize", MoviesPage, "Flash movie size", DisplaySizes),
        Row("FlashRandomPosition", MoviesPage, "Place Flash movies at random", C::Switch),
        Row("AutoFlip", MoviesPage, "Go on to the next item when a Flash movie ends", C::Switch),
        Row("FlashAllowMouse", MoviesPage, "Clicks go to the Flash movie", C::Switch),
        Choice("MusicPlayOrder", MusicPage, "Play the songs", Orders),
        Number("MusicInterval", MusicPage, "Seconds between songs", 1, 255),
        Row("MusicRandomOne", MusicPage, "One song chosen at random plays over and over", C::Switch),
        Row("MusicMute", MusicPage, "No music", C::Switch),
        Choice("ShowOptionTab", DialogPage, "The settings dialog shows",
               {"Only the About page", "The settings pages too"}),
        Row("ShowLogo", DialogPage, "Show the banner", C::Switch),
        Row("LogoImageFile", DialogPage, "Banner picture", C::PictureFile),
        Row("AuthorName", AboutPage, "Author", C::Text),
        Row("CopyrightText", AboutPage, "Copyright", C::Text),
        Row("WebSite", AboutPage, "Web site", C::Text),
        Row("EMail", AboutPage, "E-mail", C::Text),
        Row("Note", AboutPage, "Note (not shown)", C::Text),
    };
    return rows;
}

std::vector<std::string_view> SettingPages()
{
    // A page is added at its first row and skipped afterwards: Title puts "Show and exit rules"
    // first, and the next three rows add nothing. Rows of one page need not stand together for
    // this to work.
    std::vector<std::string_view> pages;
    for (const TSettingRow& row : SettingRows())
        if (std::find(pages.begin(), pages.end(), row.Page) == pages.end()) pages.push_back(row.Page);
    return pages;
}

}  // namespace show
