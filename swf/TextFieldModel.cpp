// A text field's text and formats: characters with an index into a table of
// the distinct formats in use, replaced and reformatted by range; and the
// state a field defined in the movie starts with.
#include "swf/TextFieldModel.h"

#include <algorithm>

namespace show::swf {

namespace {

// A table past this many formats is rebuilt from those still in use.
constexpr size_t FormatTableCompactAt = 1024;

template <typename T>
void ApplyPart(std::optional<T>& into, const std::optional<T>& from)
{
    if (from) into = from;
}

template <typename T>
void IntersectPart(std::optional<T>& into, const std::optional<T>& other)
{
    if (into != other) into.reset();
}

}  // namespace

void TextFormat::Apply(const TextFormat& o)
{
    ApplyPart(font, o.font);
    ApplyPart(size, o.size);
    ApplyPart(color, o.color);
    ApplyPart(bold, o.bold);
    ApplyPart(italic, o.italic);
    ApplyPart(underline, o.underline);
    ApplyPart(url, o.url);
    ApplyPart(target, o.target);
    ApplyPart(align, o.align);
    ApplyPart(leftMargin, o.leftMargin);
    ApplyPart(rightMargin, o.rightMargin);
    ApplyPart(indent, o.indent);
    ApplyPart(leading, o.leading);
    ApplyPart(blockIndent, o.blockIndent);
    ApplyPart(tabStops, o.tabStops);
    ApplyPart(bullet, o.bullet);
    ApplyPart(kerning, o.kerning);
    ApplyPart(letterSpacing, o.letterSpacing);
}

void TextFormat::Intersect(const TextFormat& o)
{
    IntersectPart(font, o.font);
    IntersectPart(size, o.size);
    IntersectPart(color, o.color);
    IntersectPart(bold, o.bold);
    IntersectPart(italic, o.italic);
    IntersectPart(underline, o.underline);
    IntersectPart(url, o.url);
    IntersectPart(target, o.target);
    IntersectPart(align, o.align);
    IntersectPart(leftMargin, o.leftMargin);
    IntersectPart(rightMargin, o.rightMargin);
    IntersectPart(indent, o.indent);
    IntersectPart(leading, o.leading);
    IntersectPart(blockIndent, o.blockIndent);
    IntersectPart(tabStops, o.tabStops);
    IntersectPart(bullet, o.bullet);
    IntersectPart(kerning, o.kerning);
    IntersectPart(letterSpacing, o.letterSpacing);
}

TextFormat DefaultTextFormat()
{
    TextFormat format;
    format.font = "Times New Roman";
    format.size = 12;
    format.color = 0;
    format.bold = format.italic = format.underline = false;
    format.url = format.target = "";
    format.align = TextAlign::Left;
    format.leftMargin = format.rightMargin = format.indent = format.leading = format.blockIndent = 0;
    format.tabStops = std::vector<double>{};
    format.bullet = format.kerning = false;
    format.letterSpacing = 0;
    return format;
}

uint32_t TextFieldState::Intern(const TextFormat& format)
{
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == format) return static_cast<uint32_t>(i);
    formats.push_back(format);
    return static_cast<uint32_t>(formats.size() - 1);
}

void TextFieldState::Compact()
{
    if (formats.size() < FormatTableCompactAt) return;
    std::vector<TextFormat> used;
    std::vector<uint32_t> remap(formats.size(), UINT32_MAX);
    for (uint32_t& index : formatOf) {
        if (remap[index] == UINT32_MAX) {
            remap[index] = static_cast<uint32_t>(used.size());
            used.push_back(formats[index]);
        }
        index = remap[index];
    }
    formats = std::move(used);
}

