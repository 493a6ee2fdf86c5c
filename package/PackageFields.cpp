/*
 * Holds the fixed table that drives the package codec: each row ties a field name to a member of
 * TScreenSaverFile and to the value Reset gives it. TScreenSaverFile walks the rows in array order
 * to load, save and reset, and std::visit on the row's member pointer picks how the value is
 * handled. The table is constant and shared by all package objects, so it holds no values of a
 * show. Moving, adding or removing a row changes the byte layout of the stream.
 */
#include "package/PackageFields.h"

#include <array>

namespace show {

namespace {
using P = TScreenSaverFile;

// Row order differs from the declaration order in the class: LogoImageSize comes before
// LogoImagePosition here but after it there. The reader depends on some places: Signature is row 0
// because LoadFrom reads it apart, Version precedes Reserved18, whose presence it decides, and
// TransitionCount precedes TransitionStyles, whose length it gives.
const std::array Fields{
    TPackageField{"Signature", &P::Signature, PackageSignature},
    TPackageField{"Version", &P::Version, PackageVersion},
    TPackageField{"Title", &P::Title},
    TPackageField{"AuthorName", &P::AuthorName},
    TPackageField{"CopyrightText", &P::CopyrightText},
    TPackageField{"WebSite", &P::WebSite},
    TPackageField{"EMail", &P::EMail},
    TPackageField{"DisableMouse", &P::DisableMouse},
    TPackageField{"DisableKeyPress", &P::DisableKeyPress},
    TPackageField{"CaptionLocation", &P::CaptionLocation},
    TPackageField{"CaptionFont", &P::CaptionFont},
    TPackageField{"MediaPlayOrder", &P::MediaPlayOrder},
    TPackageField{"ImageInterval", &P::ImageInterval, 15},
    TPackageField{"ImageEnlargeFit", &P::ImageEnlargeFit},
    TPackageField{"ImageTile", &P::ImageTile},
    TPackageField{"ImageRandomPosition", &P::ImageRandomPosition},
    TPackageField{"MovieDisplaySize", &P::MovieDisplaySize},
    TPackageField{"MovieRandomPosition", &P::MovieRandomPosition},
    TPackageField{"MovieMute", &P::MovieMute},
    TPackageField{"FlashDisplaySize", &P::FlashDisplaySize},
    TPackageField{"FlashRandomPosition", &P::FlashRandomPosition},
    TPackageField{"AutoFlip", &P::AutoFlip},
    TPackageField{"FlashAllowMouse", &P::FlashAllowMouse},
    TPackageField{"MusicPlayOrder", &P::MusicPlayOrder},
    TPackageField{"MusicInterval", &P::MusicInterval, 5},
    TPackageField{"MusicRandomOne", &P::MusicRandomOne},
    TPackageField{"MusicMute", &P::MusicMute},
    TPackageField{"BackgroundStyle", &P::BackgroundStyle},
    TPackageField{"BackgroundSolidColor", &P::BackgroundSolidColor},
    TPackageField{"Reserved1", &P::Reserved1},
    TPackageField{"GradientStartColor", &P::GradientStartColor, 0xFFFFFF},
    TPackageField{"GradientEndColor", &P::GradientEndColor},
    TPackageField{"GradientDirection", &P::GradientDirection},
    TPackageField{"BackgroundImage", &P::BackgroundImage},
    TPackageField{"BackgroundImagePosition", &P::BackgroundImagePosition},
    TPackageField{"BackgroundImageSize", &P::BackgroundImageSize},
    TPackageField{"BackgroundImageMode", &P::BackgroundImageMode, 1},
    TPackageField{"Reserved2", &P::Reserved2, 40},
    TPackageField{"TransitionOrder", &P::TransitionOrder},
    TPackageField{"TransitionCount", &P::TransitionCount},
    TPackageField{"TransitionStyles", &P::TransitionStyles},
    TPackageField{"Note", &P::Note},
    TPackageField{"LogoImage", &P::LogoImage},
    TPackageField{"Reserved3", &P::Reserved3},
    TPackageField{"Reserved4", &P::Reserved4},
    TPackageField{"Reserved5", &P::Reserved5},
    TPackageField{"Reserved6", &P::Reserved6},
    TPackageField{"Reserved7", &P::Reserved7},
    TPackageField{"ShowOptionTab", &P::ShowOptionTab},
    TPackageField{"ShowLogo", &P::ShowLogo},
    TPackageField{"Reserved8", &P::Reserved8},
    TPackageField{"Reserved9", &P::Reserved9},
    TPackageField{"Reserved10", &P::Reserved10},
    TPackageField{"Reserved11", &P::Reserved11},
    TPackageField{"Reserved12", &P::Reserved12},
    TPackageField{"Reserved13", &P::Reserved13},
    TPackageField{"LogoImageSize", &P::LogoImageSize},
    TPackageField{"LogoImagePosition", &P::LogoImagePosition, -1},
    TPackageField{"Reserved14", &P::Reserved14},
    TPackageField{"Reserved15", &P::Reserved15},
    TPackageField{"Reserved16", &P::Reserved16},
    TPackageField{"Reserved17", &P::Reserved17, -1},
    TPackageField{"Reserved18", &P::Reserved18, 0, true},
};
// The array deduces its size from the rows, so without this check a row lost or added by accident
// would still compile and shift the fields after it.
static_assert(Fields.size() == 63);
}  // namespace

// The span views the static array, so it stays valid after the call and nobody has to free it.
std::span<const TPackageField> PackageFields() { return Fields; }

// Compares the whole name, case included: "Title" is found, "title" is not.
const TPackageField* FindPackageField(const std::string& name)
{
    for (const TPackageField& field : Fields)
        if (name == field.Name) return &field;
    // An unknown name is an ordinary result, so callers test the pointer before using it.
    return nullptr;
}

}  // namespace show
