// swf_media_seeds: writes the SWF fuzz corpus's sound and video seeds, small
// movies made with the project's SWF writer: DefineSound in every format
// (uncompressed 8 and 16 bit, ADPCM of 2 to 5 bits mono and stereo, MP3,
// Nellymoser, Speex) started with every SOUNDINFO flag by StartSound and
// StartSound2, a button's sounds, stream sound in a sprite and on the main
// timeline, scripts driving Sound objects (attachSound, start with an offset
// and loops, volume, pan and transform, stop, loadSound from the movie's
// folder, onSoundComplete, stopAllSounds), and DefineVideoStream with its
// frames for every codec (real payloads from MediaSeedPayloads.h, and damaged
// ones) placed with ratios and driven by a script calling Video's methods.
// Each stays under the fuzz target's tight size limit, so that the target
// plays it (and its mutations) for a few frames.
//   swf_media_seeds OUT_DIR
#include "tests/fuzz/MediaSeedPayloads.h"
#include "tests/fuzz/SeedFiles.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace show::swf;
using sound::TSoundCodec;
using sound::TSoundFormat;
using writer::ActionAssembler;
using writer::Int;
using writer::Op;

constexpr uint16_t BoxShape = 1, SoundId = 2, SecondSound = 3, ButtonId = 4, StreamSprite = 5, VideoId = 6;
constexpr uint16_t StartSound2Tag = 89, DefineVideoStreamTag = 60, VideoFrameTag = 61;

void AddBox(writer::TagWriter& movie)
{
    writer::ShapeBuilder box;
    FillStyle fill;
    fill.color = {40, 120, 200, 255};
    box.Rectangle({0, 400, 0, 400}, box.AddFill(fill));
    movie.DefineShape(BoxShape, 1, box, {0, 400, 0, 400});
}

// A sine tone of `frames` samples a channel, interleaved when stereo.
std::vector<int16_t> Tone(size_t frames, bool stereo)
{
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<int16_t>(12000 * std::sin(static_cast<double>(i) * 0.3));
        samples.push_back(value);
        if (stereo) samples.push_back(static_cast<int16_t>(-value));
    }
    return samples;
}

writer::Bytes Pcm(size_t frames, bool stereo, bool sixteen)
{
    writer::Bytes out;
    for (const int16_t sample : Tone(frames, stereo)) {
        if (sixteen) out.push_back(static_cast<uint8_t>(sample & 0xFF)), out.push_back(static_cast<uint8_t>(sample >> 8));
        else out.push_back(static_cast<uint8_t>((sample >> 8) + 128));
    }
    return out;
}

// ADPCM as the format codes it: the code size, then packets of 4096 frames,
// each a 16-bit start sample and 6-bit step index a channel and codes after;
// any codes decode, so they are made to wander up and down.
writer::Bytes Adpcm(int bits, bool stereo, size_t frames)
{
    writer::BitWriter out;
    out.UB(static_cast<uint32_t>(bits - 2), 2);
    for (size_t frame = 0; frame < frames; ++frame) {
        const int channels = stereo ? 2 : 1;
        if (frame % 4096 == 0) {
            for (int channel = 0; channel < channels; ++channel) out.SB(channel * 1000, 16).UB(20, 6);
        } else {
            for (int channel = 0; channel < channels; ++channel)
                out.UB(static_cast<uint32_t>((frame * 7 + channel) % (1u << bits)), static_cast<unsigned>(bits));
        }
    }
    out.Align();
    return out.Data();
}

// The body of an FLV packet without its first byte (format or frame type).
writer::Bytes AfterFirstByte(const std::vector<uint8_t>& packet) { return {packet.begin() + 1, packet.end()}; }

writer::Bytes Concatenated(const std::vector<std::vector<uint8_t>>& packets)
{
    writer::Bytes out;
    for (const auto& packet : packets) out.insert(out.end(), packet.begin() + 1, packet.end());
    return out;
}

TSoundFormat Format(TSoundCodec codec, uint32_t rate, bool sixteen, bool stereo) { return {codec, rate, sixteen, stereo}; }

