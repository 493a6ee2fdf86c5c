/*
 * Notes which strings of a package are not valid UTF-8, keyed by their decoded text, and later
 * swaps the stored bytes back into a plan. Both directions walk the strings through the same two
 * templates, so a field added there is noted and restored alike.
 */
#include "authoring/StoredText.h"

#include <variant>

#include "package/PackageFields.h"
#include "package/PackageText.h"

namespace show {

namespace {
// Calls `visit` on every string of the package's settings.
template <typename TPackage, typename TVisit> void ForEachSettingString(TPackage& package, TVisit visit)
{
    for (const TPackageField& field : PackageFields()) {
        // get_if gives null for a member of another type, so fields without text are passed over.
        if (const auto* member = std::get_if<std::string TScreenSaverFile::*>(&field.Member)) visit(package.*(*member));
        if (const auto* member = std::get_if<TCaptionFont TScreenSaverFile::*>(&field.Member))
            visit((package.*(*member)).Name);
    }
}

template <typename TRecord, typename TVisit> void ForEachItemString(TRecord& record, TVisit visit)
{
    visit(record.Caption);
    visit(record.FileName);
    visit(record.Extension);
}
}  // namespace

TStoredTexts Windows1252Texts(const TScreenSaverFile& package)
{
    TStoredTexts texts;
    const auto note = [&texts](const std::string& bytes) {
        // Plain ASCII is valid UTF-8 and is not noted. When two byte strings decode to the same
        // text, the later one replaces the earlier.
        if (!IsValidUtf8(bytes)) texts[DecodePackageText(bytes)] = bytes;
    };
    ForEachSettingString(package, note);
    for (const TItemList* list : {&package.MediaList, &package.MusicList}) {
        for (int i = 0; i < list->Count(); ++i) {
            TItemRecord record;
            list->Get(i, record);
            ForEachItemString(record, note);
        }
    }
    return texts;
}

void RestoreStoredTexts(TShowPlan& plan, const TStoredTexts& texts)
{
    if (texts.empty()) return;
    const auto restore = [&texts](std::string& text) {
        // The lookup is by text, not by place: an edited string finds no entry and stays as it is.
        const auto stored = texts.find(text);
        if (stored != texts.end()) text = stored->second;
    };
    ForEachSettingString(*plan.Package, restore);
    for (auto* items : {&plan.Media, &plan.Music})
        for (TPlannedItem& item : *items) ForEachItemString(item.Record, restore);
}

}  // namespace show
