// Video inside movies: streams whose frames FFmpeg's encoders make at test
// time (Sorenson H.263, screen video 1 and 2, H.264), wrapped as
// DefineVideoStream, VideoFrame and PlaceObject ratio tags, played and drawn
// frame by frame; a playback seeking back and forth decoding each frame once;
// damaged packets and a missing library showing the last good picture or
// nothing; and the Video class's script side.
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "swf/video/VideoCodecLibrary.h"
#include "swf/video/VideoPacket.h"
#include "swf/video/VideoPicture.h"
#include "swf/video/VideoPlayback.h"
#include "tests/swf/support/ActionAssembler.h"
#include "tests/swf/support/PlayedMovie.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace show::swf {
namespace {

using test::ActionAssembler;
using test::Op;
using writer::Bytes;

constexpr int Width = 64, Height = 48;
constexpr int Px = 20;

// The colour of each frame the encoders are given.
const Rgba FrameColours[] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
};
constexpr int FrameCount = static_cast<int>(std::size(FrameColours));

struct TEncoder {
    const char* name;
    uint8_t codec;
    std::vector<const char*> arguments;  // after -c:v
};

const TEncoder Encoders[] = {
    {"SorensonH263", 2, {"flv", "-q:v", "2", "-sc_threshold", "1000000000"}},
    {"ScreenVideo", 3, {"flashsv"}},
    {"ScreenVideo2", 6, {"flashsv2"}},
    {"H264", 7, {"libx264", "-pix_fmt", "yuv420p", "-bf", "0", "-qp", "10", "-sc_threshold", "0"}},
};

