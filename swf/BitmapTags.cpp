// The bitmap tags: DefineBits with the movie's JPEGTables, DefineBitsJPEG2/3/4
// (JPEG, or PNG/GIF through the caller's decoder, with JPEG3/4's alpha plane)
// and DefineBitsLossless/Lossless2, decoded into the dictionary.
#include "swf/BitmapDecode.h"
#include "swf/Tags.h"

namespace show::swf {
namespace {

void DefineDecoded(TagContext& tag, uint16_t id, DecodeOutcome outcome)
{
    const std::string name = TagName(tag.code);
    if (!outcome.problem.empty()) tag.state.Note(name + ": " + outcome.problem);
    if (outcome.image) tag.state.Define(id, Bitmap{std::move(*outcome.image)});
}

}  // namespace

void ParseJpegTables(TagContext& tag) { tag.state.jpegTables.assign(tag.body.begin(), tag.body.end()); }

void ParseDefineBits(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    if (reader.Failed()) return tag.state.Note("damaged DefineBits skipped");
    const std::vector<uint8_t> jpeg = JoinJpeg(tag.state.jpegTables, reader.Rest());
    DefineDecoded(tag, id, DecodeJpeg(jpeg, tag.state.options.limits.maxBitmapPixels));
}

void ParseDefineBitsJpeg(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    const bool hasAlpha = tag.code == TagDefineBitsJpeg3 || tag.code == TagDefineBitsJpeg4;
    size_t imageBytes = reader.Remaining();
    if (hasAlpha) imageBytes = reader.U32();
    if (tag.code == TagDefineBitsJpeg4) reader.U16();  // deblocking strength: not applied
    if (reader.Failed()) return tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");
    const auto imageData = reader.Bytes(std::min(imageBytes, reader.Remaining()));
    const auto alphaData = reader.Rest();
    const uint32_t maxPixels = tag.state.options.limits.maxBitmapPixels;

    const PayloadKind kind = DetectPayload(imageData);
    if (kind != PayloadKind::Jpeg) {
        if (!tag.state.options.decodeImage) {
            tag.state.Note("PNG or GIF bitmaps skipped: no decoder for them");
            return;
        }
        std::optional<Image> image = tag.state.options.decodeImage(imageData);
        const bool usable = image && image->width > 0 && image->height > 0 &&
                            static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) <= maxPixels &&
                            image->pixels.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
        DefineDecoded(tag, id, usable ? DecodeOutcome{std::move(image), {}}
                                      : DecodeOutcome{std::nullopt, "a PNG or GIF bitmap could not be decoded"});
        return;
    }
    DecodeOutcome outcome = DecodeJpeg(JoinJpeg({}, imageData), maxPixels);
    if (outcome.image && hasAlpha && !alphaData.empty() && !ApplyAlphaPlane(*outcome.image, alphaData))
        outcome.problem = "an alpha plane is cut short";
    DefineDecoded(tag, id, std::move(outcome));
}

void ParseDefineBitsLossless(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    LosslessHeader header;
    header.withAlpha = tag.code == TagDefineBitsLossless2;
    header.format = reader.U8();
    header.width = reader.U16();
    header.height = reader.U16();
    if (header.format == static_cast<uint8_t>(LosslessFormat::ColorMapped))
        header.colorTableSize = static_cast<uint16_t>(reader.U8() + 1);
    if (reader.Failed()) return tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");
    DefineDecoded(tag, id, DecodeLossless(header, reader.Rest(), tag.state.options.limits.maxBitmapPixels));
}

}  // namespace show::swf