SoundInfo Info(bool stop, bool noMultiple, std::optional<uint32_t> in, std::optional<uint32_t> out, uint16_t loops,
               bool envelope)
{
    SoundInfo info;
    info.syncStop = stop;
    info.syncNoMultiple = noMultiple;
    info.inPoint = in;
    info.outPoint = out;
    info.loops = loops;
    if (envelope) info.envelope = {{0, 0, 32768}, {2000, 32768, 0}, {4000, 16000, 16000}, {1000, 32768, 32768}};
    return info;
}

writer::TagWriter& StartSound2(writer::TagWriter& movie, const std::string& className, const SoundInfo& info)
{
    writer::BitWriter body;
    body.String(className);
    writer::WriteSoundInfo(body, info);
    return movie.Tag(StartSound2Tag, body.Data());
}

// One sound defined, exported as "tone", and started with every SOUNDINFO
// form over three frames (by id and by class name); the last stops it.
writer::Bytes EventSound(const TSoundFormat& format, uint32_t sampleCount, const writer::Bytes& data)
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 12);
    movie.DefineSound(SoundId, format, sampleCount, data);
    movie.ExportAssets({{SoundId, "tone"}});
    movie.StartSound(SoundId);
    movie.StartSound(SoundId, Info(false, true, {}, {}, 1, false));
    movie.StartSound(SoundId, Info(false, false, 100, 3000, 3, true));
    movie.ShowFrame();
    StartSound2(movie, "tone", Info(false, false, {}, 800, 65535, true));
    movie.StartSound(SoundId, Info(false, true, 5000, 10, 0, false));  // out before in, no loops
    movie.ShowFrame();
    StartSound2(movie, "missing", {});
    movie.StartSound(SoundId, Info(true, false, {}, {}, 1, false));
    movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

writer::Bytes Uncompressed8() { return EventSound(Format(TSoundCodec::PcmLittle, 11025, false, false), 600, Pcm(600, false, false)); }
writer::Bytes Uncompressed16Stereo() { return EventSound(Format(TSoundCodec::PcmNative, 22050, true, true), 400, Pcm(400, true, true)); }
writer::Bytes AdpcmSound(int bits, bool stereo)
{
    const uint32_t frames = stereo ? 1800 : 4200;  // mono ones cross into a second packet
    return EventSound(Format(TSoundCodec::Adpcm, 5512, true, stereo), frames, Adpcm(bits, stereo, frames));
}

writer::Bytes Mp3Sound()
{
    writer::Bytes data{0, 0};  // the seek samples
    data.insert(data.end(), show::swf::fuzzseeds::Mp3Frames.begin(), show::swf::fuzzseeds::Mp3Frames.end());
    return EventSound(Format(TSoundCodec::Mp3, 11025, true, false), 2756, data);
}

writer::Bytes NellymoserSound()
{
    return EventSound(Format(TSoundCodec::Nellymoser8k, 5512, true, false), 1024,
                      Concatenated(show::swf::fuzzseeds::NellymoserPackets));
}

writer::Bytes SpeexSound()
{
    return EventSound(Format(TSoundCodec::Speex, 5512, true, false), 960, Concatenated(show::swf::fuzzseeds::SpeexPackets));
}

// A button whose four state changes each play a sound (one with an envelope
// and loops, one stopping it), the box as its picture; the fuzz target's
// mouse moves over it and presses.
writer::Bytes ButtonSoundMovie()
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 12);
    AddBox(movie);
    movie.DefineSound(SoundId, Format(TSoundCodec::PcmLittle, 5512, true, false), 300, Pcm(300, false, true));
    movie.DefineSound(SecondSound, Format(TSoundCodec::Adpcm, 11025, true, true), 500, Adpcm(3, true, 500));
    ButtonRecord record;
    record.states = 0x0F;
    record.characterId = BoxShape;
    record.depth = 1;
    record.matrix = Matrix{4, 0, 0, 4, 0, 0};
    movie.DefineButton2(ButtonId, {record}, {});
    ButtonSounds sounds;
    sounds[0] = {SoundId, Info(false, false, {}, {}, 2, true)};
    sounds[1] = {SecondSound, Info(false, true, 50, 400, 1, false)};
    sounds[2] = {SoundId, Info(true, false, {}, {}, 1, false)};
    sounds[3] = {99, {}};  // no such sound
    movie.DefineButtonSound(ButtonId, sounds);
    PlaceObject place;
    place.depth = 1;
    place.characterId = ButtonId;
    movie.PlaceObject2(place);
    for (int frame = 0; frame < 4; ++frame) movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