void TextFieldState::Replace(size_t begin, size_t end, const std::u16string& inserted, const TextFormat& format)
{
    end = std::min(end, text.size());
    begin = std::min(begin, end);
    const size_t room = MaxFieldText - std::min(MaxFieldText, text.size() - (end - begin));
    const std::u16string kept = inserted.substr(0, room);
    const uint32_t index = Intern(format);
    text.replace(begin, end - begin, kept);
    formatOf.erase(formatOf.begin() + static_cast<std::ptrdiff_t>(begin), formatOf.begin() + static_cast<std::ptrdiff_t>(end));
    formatOf.insert(formatOf.begin() + static_cast<std::ptrdiff_t>(begin), kept.size(), index);
    Compact();
}

void TextFieldState::ApplyFormat(size_t begin, size_t end, const TextFormat& format)
{
    end = std::min(end, text.size());
    std::vector<std::pair<uint32_t, uint32_t>> changed;  // old index to new, for this call
    for (size_t i = begin; i < end; ++i) {
        const uint32_t old = formatOf[i];
        const auto it = std::find_if(changed.begin(), changed.end(), [&](const auto& pair) { return pair.first == old; });
        if (it != changed.end()) {
            formatOf[i] = it->second;
            continue;
        }
        TextFormat merged = formats[old];
        merged.Apply(format);
        const uint32_t made = Intern(merged);
        changed.emplace_back(old, made);
        formatOf[i] = made;
    }
    Compact();
}

const TextFormat& TextFieldState::FormatAt(size_t index) const
{
    if (index >= formatOf.size()) return formatOf.empty() ? newFormat : formats[formatOf.back()];
    return formats[formatOf[index]];
}

TextFormat TextFieldState::FormatOver(size_t begin, size_t end) const
{
    if (text.empty()) return newFormat;
    end = std::min(end, text.size());
    if (begin >= end) return FormatAt(begin);
    TextFormat shared = formats[formatOf[begin]];
    for (size_t i = begin + 1; i < end; ++i)
        if (formatOf[i] != formatOf[i - 1]) shared.Intersect(formats[formatOf[i]]);
    return shared;
}

std::vector<TextFieldState::Run> TextFieldState::Runs() const
{
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size(); ++i) {
        if (runs.empty() || formatOf[i] != formatOf[i - 1]) runs.push_back(Run{i, i, &formats[formatOf[i]]});
        runs.back().end = i + 1;
    }
    return runs;
}

TextFieldState MakeTextFieldState(const Movie& movie, const EditText& edit)
{
    TextFieldState field;
    field.version = movie.header.version;
    field.bounds = edit.bounds;
    field.html = edit.html;
    field.multiline = edit.multiline;
    field.wordWrap = edit.wordWrap;
    field.password = edit.password;
    field.selectable = !edit.noSelect;
    field.editable = !edit.readOnly;
    field.border = field.background = edit.border;
    field.embedFonts = edit.useOutlines;
    field.autoSize = edit.autoSize ? AutoSize::Left : AutoSize::None;
    field.variable = edit.variableName;
    field.fontId = edit.fontId;
    if (edit.maxLength) field.maxChars = *edit.maxLength;

    TextFormat format = DefaultTextFormat();
    const Character* character = edit.fontId ? movie.Find(edit.fontId) : nullptr;
    if (const auto* font = character ? std::get_if<Font>(character) : nullptr) {
        format.font = font->name;
        format.bold = font->bold;
        format.italic = font->italic;
    } else if (!edit.fontClass.empty()) {
        format.font = edit.fontClass;
    }
    format.size = edit.height / 20;
    if (edit.color) format.color = (uint32_t{edit.color->r} << 16) | (uint32_t{edit.color->g} << 8) | edit.color->b;
    format.align = edit.align;
    format.leftMargin = edit.leftMargin / 20;
    format.rightMargin = edit.rightMargin / 20;
    format.indent = edit.indent / 20;
    format.leading = edit.leading / 20;
    if (edit.html) {
        // Html says for itself which text is bold or italic, whatever the font.
        format.bold = format.italic = false;
    }
    field.newFormat = format;
    if (edit.html) SetFieldHtml(field, Utf16FromUtf8(edit.initialText));
    else field.SetText(FieldLineEnds(Utf16FromUtf8(edit.initialText)));
    return field;
}

}  // namespace show::swf