// The stream's packets as an FLV file carries them: each video tag's data
// after its frame type and codec byte (H.264's end-of-sequence packet left out).
std::vector<Bytes> EncodeFrames(const TEncoder& encoder, int frames = FrameCount, int keyInterval = 3,
                                QString pixels = {})
{
    QTemporaryDir folder;
    const QString flv = folder.filePath("frames.flv");
    // Frame N is FrameColours[N]: red where N is 0, 3 or 4, green 1, 3 or 4, blue 2 or 4.
    if (pixels.isEmpty()) pixels = "geq=r='255*(eq(N,0)+eq(N,3)+eq(N,4))':g='255*(eq(N,1)+eq(N,3)+eq(N,4))':"
                                   "b='255*(eq(N,2)+eq(N,4))'";
    const QString source = QString("nullsrc=s=%1x%2:r=10:d=%3,format=rgb24,%4")
                               .arg(Width)
                               .arg(Height)
                               .arg(frames / 10.0)
                               .arg(pixels);
    QStringList arguments{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-c:v"};
    for (const char* argument : encoder.arguments) arguments << argument;
    arguments << "-g" << QString::number(keyInterval) << "-f" << "flv" << flv;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    EXPECT_TRUE(ffmpeg.waitForFinished(60000)) << "ffmpeg did not finish";
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    QFile file(flv);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    std::vector<Bytes> packets;
    const auto byte = [&data](qsizetype at) { return static_cast<uint8_t>(data[at]); };
    for (qsizetype at = 13; at + 11 <= data.size();) {
        const uint8_t type = byte(at);
        const qsizetype size = (qsizetype(byte(at + 1)) << 16) | (qsizetype(byte(at + 2)) << 8) | byte(at + 3);
        const qsizetype body = at + 11;
        if (body + size > data.size()) break;
        if (type == 9 && size > 1) {
            Bytes packet(data.begin() + body + 1, data.begin() + body + size);
            const bool avcEnd = encoder.codec == 7 && !packet.empty() && packet[0] == 2;
            if (!avcEnd) packets.push_back(std::move(packet));
        }
        at = body + size + 4;
    }
    return packets;
}

// The first packet that is a picture: H.264's configuration comes first.
int FirstPicture(uint8_t codec) { return codec == 7 ? 1 : 0; }

Bytes DefineVideoStream(uint16_t id, uint16_t frames, uint8_t flags, uint8_t codec)
{
    writer::BitWriter body;
    body.U16(id).U16(frames).U16(Width).U16(Height).U8(flags).U8(codec);
    return body.Data();
}

Bytes VideoFrameTag(uint16_t id, uint16_t number, const Bytes& payload)
{
    writer::BitWriter body;
    body.U16(id).U16(number).Append(payload);
    return body.Data();
}

// A movie of one frame a packet: the stream at depth 1, scaled twice over,
// its ratio the packet's number; the stage is wider than the video.
Bytes VideoMovie(uint8_t codec, const std::vector<Bytes>& packets, const std::vector<Bytes>& frameScripts = {},
                 uint8_t flags = 0)
{
    writer::SwfWriter movie(8, Rect{0, 160 * Px, 0, 96 * Px}, 10);
    movie.Tag(60, DefineVideoStream(1, static_cast<uint16_t>(packets.size()), flags, codec));
    for (size_t number = 0; number < packets.size(); ++number) {
        movie.Tag(61, VideoFrameTag(1, static_cast<uint16_t>(number), packets[number]), true);
        PlaceObject place;
        place.depth = 1;
        place.ratio = static_cast<uint16_t>(number);
        if (number == 0) {
            place.characterId = 1;
            place.matrix = Matrix{2, 0, 0, 2, 0, 0};
            place.name = "vid";
        } else {
            place.move = true;
        }
        movie.PlaceObject2(place);
        if (number < frameScripts.size() && !frameScripts[number].empty()) movie.DoAction(frameScripts[number]);
        movie.ShowFrame();
    }
    return movie.Finish();
}

std::shared_ptr<const Movie> Parse(const Bytes& bytes)
{
    ParseResult parsed = ParseMovie(bytes);
    EXPECT_TRUE(parsed.movie) << parsed.error;
    return parsed.movie ? std::make_shared<const Movie>(std::move(*parsed.movie)) : nullptr;
}

const VideoStream* StreamOf(const Movie& movie)
{
    const Character* character = movie.Find(1);
    return character ? std::get_if<VideoStream>(character) : nullptr;
}

uint32_t Pixel(const Image& image, int x, int y) { return image.pixels[size_t(y) * image.width + x]; }

int Distance(uint32_t argb, Rgba colour)
{
    return std::max({std::abs(int((argb >> 16) & 255) - colour.r), std::abs(int((argb >> 8) & 255) - colour.g),
                     std::abs(int(argb & 255) - colour.b)});
}

class VideoCodecs : public testing::TestWithParam<TEncoder> {
protected:
    // The parameter's test frames encoded (a packet a movie frame, after the
    // codec's leading ones that hold no picture) and the movie showing them.
    void EncodeMovie(std::vector<Bytes>& packets, std::shared_ptr<const Movie>& movie)
    {
        const TEncoder& encoder = GetParam();
        packets = EncodeFrames(encoder);
        ASSERT_EQ(packets.size(), size_t(FrameCount + FirstPicture(encoder.codec)));
        movie = Parse(VideoMovie(encoder.codec, packets));
        ASSERT_TRUE(movie);
    }
};

// Each movie frame shows its stream frame, drawn over twice the stream's
// size by the object's matrix, and nothing beyond it.
TEST_P(VideoCodecs, EachMovieFrameShowsItsStreamFrame)
{
    const TEncoder& encoder = GetParam();
    std::vector<Bytes> packets;
    std::shared_ptr<const Movie> movie;
    ASSERT_NO_FATAL_FAILURE(EncodeMovie(packets, movie));
    Player player(movie);
    Renderer renderer(movie);
    for (int frame = 0; frame < int(packets.size()); ++frame) {
        if (frame > 0) player.Advance();
        ASSERT_EQ(player.CurrentFrame(), uint32_t(frame));
        const QImage image = RenderStage(player, renderer);
        const int shown = frame - FirstPicture(encoder.codec);
        const Rgba white{255, 255, 255, 255};
        const Rgba expected = shown >= 0 ? FrameColours[shown] : white;
        struct Probe {
            int x, y;
            Rgba colour;
        } probes[] = {{Width, Height, expected}, {2 * Width - 4, 2 * Height - 4, expected}, {4, 4, expected},
                      {2 * Width + 8, Height, white}};
        for (const Probe& probe : probes)
            EXPECT_LE(test::ColourDistance(image, probe.x, probe.y, probe.colour), 12)
                << encoder.name << " frame " << frame << " at " << probe.x << "," << probe.y << ": " << std::hex
                << image.pixel(probe.x, probe.y);
    }
}

// Going forward decodes each frame once; going back starts again at the key
// frame before the target; showing a frame again decodes nothing.
TEST_P(VideoCodecs, SeekingDecodesFromTheKeyFrameBeforeTheTarget)
{
    const TEncoder& encoder = GetParam();
    std::vector<Bytes> packets;
    std::shared_ptr<const Movie> movie;
    ASSERT_NO_FATAL_FAILURE(EncodeMovie(packets, movie));
    const VideoStream* stream = StreamOf(*movie);
    ASSERT_TRUE(stream);
    std::vector<size_t> keys;
    for (size_t number = FirstPicture(encoder.codec); number < packets.size(); ++number)
        if (ReadVideoPacketInfo(encoder.codec, packets[number]).kind == TVideoPacketKind::Key) keys.push_back(number);
    ASSERT_FALSE(keys.empty());
    ASSERT_EQ(keys.front(), size_t(FirstPicture(encoder.codec)));

    TVideoCodecLibrary library;
    TVideoPlayback playback(*stream);
    const auto keyBefore = [&keys](size_t number) {
        size_t key = keys.front();
        for (const size_t at : keys)
            if (at <= number) key = at;
        return key;
    };
    size_t decodes = 0;
    std::optional<size_t> at;
    const size_t last = packets.size() - 1;
    const size_t first = FirstPicture(encoder.codec);
    // Each step decodes from the decoder's state when no key frame lies between, else from the key frame.
    for (const size_t target : {last, first + 1, first + 2, first + 2, last, first}) {
        const size_t start = at && *at < target && *at >= keyBefore(target) ? *at + 1 : keyBefore(target);
        const size_t expectedDecodes = at == target ? 0 : target - start + 1;
        const Image* picture = playback.PictureAt(static_cast<uint16_t>(target), library);
        ASSERT_TRUE(picture) << encoder.name << " ratio " << target;
        EXPECT_LE(Distance(Pixel(*picture, Width / 2, Height / 2), FrameColours[target - first]), 12)
            << encoder.name << " ratio " << target;
        decodes += expectedDecodes;
        EXPECT_EQ(playback.DecodeCount(), decodes) << encoder.name << " ratio " << target;
        at = target;
    }
    EXPECT_EQ(playback.Width(), Width);
    EXPECT_EQ(playback.Height(), Height);
}

// Scaled twice over, one-pixel stripes stay black and white without the
// stream's smoothing flag and blend into greys with it.
TEST(Video, SmoothingFollowsTheStreamsFlag)
{
    const std::vector<Bytes> packets = EncodeFrames(Encoders[1], 1, 1, "geq=r='255*mod(X,2)':g='255*mod(X,2)':b='255*mod(X,2)'");
    ASSERT_EQ(packets.size(), 1u);
    for (const bool smoothing : {false, true}) {
        const auto movie = Parse(VideoMovie(3, packets, {}, smoothing ? 1 : 0));
        ASSERT_TRUE(movie);
        Player player(movie);
        Renderer renderer(movie);
        const QImage image = RenderStage(player, renderer);
        int greys = 0;
        for (int x = 4; x < 2 * Width - 4; ++x) {
            const int level = qRed(image.pixel(x, Height));
            if (level > 40 && level < 215) ++greys;
        }
        if (smoothing)
            EXPECT_GT(greys, Width / 2);
        else
            EXPECT_EQ(greys, 0);
    }
}

// A seek further from its key frame than one picture may decode shows the
// frame reached, and goes on from there the next time it is drawn.
TEST(Video, ALongSeekIsSpreadOverDraws)
{
    const int frames = int(MaxVideoDecodesPerPicture) + 44;
    const std::vector<Bytes> packets = EncodeFrames(Encoders[0], frames, frames);
    ASSERT_EQ(packets.size(), size_t(frames));
    const auto movie = Parse(VideoMovie(2, packets));
    ASSERT_TRUE(movie);
    const VideoStream* stream = StreamOf(*movie);
    ASSERT_TRUE(stream);
    TVideoCodecLibrary library;
    TVideoPlayback playback(*stream);
    const auto last = static_cast<uint16_t>(frames - 1);
    ASSERT_TRUE(playback.PictureAt(last, library));
    EXPECT_EQ(playback.DecodeCount(), MaxVideoDecodesPerPicture);
    const Image* picture = playback.PictureAt(last, library);
    ASSERT_TRUE(picture);
    EXPECT_EQ(playback.DecodeCount(), size_t(frames));
    EXPECT_LE(Distance(Pixel(*picture, Width / 2, Height / 2), {0, 0, 0, 255}), 12);  // frames past the sixth are black
    playback.PictureAt(last, library);
    EXPECT_EQ(playback.DecodeCount(), size_t(frames));
}

// Packets cut short, bit-flipped or made of noise: the decoders never
// crash, and a frame that gives no picture leaves the last good one.
TEST_P(VideoCodecs, DamagedPacketsKeepTheLastGoodPicture)
{
    const TEncoder& encoder = GetParam();
    const std::vector<Bytes> packets = EncodeFrames(encoder);
    ASSERT_GE(packets.size(), size_t(2 + FirstPicture(encoder.codec)));
    std::mt19937 random(1234);
    std::vector<Bytes> damaged(packets.begin(), packets.begin() + FirstPicture(encoder.codec) + 1);
    // A packet no decoder reads as a picture: its header is all ones.
    damaged.push_back(Bytes(64, 0xFF));
    for (int round = 0; round < 40; ++round) {
        Bytes packet = packets[size_t(round) % packets.size()];
        switch (round % 3) {
        case 0: packet.resize(packet.size() * size_t(round % 7) / 8); break;
        case 1:
            for (int flip = 0; flip < 8 && !packet.empty(); ++flip)
                packet[random() % packet.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        default:
            packet.resize(random() % 3000);
            for (uint8_t& value : packet) value = static_cast<uint8_t>(random());
        }
        if (packet.empty()) packet.push_back(0);
        damaged.push_back(std::move(packet));
    }
    const auto movie = Parse(VideoMovie(encoder.codec, damaged));
    ASSERT_TRUE(movie);
    const VideoStream* stream = StreamOf(*movie);
    ASSERT_TRUE(stream);
    TVideoCodecLibrary library;
    TVideoPlayback playback(*stream);
    const uint16_t good = static_cast<uint16_t>(FirstPicture(encoder.codec));
    const Image* picture = playback.PictureAt(good, library);
    ASSERT_TRUE(picture);
    EXPECT_LE(Distance(Pixel(*picture, Width / 2, Height / 2), FrameColours[0]), 12);
    picture = playback.PictureAt(static_cast<uint16_t>(good + 1), library);
    ASSERT_TRUE(picture) << encoder.name << ": the damaged packet took the picture away";
    EXPECT_LE(Distance(Pixel(*picture, Width / 2, Height / 2), FrameColours[0]), 12) << encoder.name;
    // Forward through the noise, then back and forth.
    for (size_t number = 0; number < damaged.size(); ++number) playback.PictureAt(static_cast<uint16_t>(number), library);
    for (size_t number = damaged.size(); number-- > 0;) playback.PictureAt(static_cast<uint16_t>(number), library);
    EXPECT_GT(playback.DecodeCount(), damaged.size());
}

INSTANTIATE_TEST_SUITE_P(Video, VideoCodecs, testing::ValuesIn(Encoders),
                         [](const testing::TestParamInfo<TEncoder>& param) { return std::string(param.param.name); });

// Noise in the codecs no encoder here makes (VP6, VP6 with alpha) and in
// codec numbers that are none: nothing crashes, nothing shows.
TEST(Video, NoiseInEveryCodecNeverCrashes)
{
    std::mt19937 random(99);
    for (const uint8_t codec : {uint8_t(2), uint8_t(3), uint8_t(4), uint8_t(5), uint8_t(6), uint8_t(7), uint8_t(0),
                                uint8_t(9), uint8_t(255)}) {
        std::vector<Bytes> packets;
        for (int round = 0; round < 24; ++round) {
            Bytes packet(1 + random() % 1500);
            for (uint8_t& value : packet) value = static_cast<uint8_t>(random());
            // Some with a key frame's first byte, so that the decoders read on.
            if (round % 2 == 0) packet[codec == 5 ? 3 % packet.size() : 0] &= 0x7F;
            packets.push_back(std::move(packet));
        }
        const auto movie = Parse(VideoMovie(codec, packets));
        ASSERT_TRUE(movie);
        const VideoStream* stream = StreamOf(*movie);
        ASSERT_TRUE(stream);
        TVideoCodecLibrary library;
        TVideoPlayback playback(*stream);
        for (uint16_t number = 0; number < packets.size(); ++number) playback.PictureAt(number, library);
        for (uint16_t number = uint16_t(packets.size()); number-- > 0;) playback.PictureAt(number, library);
        if (codec < 2 || codec > 7) {
            EXPECT_EQ(playback.DecodeCount(), 0u) << int(codec);
        }
    }
}

// Without the library the video shows nothing; with nothing to decode the
// library is never loaded.
TEST(Video, TheLibraryLoadsOnlyForAFrameToDecode)
{
    const TEncoder& encoder = Encoders[0];
    const auto movie = Parse(VideoMovie(encoder.codec, EncodeFrames(encoder)));
    ASSERT_TRUE(movie);
    const VideoStream* stream = StreamOf(*movie);
    ASSERT_TRUE(stream);

    TVideoCodecLibrary missing(TAvCodecLibraries{"libavcodec-not-here.so.59", "libavutil-not-here.so.57"});
    TVideoPlayback withoutLibrary(*stream);
    EXPECT_EQ(withoutLibrary.PictureAt(0, missing), nullptr);
    EXPECT_EQ(withoutLibrary.PictureAt(1, missing), nullptr);
    EXPECT_TRUE(missing.Tried());
    EXPECT_FALSE(missing.Loaded());
    EXPECT_FALSE(missing.Error().empty());

    VideoStream empty;
    empty.codec = encoder.codec;
    TVideoCodecLibrary untouched;
    TVideoPlayback nothingToShow(empty);
    EXPECT_EQ(nothingToShow.PictureAt(3, untouched), nullptr);
    EXPECT_EQ(nothingToShow.Width(), 0);
    EXPECT_FALSE(untouched.Tried());
}

// A stream's frames are kept by number, the first tag of a number winning,
// and a movie's frames stop at its video budget.
TEST(Video, FramesAreKeptByNumberWithinTheBudget)
{
    writer::SwfWriter movie(8, Rect{0, 160 * Px, 0, 96 * Px}, 10);
    movie.Tag(60, DefineVideoStream(1, 4, 0x01 | (1 << 1), 2));
    movie.Tag(61, VideoFrameTag(1, 2, Bytes(100, 2)));
    movie.Tag(61, VideoFrameTag(1, 0, Bytes(100, 0)));
    movie.Tag(61, VideoFrameTag(1, 2, Bytes(100, 9)));   // again: dropped
    movie.Tag(61, VideoFrameTag(7, 1, Bytes(100, 1)));   // no such stream
    movie.Tag(61, VideoFrameTag(1, 3, Bytes(300, 3)));   // past the budget below
    movie.ShowFrame();
    ParseOptions options;
    options.limits.maxVideoBytes = 250;
    ParseResult parsed = ParseMovie(movie.Finish(), options);
    ASSERT_TRUE(parsed.movie);
    const VideoStream* stream = StreamOf(*parsed.movie);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->smoothing);
    EXPECT_EQ(stream->deblocking, 1);
    ASSERT_EQ(stream->frames->payloads.size(), 2u);
    EXPECT_EQ(stream->frames->payloads.at(0), Bytes(100, 0));
    EXPECT_EQ(stream->frames->payloads.at(2), Bytes(100, 2));
}

// Limited-range BT.601: the studio swing's ends and the primaries' codes.
TEST(Video, Bt601LimitedRangeColours)
{
    struct Case {
        int y, u, v;
        uint32_t rgb;
    } cases[] = {
        {16, 128, 128, 0xFF000000}, {235, 128, 128, 0xFFFFFFFF}, {0, 128, 128, 0xFF000000}, {255, 128, 128, 0xFFFFFFFF},
        {126, 128, 128, 0xFF808080}, {81, 90, 240, 0xFFFF0000}, {145, 54, 34, 0xFF00FF01}, {41, 240, 110, 0xFF0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bt601ToRgb(c.y, c.u, c.v), c.rgb) << c.y << "," << c.u << "," << c.v << ": " << std::hex
                                                    << Bt601ToRgb(c.y, c.u, c.v);
}

// Each chroma sample covers the two by two pixels it was taken from; an
// alpha plane premultiplies.
TEST(Video, ChromaCoversItsBlockAndAlphaPremultiplies)
{
    const uint8_t luma[] = {81, 81, 41, 41, 81, 81, 41, 41};  // 4 x 2
    const uint8_t cb[] = {90, 240}, cr[] = {240, 110};      // 2 x 1
    const uint8_t alpha[] = {255, 255, 255, 0, 128, 255, 255, 255};
    TYuvPlanes planes;
    planes.width = 4;
    planes.height = 2;
    planes.y = {luma, 4};
    planes.u = {cb, 2};
    planes.v = {cr, 2};
    Image opaque;
    ConvertYuvPicture(planes, opaque);
    ASSERT_EQ(opaque.pixels.size(), 8u);
    const uint32_t red = Bt601ToRgb(81, 90, 240), blue = Bt601ToRgb(41, 240, 110);
    EXPECT_EQ(opaque.pixels, (std::vector<uint32_t>{red, red, blue, blue, red, red, blue, blue}));
    planes.alpha = {alpha, 4};
    Image translucent;
    ConvertYuvPicture(planes, translucent);
    EXPECT_EQ(translucent.pixels[0], red);
    EXPECT_EQ(translucent.pixels[3], 0u);
    EXPECT_EQ(translucent.pixels[4], 0x80800000u);  // 254 * 128 / 255, rounded
}

// A video object off the stage decodes nothing; moved onto it, it decodes
// and shows its frame.
TEST(Video, NothingDecodesOffTheStage)
{
    const TEncoder& encoder = Encoders[0];
    const std::vector<Bytes> packets = EncodeFrames(encoder);
    ASSERT_EQ(packets.size(), size_t(FrameCount));
    const auto moveTo = [](double x) {
        return ActionAssembler().Push({"vid", writer::Int{0}, x}).Do(Op::SetProperty).Bytes();  // _x
    };
    std::vector<Bytes> scripts(FrameCount);
    scripts[0] = moveTo(400);
    scripts[2] = moveTo(0);
    const auto movie = Parse(VideoMovie(encoder.codec, packets, scripts));
    ASSERT_TRUE(movie);
    Player player(movie);
    Renderer renderer(movie);
    const auto decodes = [&player]() {
        const auto child = player.Root().children.find(1);
        return child != player.Root().children.end() && child->second->video ? child->second->video->DecodeCount()
                                                                             : size_t(999);
    };
    RenderStage(player, renderer);
    EXPECT_EQ(decodes(), 0u);
    player.Advance();
    RenderStage(player, renderer);
    EXPECT_EQ(decodes(), 0u);
    player.Advance();
    const QImage image = RenderStage(player, renderer);
    EXPECT_LE(test::ColourDistance(image, Width, Height, FrameColours[2]), 12) << std::hex << image.pixel(Width, Height);
    // From the key frame at 0 to frame 2.
    EXPECT_EQ(decodes(), 3u);
}

// A shape the timeline replaces by a video stream at its depth shows the
// stream's frames; replaced back, nothing of the video is left.
TEST(Video, ATimelineReplacingAShapeByAVideoShowsTheVideo)
{
    const std::vector<Bytes> packets = EncodeFrames(Encoders[0]);
    ASSERT_EQ(packets.size(), size_t(FrameCount));
    writer::SwfWriter movie(8, Rect{0, 160 * Px, 0, 96 * Px}, 10);
    writer::ShapeBuilder square;
    FillStyle fill;
    fill.color = {255, 0, 255, 255};
    square.Rectangle(Rect{0, 64 * Px, 0, 48 * Px}, square.AddFill(fill));
    movie.DefineShape(2, 1, square, Rect{0, 64 * Px, 0, 48 * Px});
    movie.Tag(60, DefineVideoStream(1, FrameCount, 0, 2));
    for (uint16_t number = 0; number < FrameCount; ++number) movie.Tag(61, VideoFrameTag(1, number, packets[number]), true);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 2;
    place.matrix = Matrix{};
    movie.PlaceObject2(place).ShowFrame();
    for (const auto& [id, ratio] : {std::pair<uint16_t, uint16_t>{1, 1}, {1, 2}, {2, 3}}) {
        PlaceObject replace;
        replace.depth = 1;
        replace.move = true;
        replace.characterId = id;
        replace.ratio = ratio;
        movie.PlaceObject2(replace).ShowFrame();
    }
    const auto parsed = Parse(movie.Finish());
    ASSERT_TRUE(parsed);
    Player player(parsed);
    Renderer renderer(parsed);
    const Rgba expected[] = {{255, 0, 255, 255}, FrameColours[1], FrameColours[2], {255, 0, 255, 255}};
    for (int frame = 0; frame < 4; ++frame) {
        if (frame > 0) player.Advance();
        const QImage image = RenderStage(player, renderer);
        EXPECT_LE(test::ColourDistance(image, 32, 24, expected[frame]), 12)
            << "frame " << frame << ": " << std::hex << image.pixel(32, 24);
    }
    const auto child = player.Root().children.find(1);
    ASSERT_NE(child, player.Root().children.end());
    EXPECT_EQ(child->second->video, nullptr);
}

bool CodecLibraryMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libavcodec.so") != std::string::npos;
}

// Start-up pays nothing for video: in a process of its own, drawing a movie
// without video, then one whose video is off the stage, leaves the codec
// library unloaded; the first video frame drawn loads it.
TEST(VideoDeathTest, TheCodecLibraryLoadsWhenAVideoFrameIsFirstDrawn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with nothing loaded by earlier tests
    const auto steps = []() {
        if (CodecLibraryMapped()) return 1;
        writer::SwfWriter plain(8, Rect{0, 160 * Px, 0, 96 * Px}, 10);
        writer::ShapeBuilder square;
        FillStyle fill;
        fill.color = {0, 0, 255, 255};
        square.Rectangle(Rect{0, 40 * Px, 0, 40 * Px}, square.AddFill(fill));
        plain.DefineShape(2, 1, square, Rect{0, 40 * Px, 0, 40 * Px}).PlaceObject(2, 1, Matrix{}).ShowFrame();
        const auto shapes = Parse(plain.Finish());
        {
            Player player(shapes);
            Renderer renderer(shapes);
            RenderStage(player, renderer);
        }
        if (CodecLibraryMapped()) return 2;
        const auto moveTo = [](double x) {
            return ActionAssembler().Push({"vid", writer::Int{0}, x}).Do(Op::SetProperty).Bytes();  // _x
        };
        const auto video = Parse(VideoMovie(2, EncodeFrames(Encoders[0]), {moveTo(400), moveTo(0)}));
        Player player(video);
        Renderer renderer(video);
        RenderStage(player, renderer);  // the video is off the stage
        if (CodecLibraryMapped()) return 3;
        player.Advance();  // back on it
        RenderStage(player, renderer);
        if (!CodecLibraryMapped()) return 4;
        return 0;
    };
    EXPECT_EXIT(std::_Exit(steps()), testing::ExitedWithCode(0), "");
}

// Video's script side: width and height, smoothing and deblocking read and
// set; clear() hides the picture until the next frame; a stream attached
// leaves the object showing nothing.
TEST(Video, ScriptsReadAndChangeTheVideoObject)
{
    const TEncoder& encoder = Encoders[0];
    const std::vector<Bytes> packets = EncodeFrames(encoder);
    ASSERT_EQ(packets.size(), size_t(FrameCount));
    const auto trace = [](const char* member) {
        return ActionAssembler().Push({"vid"}).Do(Op::GetVariable).Push({member}).Do(Op::GetMember).Do(Op::Trace);
    };
    const auto set = [](const char* member, writer::PushItem value) {
        return ActionAssembler().Push({"vid"}).Do(Op::GetVariable).Push({member, value}).Do(Op::SetMember);
    };
    const auto call = [](const char* method) {
        return ActionAssembler().Push({writer::Int{0}, "vid"}).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod).Do(Op::Pop);
    };
    const auto join = [](std::vector<ActionAssembler> parts) {
        Bytes code;
        for (const ActionAssembler& part : parts) {
            const Bytes body = part.Body();
            code.insert(code.end(), body.begin(), body.end());
        }
        code.push_back(0);
        return code;
    };
    std::vector<Bytes> scripts(FrameCount);
    scripts[0] = join({trace("width"), trace("height"), trace("smoothing"), trace("deblocking")});
    scripts[1] = join({call("clear")});
    scripts[2] = join({set("smoothing", true), set("deblocking", 1.0), set("width", 5.0), trace("smoothing"),
                       trace("deblocking"), trace("width")});
    scripts[3] = join({call("attachVideo")});
    const auto movie = Parse(VideoMovie(encoder.codec, packets, scripts));
    ASSERT_TRUE(movie);
    std::vector<std::string> lines;
    Player player(movie, [&lines](const std::string& line) { lines.push_back(line); });
    Renderer renderer(movie);
    const Rgba white{255, 255, 255, 255};
    // Frame 1 is cleared, frame 2 shows again; from frame 3 on a stream is attached.
    const Rgba expected[FrameCount] = {FrameColours[0], white, FrameColours[2], white, white, white};
    for (int frame = 0; frame < FrameCount; ++frame) {
        if (frame > 0) player.Advance();
        const QImage image = RenderStage(player, renderer);
        EXPECT_LE(test::ColourDistance(image, Width, Height, expected[frame]), 12)
            << "frame " << frame << ": " << std::hex << image.pixel(Width, Height);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"64", "48", "false", "0", "true", "1", "64"}));
}

}  // namespace
}  // namespace show::swf