// Stream sound on the main timeline (SoundStreamHead2, MP3 blocks with their
// sample counts) and in a sprite (SoundStreamHead, ADPCM blocks), the sprite
// placed twice and removed on the last frame.
writer::Bytes StreamSounds(bool mp3Main)
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 12);
    writer::TagWriter inner(8);
    inner.SoundStreamHead(Format(TSoundCodec::Adpcm, 11025, true, false), 919, false);
    for (int frame = 0; frame < 3; ++frame) {
        inner.SoundStreamBlock(Adpcm(2 + frame, false, 919));
        inner.ShowFrame();
    }
    movie.DefineSprite(StreamSprite, inner);
    const auto& mp3 = show::swf::fuzzseeds::Mp3Frames;
    if (mp3Main) movie.SoundStreamHead(Format(TSoundCodec::Mp3, 11025, true, false), 919, true, 0);
    else movie.SoundStreamHead(Format(TSoundCodec::PcmLittle, 5512, false, false), 460, true);
    for (uint16_t depth = 1; depth <= 2; ++depth) movie.PlaceObject(StreamSprite, depth, Matrix{});
    const size_t part = mp3.size() / 3;
    for (uint16_t frame = 0; frame < 4; ++frame) {
        writer::Bytes block;
        if (mp3Main) {
            block = {0x97, 0x03, 0, 0};  // 919 samples, no seek
            if (frame < 3) block.insert(block.end(), mp3.begin() + frame * part, mp3.begin() + (frame + 1) * part);
        } else {
            block = Pcm(frame == 2 ? 100 : 460, false, false);
        }
        movie.SoundStreamBlock(block);
        if (frame == 3) movie.RemoveObject2(1);
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

// `object.method(arguments...)` on a variable, its result left on the stack.
ActionAssembler& CallOn(ActionAssembler& code, const char* object, const char* method,
                        std::vector<writer::PushItem> arguments)
{
    std::vector<writer::PushItem> pushes(arguments.rbegin(), arguments.rend());
    pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
    pushes.push_back(object);
    return code.Push(pushes).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod);
}

ActionAssembler& NewSound(ActionAssembler& code, const char* name, std::vector<writer::PushItem> arguments)
{
    std::vector<writer::PushItem> pushes{name};
    pushes.insert(pushes.end(), arguments.rbegin(), arguments.rend());
    pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
    pushes.push_back("Sound");
    return code.Push(pushes).Do(Op::NewObject).Do(Op::SetVariable);
}

