// Test media made at test time with ffmpeg: video clips in the containers a
// show may carry, RealMedia clips and RealAudio files, songs, and a corrupt
// file. Each maker writes one file and returns whether ffmpeg made it; when it
// did not, the command and ffmpeg's own message go to stderr.
//
// Pictures are one solid colour throughout, so a screenshot's pixels tell which
// clip is on screen; lossy YUV coding shifts a colour by a few levels, so probes
// compare with a tolerance.
#pragma once

#include <cstdint>
#include <string>

namespace show::test {

struct TRgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

enum class TAudioTrack { None, Silent, Sine };

struct TClipShape {
    int Width = 320;
    int Height = 240;
    double Seconds = 1.0;          // fractions allowed
    double FramesPerSecond = 25;   // fractions allowed (29.97)
    TRgb Color{255, 0, 0};
    TAudioTrack Audio = TAudioTrack::None;  // a sine is 440 Hz
};

// The video codec of a clip. Default is the container's own; any other must be
// one the container carries (the list below), or the maker says false.
enum class TVideoCodec { Default, Mpeg1, Mpeg2, Mpeg4, MotionJpeg, Cinepak, Wmv1, Wmv2, H264, Flv1, Vp8, Rv10, Rv20 };

// A video clip; the container follows the file's extension, and so do the
// codecs unless a video codec is asked for (the container's own comes first):
//   .mp4, .mov  H.264 + AAC                 .mkv  H.264 + Vorbis
//   .avi        MPEG-4 Part 2, Motion JPEG or Cinepak + MP3
//   .mpg        MPEG-2 in an MPEG-2 program stream, or MPEG-1 in an MPEG-1
//               system stream, + MP2 (standard frame rates only: 24, 25,
//               29.97, 30, 50, 60...)
//   .webm       VP8 + Vorbis                .wmv  WMV 2 (WMV8) + WMA 2
//   .asf        WMV 1 (WMV7) + WMA 1        .flv  FLV1 (Sorenson H.263) + MP3 at 44.1 kHz
//   .rm         RealVideo 1.0 or 2.0 + AC-3 (MakeRealClip below)
// H.264 wants even sizes, Cinepak multiples of 4. Any other extension: false.
bool MakeVideoClip(const std::string& file, const TClipShape& shape, TVideoCodec codec = TVideoCodec::Default);

enum class TRealVideoCodec { Rv10, Rv20 };

// A RealMedia clip (.rm): RealVideo 1.0 (sizes multiples of 16) or 2.0 (sizes
// multiples of 4); an audio track, when asked for, is AC-3.
bool MakeRealClip(const std::string& file, const TClipShape& shape, TRealVideoCodec codec);

enum class TRealAudioCodec { Real144, Ac3 };

// An audio-only RealMedia file (.ra) of a 440 Hz sine. RealAudio 1.0 (14.4K)
// is 8 kHz mono and this ffmpeg writes it without timing: every packet has time
// stamp 0 and the file tells no duration, though all its samples decode. AC-3
// is written with proper time stamps.
bool MakeRealAudio(const std::string& file, double seconds, TRealAudioCodec codec);

// A song of one sine tone; .mp3 (MP3), .wav (16-bit PCM), .ogg (Vorbis) or
// .wma (WMA 2) by the extension.
bool MakeSong(const std::string& file, double frequency, double seconds);

// A few kilobytes of text that no demuxer takes for media, under whatever name
// is given (say clip.mp4).
bool MakeCorruptMedia(const std::string& file);

}  // namespace show::test
