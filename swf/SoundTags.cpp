// Sound tags: sound characters (DefineSound), the sounds a frame starts or
// stops (StartSound by id, StartSound2 by exported class name), a button's
// sounds for its state changes (DefineButtonSound), and a timeline's stream
// (SoundStreamHead(2) for its format, one SoundStreamBlock per frame). The
// data stays as stored; it is decoded when it is first played.
#include "swf/Tags.h"

namespace show::swf {
namespace {

enum SoundInfoFlags : uint8_t {
    InfoSyncStop = 0x20, InfoSyncNoMultiple = 0x10, InfoHasEnvelope = 0x08, InfoHasLoops = 0x04,
    InfoHasOutPoint = 0x02, InfoHasInPoint = 0x01,
};

SoundInfo ReadSoundInfo(BitReader& reader)
{
    SoundInfo info;
    const uint8_t flags = reader.U8();
    info.syncStop = flags & InfoSyncStop;
    info.syncNoMultiple = flags & InfoSyncNoMultiple;
    if (flags & InfoHasInPoint) info.inPoint = reader.U32();
    if (flags & InfoHasOutPoint) info.outPoint = reader.U32();
    if (flags & InfoHasLoops) info.loops = reader.U16();
    if (flags & InfoHasEnvelope) {
        const uint8_t points = reader.U8();
        for (uint8_t i = 0; i < points && !reader.Failed(); ++i) {
            SoundEnvelopePoint point;
            point.position44 = reader.U32();
            point.left = reader.U16();
            point.right = reader.U16();
            if (!reader.Failed()) info.envelope.push_back(point);
        }
    }
    return info;
}

}  // namespace

void ParseDefineSound(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    Sound sound;
    sound.format = sound::ReadSoundFormat(reader.U8());
    sound.sampleCount = reader.U32();
    if (reader.Failed()) {
        tag.state.Note("DefineSound too short: skipped");
        return;
    }
    const auto data = reader.Rest();
    sound.data.assign(data.begin(), data.end());
    tag.state.movie.hasSound = true;
    tag.state.Define(id, std::move(sound));
}

void ParseStartSound(TagContext& tag)
{
    BitReader reader(tag.body);
    StartSound start;
    if (tag.code == TagStartSound2) start.className = tag.state.Text(reader.String());
    else start.soundId = reader.U16();
    start.info = ReadSoundInfo(reader);
    if (reader.Failed()) {
        tag.state.Note(std::string(TagName(tag.code)) + " too short: skipped");
        return;
    }
    tag.timeline.Add(std::move(start));
}

void ParseDefineButtonSound(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t buttonId = reader.U16();
    ButtonSounds sounds;
    for (ButtonSound& sound : sounds) {
        sound.soundId = reader.U16();
        if (sound.soundId != 0) sound.info = ReadSoundInfo(reader);
        if (reader.Failed()) {
            sound.soundId = 0;
            break;
        }
    }
    if (reader.Failed() && tag.body.size() < 2) return;
    tag.state.movie.buttonSounds.emplace(buttonId, sounds);
}

void ParseSoundStreamHead(TagContext& tag)
{
    BitReader reader(tag.body);
    reader.U8();  // the format the player would rather play it in
    SoundStreamHead head;
    head.format = sound::ReadSoundFormat(reader.U8());
    head.samplesPerBlock = reader.U16();
    if (head.format.Codec == sound::TSoundCodec::Mp3 && reader.Remaining() >= 2) head.latencySeek = reader.S16();
    if (reader.Failed()) {
        tag.state.Note("SoundStreamHead too short: skipped");
        return;
    }
    if (tag.timeline.timeline.streamHead) return;  // the first head of a timeline stays
    tag.timeline.timeline.streamHead = head;
    tag.state.movie.hasSound = true;
}

void ParseSoundStreamBlock(TagContext& tag)
{
    Frame& frame = tag.timeline.open;
    if (frame.streamBlock) {
        tag.state.Note("a second SoundStreamBlock in one frame skipped");
        return;
    }
    frame.streamBlock.emplace(tag.body.begin(), tag.body.end());
    tag.timeline.openHasContent = true;
}

}  // namespace show::swf