// Scripts driving Sound objects: a global one and one on a clip, attached by
// export name, started with offsets and loops, mixed and panned, a sound
// loaded from the movie's folder (and refused ones), onSoundComplete
// starting the sound again, and stopAllSounds.
writer::Bytes ScriptSound()
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 12);
    AddBox(movie);
    movie.DefineSound(SoundId, Format(TSoundCodec::PcmLittle, 11025, true, false), 300, Pcm(300, false, true));
    movie.ExportAssets({{SoundId, "tone"}});
    PlaceObject place;
    place.depth = 1;
    place.characterId = BoxShape;
    place.name = "box";
    movie.PlaceObject2(place);

    ActionAssembler again;
    again.Push({"done"}).Do(Op::Trace);
    CallOn(again, "music", "start", {0.001, Int{2}}).Do(Op::Pop);
    ActionAssembler frame;
    NewSound(frame, "music", {});
    NewSound(frame, "local", {"box"});
    CallOn(frame, "music", "attachSound", {"tone"}).Do(Op::Pop);
    CallOn(frame, "local", "attachSound", {"missing"}).Do(Op::Pop);
    frame.Push({"music"}).Do(Op::GetVariable).Push({"onSoundComplete"}).DefineFunction("", {}, again).Do(Op::SetMember);
    CallOn(frame, "music", "start", {0.002, Int{3}}).Do(Op::Pop);
    CallOn(frame, "music", "start", {Int{-5}, Int{-1}}).Do(Op::Pop);
    CallOn(frame, "music", "start", {1.0e9, Int{100000}}).Do(Op::Pop);
    CallOn(frame, "music", "setVolume", {Int{150}}).Do(Op::Pop);
    CallOn(frame, "local", "setVolume", {Int{-20}}).Do(Op::Pop);
    CallOn(frame, "music", "setPan", {Int{-100}}).Do(Op::Pop);
    CallOn(frame, "music", "getPan", {}).Do(Op::Trace);
    frame.Push({"mix", "ll", Int{50}, "lr", Int{50}, "rr", Int{-300}, "rl", Int{1000}, Int{4}}).Do(Op::InitObject).Do(Op::SetVariable);
    frame.Push({"mix"}).Do(Op::GetVariable).Push({Int{1}, "music"}).Do(Op::GetVariable).Push({"setTransform"}).Do(Op::CallMethod).Do(Op::Pop);
    CallOn(frame, "music", "getTransform", {}).Do(Op::Trace);
    CallOn(frame, "music", "getDuration", {}).Do(Op::Trace);
    CallOn(frame, "music", "getPosition", {}).Do(Op::Trace);
    NewSound(frame, "loaded", {});
    CallOn(frame, "loaded", "loadSound", {"sound.mp3", true}).Do(Op::Pop);
    CallOn(frame, "local", "loadSound", {"sound.mp3", false}).Do(Op::Pop);
    CallOn(frame, "music", "loadSound", {"../sound.mp3", true}).Do(Op::Pop);
    CallOn(frame, "music", "loadSound", {"http://127.0.0.1/a.mp3", false}).Do(Op::Pop);
    movie.DoAction(frame.Bytes());
    movie.ShowFrame();
    ActionAssembler second;
    CallOn(second, "loaded", "getBytesLoaded", {}).Do(Op::Trace);
    CallOn(second, "loaded", "start", {}).Do(Op::Pop);
    CallOn(second, "local", "start", {Int{0}, Int{2}}).Do(Op::Pop);
    CallOn(second, "music", "stop", {"tone"}).Do(Op::Pop);
    CallOn(second, "music", "start", {}).Do(Op::Pop);
    movie.DoAction(second.Bytes());
    movie.ShowFrame();
    ActionAssembler third;
    CallOn(third, "local", "stop", {}).Do(Op::Pop);
    third.Do(Op::StopSounds);
    CallOn(third, "music", "start", {Int{0}, Int{1}}).Do(Op::Pop);
    movie.DoAction(third.Bytes());
    movie.ShowFrame();
    movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

