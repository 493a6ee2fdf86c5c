// The tag stream: short and long tag headers, the table from tag code to
// handler, what a sprite's timeline may hold, and the movie-wide and timeline
// state the handlers share.
#include "swf/Tags.h"

#include <algorithm>
#include <array>

namespace show::swf {
namespace {

enum class Where : uint8_t { MainOnly, Anywhere };

struct TagEntry {
    uint16_t code;
    const char* name;
    TagHandler handler;  // nullptr: known and skipped on purpose (sound, video, metadata...)
    Where where;
};

constexpr TagEntry TagTable[] = {
    {TagEnd, "End", nullptr, Where::Anywhere},
    {TagShowFrame, "ShowFrame", nullptr, Where::Anywhere},
    {TagDefineShape, "DefineShape", ParseDefineShape, Where::MainOnly},
    {TagPlaceObject, "PlaceObject", ParsePlaceObject, Where::Anywhere},
    {TagRemoveObject, "RemoveObject", ParseRemoveObject, Where::Anywhere},
    {TagDefineBits, "DefineBits", ParseDefineBits, Where::MainOnly},
    {TagDefineButton, "DefineButton", ParseDefineButton, Where::MainOnly},
    {TagJpegTables, "JPEGTables", ParseJpegTables, Where::MainOnly},
    {TagSetBackgroundColor, "SetBackgroundColor", ParseSetBackgroundColor, Where::MainOnly},
    {TagDefineFont, "DefineFont", ParseDefineFont, Where::MainOnly},
    {TagDefineText, "DefineText", ParseDefineText, Where::MainOnly},
    {TagDoAction, "DoAction", ParseDoAction, Where::Anywhere},
    {TagDefineFontInfo, "DefineFontInfo", ParseDefineFontInfo, Where::MainOnly},
    {TagDefineSound, "DefineSound", ParseDefineSound, Where::Anywhere},
    {TagStartSound, "StartSound", ParseStartSound, Where::Anywhere},
    {TagDefineButtonSound, "DefineButtonSound", ParseDefineButtonSound, Where::Anywhere},
    {TagSoundStreamHead, "SoundStreamHead", ParseSoundStreamHead, Where::Anywhere},
    {TagSoundStreamBlock, "SoundStreamBlock", ParseSoundStreamBlock, Where::Anywhere},
    {TagDefineBitsLossless, "DefineBitsLossless", ParseDefineBitsLossless, Where::MainOnly},
    {TagDefineBitsJpeg2, "DefineBitsJPEG2", ParseDefineBitsJpeg, Where::MainOnly},
    {TagDefineShape2, "DefineShape2", ParseDefineShape, Where::MainOnly},
    {TagDefineButtonCxform, "DefineButtonCxform", ParseDefineButtonCxform, Where::MainOnly},
    {TagProtect, "Protect", nullptr, Where::Anywhere},
    {TagPlaceObject2, "PlaceObject2", ParsePlaceObject23, Where::Anywhere},
    {TagRemoveObject2, "RemoveObject2", ParseRemoveObject, Where::Anywhere},
    {TagDefineShape3, "DefineShape3", ParseDefineShape, Where::MainOnly},
    {TagDefineText2, "DefineText2", ParseDefineText, Where::MainOnly},
    {TagDefineButton2, "DefineButton2", ParseDefineButton2, Where::MainOnly},
    {TagDefineBitsJpeg3, "DefineBitsJPEG3", ParseDefineBitsJpeg, Where::MainOnly},
    {TagDefineBitsLossless2, "DefineBitsLossless2", ParseDefineBitsLossless, Where::MainOnly},
    {TagDefineEditText, "DefineEditText", ParseDefineEditText, Where::MainOnly},
    {TagDefineSprite, "DefineSprite", ParseDefineSprite, Where::Anywhere},
    {TagProductInfo, "ProductInfo", nullptr, Where::Anywhere},
    {TagFrameLabel, "FrameLabel", ParseFrameLabel, Where::Anywhere},
    {TagSoundStreamHead2, "SoundStreamHead2", ParseSoundStreamHead, Where::Anywhere},
    {TagDefineMorphShape, "DefineMorphShape", ParseDefineMorphShape, Where::MainOnly},
    {TagDefineFont2, "DefineFont2", ParseDefineFont23, Where::MainOnly},
    {TagExportAssets, "ExportAssets", ParseExportAssets, Where::Anywhere},
    {TagImportAssets, "ImportAssets", nullptr, Where::Anywhere},
    {TagEnableDebugger, "EnableDebugger", nullptr, Where::Anywhere},
    {TagDoInitAction, "DoInitAction", ParseDoInitAction, Where::MainOnly},
    {TagDefineVideoStream, "DefineVideoStream", ParseDefineVideoStream, Where::MainOnly},
    {TagVideoFrame, "VideoFrame", ParseVideoFrame, Where::Anywhere},
    {TagDefineFontInfo2, "DefineFontInfo2", ParseDefineFontInfo, Where::MainOnly},
    {TagDebugId, "DebugID", nullptr, Where::Anywhere},
    {TagEnableDebugger2, "EnableDebugger2", nullptr, Where::Anywhere},
    {TagScriptLimits, "ScriptLimits", ParseScriptLimits, Where::MainOnly},
    {TagSetTabIndex, "SetTabIndex", nullptr, Where::Anywhere},
    {TagFileAttributes, "FileAttributes", ParseFileAttributes, Where::MainOnly},
    {TagPlaceObject3, "PlaceObject3", ParsePlaceObject23, Where::Anywhere},
    {TagImportAssets2, "ImportAssets2", nullptr, Where::Anywhere},
    {TagDoAbc, "DoABC", ParseDoAbc, Where::MainOnly},
    {TagDefineFontAlignZones, "DefineFontAlignZones", nullptr, Where::Anywhere},
    {TagCsmTextSettings, "CSMTextSettings", nullptr, Where::Anywhere},
    {TagDefineFont3, "DefineFont3", ParseDefineFont23, Where::MainOnly},
    {TagSymbolClass, "SymbolClass", nullptr, Where::Anywhere},
    {TagMetadata, "Metadata", nullptr, Where::Anywhere},
    {TagDefineScalingGrid, "DefineScalingGrid", nullptr, Where::Anywhere},
    {TagDoAbc2, "DoABC2", ParseDoAbc, Where::MainOnly},
    {TagDefineShape4, "DefineShape4", ParseDefineShape, Where::MainOnly},
    {TagDefineMorphShape2, "DefineMorphShape2", ParseDefineMorphShape, Where::MainOnly},
    {TagDefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", nullptr, Where::Anywhere},
    {TagDefineBinaryData, "DefineBinaryData", nullptr, Where::Anywhere},
    {TagDefineFontName, "DefineFontName", nullptr, Where::Anywhere},
    {TagStartSound2, "StartSound2", ParseStartSound, Where::Anywhere},
    {TagDefineBitsJpeg4, "DefineBitsJPEG4", ParseDefineBitsJpeg, Where::MainOnly},
    {TagDefineFont4, "DefineFont4", nullptr, Where::Anywhere},
    {TagEnableTelemetry, "EnableTelemetry", nullptr, Where::Anywhere},
};

const TagEntry* FindTag(uint16_t code)
{
    const auto it = std::find_if(std::begin(TagTable), std::end(TagTable),
                                 [code](const TagEntry& entry) { return entry.code == code; });
    return it == std::end(TagTable) ? nullptr : &*it;
}

std::string Latin1ToUtf8(const std::string& raw)
{
    std::string out;
    out.reserve(raw.size());
    for (const char ch : raw) {
        const auto byte = static_cast<uint8_t>(ch);
        if (byte < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

}  // namespace

const char* TagName(uint16_t code)
{
    const TagEntry* entry = FindTag(code);
    return entry ? entry->name : "unknown tag";
}

void MovieState::Note(const std::string& text)
{
    if (noted.insert(text).second) movie.notes.push_back(text);
}

void MovieState::Define(uint16_t id, Character character)
{
    if (movie.dictionary.contains(id)) {
        Note("character " + std::to_string(id) + " defined again: the first definition kept");
        return;
    }
    movie.dictionary.emplace(id, std::make_shared<const Character>(std::move(character)));
}

std::string MovieState::Text(const std::string& raw) const
{
    return Version() >= 6 ? raw : Latin1ToUtf8(raw);
}

void TimelineState::Add(FrameTag tag)
{
    open.tags.push_back(std::move(tag));
    openHasContent = true;
}

void TimelineState::ShowFrame()
{
    timeline.frames.push_back(std::move(open));
    open = Frame{};
    openHasContent = false;
}

void TimelineState::Finish()
{
    if (openHasContent) ShowFrame();
}

void ReadTags(std::span<const uint8_t> body, MovieState& state, TimelineState& timeline)
{
    BitReader reader(body);
    bool closed = false;
    while (!reader.AtEnd()) {
        const size_t headerStart = reader.Position();
        const uint16_t codeAndLength = reader.U16();
        uint32_t length = codeAndLength & 0x3F;
        if (length == 0x3F) length = reader.U32();
        if (reader.Failed()) {
            state.Note("the tag stream ends inside a tag header at byte " + std::to_string(headerStart));
            break;
        }
        const auto code = static_cast<uint16_t>(codeAndLength >> 6);
        const bool cutShort = length > reader.Remaining();
        const auto tagBody = reader.Bytes(std::min<size_t>(length, reader.Remaining()));
        if (cutShort) state.Note(std::string(TagName(code)) + " tag cut short by the end of the file");

        if (code == TagEnd) {
            closed = true;
            break;
        }
        if (code == TagShowFrame) {
            timeline.ShowFrame();
            continue;
        }
        const TagEntry* entry = FindTag(code);
        if (!entry) {
            state.Note("unknown tag " + std::to_string(code) + " skipped");
            continue;
        }
        if (!entry->handler) continue;
        if (timeline.spriteDepth > 0 && entry->where == Where::MainOnly) {
            state.Note(std::string(entry->name) + " inside a sprite skipped");
            continue;
        }
        TagContext tag{state, timeline, code, tagBody, cutShort};
        entry->handler(tag);
    }
    timeline.timeline.wraps = closed && !timeline.openHasContent;
    timeline.Finish();
}

}  // namespace show::swf