// A video stream of `codec` with the frames given (payloads as VideoFrame
// holds them), placed by PlaceObject2 with a ratio that moves each frame,
// backwards too, and named so that a script can call Video's methods.
writer::Bytes VideoMovie(uint8_t codec, const std::vector<writer::Bytes>& frames, uint16_t width, uint16_t height,
                         bool withScript)
{
    writer::SwfWriter movie(8, {0, 2000, 0, 2000}, 4);
    writer::BitWriter stream;
    stream.U16(VideoId).U16(static_cast<uint32_t>(frames.size())).U16(width).U16(height);
    stream.U8(static_cast<uint32_t>(codec % 3 == 0 ? 0x03 : 0x04)).U8(codec);  // deblocking and smoothing
    movie.Tag(DefineVideoStreamTag, stream.Data());
    const uint16_t ratios[] = {0, 1, 2, 1, 9, 0};
    for (size_t shown = 0; shown < std::size(ratios); ++shown) {
        if (shown < frames.size()) {
            writer::BitWriter frame;
            frame.U16(VideoId).U16(static_cast<uint32_t>(shown)).Append(frames[shown]);
            movie.Tag(VideoFrameTag, frame.Data(), true);
        }
        PlaceObject place;
        place.depth = 1;
        if (shown == 0) place.characterId = VideoId, place.name = "screen";
        else place.move = true;
        place.ratio = ratios[shown];
        place.matrix = Matrix{shown % 2 == 0 ? 20.0 : 40.0, 0, 0, 20, 100, 100};
        movie.PlaceObject2(place);
        if (withScript && shown == 4) {  // after the frames have been decoded and drawn
            ActionAssembler code;
            code.Push({"screen"}).Do(Op::GetVariable).Push({"width"}).Do(Op::GetMember).Do(Op::Trace);
            code.Push({"screen"}).Do(Op::GetVariable).Push({"height"}).Do(Op::GetMember).Do(Op::Trace);
            code.Push({"screen"}).Do(Op::GetVariable).Push({"smoothing", true}).Do(Op::SetMember);
            code.Push({"screen"}).Do(Op::GetVariable).Push({"deblocking", Int{5}}).Do(Op::SetMember);
            CallOn(code, "screen", "attachVideo", {writer::Null{}}).Do(Op::Pop);
            CallOn(code, "screen", "clear", {}).Do(Op::Pop);
            movie.DoAction(code.Bytes());
        }
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

std::vector<writer::Bytes> Payloads(const std::vector<std::vector<uint8_t>>& packets)
{
    std::vector<writer::Bytes> out;
    for (const auto& packet : packets) out.push_back(AfterFirstByte(packet));
    return out;
}

// The same frames with bytes flipped, cut short and emptied.
std::vector<writer::Bytes> Damaged(std::vector<writer::Bytes> frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        writer::Bytes& frame = frames[i];
        if (i % 3 == 0) {
            for (size_t at = 1; at < frame.size(); at += 7) frame[at] ^= 0xA5;
        } else if (i % 3 == 1) {
            frame.resize(frame.size() / 3);
        } else {
            frame.clear();
        }
    }
    return frames;
}

using namespace show::swf::fuzzseeds;
writer::Bytes H263Video() { return VideoMovie(2, Payloads(H263Packets), 16, 16, true); }
writer::Bytes ScreenVideo() { return VideoMovie(3, Payloads(ScreenVideoPackets), 16, 16, false); }
writer::Bytes ScreenVideo2() { return VideoMovie(6, Payloads(ScreenVideo2Packets), 16, 16, true); }
writer::Bytes AvcVideo() { return VideoMovie(7, Payloads(AvcPackets), 16, 16, true); }
writer::Bytes DamagedH263() { return VideoMovie(2, Damaged(Payloads(H263Packets)), 16, 16, false); }
writer::Bytes DamagedAvc() { return VideoMovie(7, Damaged(Payloads(AvcPackets)), 320, 240, false); }
writer::Bytes DamagedScreenVideo() { return VideoMovie(3, Damaged(Payloads(ScreenVideoPackets)), 8, 8, true); }
// VP6 (no encoder at hand): an adjustment byte then bytes that are no picture;
// VP6 with alpha: the colour part's size first, larger than the frame.
writer::Bytes Vp6Video()
{
    return VideoMovie(4, {{0x00, 0x00, 0x10, 0x01, 0x01, 0x01, 0x01}, {0x11, 0x80, 0x00}, {}}, 16, 16, true);
}
writer::Bytes Vp6AlphaVideo() { return VideoMovie(5, {{0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x02, 0x01}}, 16, 16, false); }

}  // namespace

int main(int argc, char** argv)
{
    const show::swf::fuzz::TSeed seeds[] = {
        {"sound-pcm8.swf", Uncompressed8},
        {"sound-pcm16-stereo.swf", Uncompressed16Stereo},
        {"sound-adpcm2-mono.swf", [] { return AdpcmSound(2, false); }},
        {"sound-adpcm3-stereo.swf", [] { return AdpcmSound(3, true); }},
        {"sound-adpcm4-mono.swf", [] { return AdpcmSound(4, false); }},
        {"sound-adpcm5-stereo.swf", [] { return AdpcmSound(5, true); }},
        {"sound-mp3.swf", Mp3Sound},
        {"sound-nellymoser.swf", NellymoserSound},
        {"sound-speex.swf", SpeexSound},
        {"sound-button.swf", ButtonSoundMovie},
        {"sound-stream-mp3.swf", [] { return StreamSounds(true); }},
        {"sound-stream-pcm.swf", [] { return StreamSounds(false); }},
        {"script-sound.swf", ScriptSound},
        {"video-frames-h263.swf", H263Video},
        {"video-frames-screen.swf", ScreenVideo},
        {"video-frames-screen2.swf", ScreenVideo2},
        {"video-frames-h264.swf", AvcVideo},
        {"video-frames-vp6.swf", Vp6Video},
        {"video-frames-vp6-alpha.swf", Vp6AlphaVideo},
        {"video-frames-h263-damaged.swf", DamagedH263},
        {"video-frames-h264-damaged.swf", DamagedAvc},
        {"video-frames-screen-damaged.swf", DamagedScreenVideo},
    };
    return show::swf::fuzz::WriteSeeds("swf_media_seeds", argc, argv, seeds);
}
