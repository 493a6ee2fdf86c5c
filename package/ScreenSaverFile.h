// The show package object: every setting of a show, its two playlists, the
// stream that carries them (found in a container through its trailer, or a
// stand-alone package file), and access to the media embedded in the container.
//
// The package stream is untrusted input. Load reads it through a bounds-checked
// reader; a package cut short keeps every field and item that was read
// completely and stops at the first one that was not (IsCutShort then says so).
// A stored string longer than 255 bytes is cut to 255 (the rest is consumed);
// a TransitionCount above 256 keeps the first 256 styles (the rest is consumed)
// and becomes 256. No count or length allocates more than the bytes left can fill.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "package/CaptionFont.h"
#include "package/ItemList.h"
#include "package/PackageFileStream.h"

namespace show {

class TByteSource;
class TComplementedReader;

inline constexpr std::uint32_t PackageSignature = 0xFFEEFFEE;
inline constexpr std::uint32_t TrailerSignature = 0xFFEEFFEE;
inline constexpr std::uint32_t PackageVersion = 0x10001;  // and the first version with Extension and Reserved18
inline constexpr std::size_t TrailerSize = 8;
inline constexpr std::size_t MaxTransitionStyles = 256;
// The largest offset and length the format's signed 32-bit fields can hold.
inline constexpr std::uint64_t MaxContainerOffset = 0x7FFFFFFF;

using TTransitionStyles = std::array<std::int32_t, MaxTransitionStyles>;

// A memory copy of embedded data; Position is where the next read or write goes.
struct TMemoryStream {
    std::string Data;
    std::size_t Position = 0;
};

class TScreenSaverFile {
public:
    using TChangeEvent = std::function<void(TScreenSaverFile&)>;

    // Create: no stream, not open, empty lists, every setting at its reset value.
    TScreenSaverFile();
    virtual ~TScreenSaverFile();
    TScreenSaverFile(const TScreenSaverFile&) = delete;
    TScreenSaverFile& operator=(const TScreenSaverFile&) = delete;

    // Reads the package stream from Stream's position. True when the signature matched.
    bool Load();
    // Writes the package stream at Stream's position (Signature and Version are
    // set to the current ones first); stream errors are thrown.
    void Save();
    // Every setting back to its reset value, both lists emptied.
    void Reset();
    // Opens a stand-alone package file (the stream from offset 0) and loads it.
    bool OpenFile(const std::string& path, bool writable);

    // Opens a file that carries a package before its eight-byte trailer and loads it.
    bool OpenContainer(const std::string& path);
    // Releases the stream (FileName empty, IsOpen false when there was one) and resets.
    void Close();
    // Replaces the open file with the package stream alone. False when no stream
    // is open. The new content goes to a temporary file in the same folder that is
    // renamed over the old one (keeping its mode), so a failure leaves the old file
    // whole; a stream open for reading only is refused. Errors are thrown
    // (std::system_error) and leave the file unchanged.
    bool Rewrite();

    void Changed();
    // Copies the first TransitionCount styles into `styles`; returns TransitionCount.
    int GetTransitions(TTransitionStyles& styles) const;

    // The stream codec on its own, for Load and for callers that hold bytes.
    bool LoadFrom(TByteSource& source);
    std::string SaveToBytes();
    // True when the last Load ran out of bytes before the end of the package.
    bool IsCutShort() const { return CutShort; }

    // Copies `length` bytes at `offset` of `container` into a new file `target`
    // (an existing one is replaced) through a bounded buffer. Returns `target`, or
    // an empty string when the range is invalid or the copy failed (the partial
    // file then stays). An empty range gives an empty file. Throws
    // std::system_error when the container cannot be opened or the target created,
    // std::runtime_error when the container is not a regular file.
    static std::string ExtractToFile(const std::string& container, const std::string& target,
                                     std::int32_t offset, std::int32_t length);
    // Replaces `memory` with `length` bytes at `offset` of `container`, Position
    // at the end. False when the range is invalid or the read failed. Throws
    // std::system_error when the container cannot be opened, std::runtime_error
    // when it is not a regular file.
    static bool LoadToMemory(const std::string& container, TMemoryStream& memory,
                             std::int32_t offset, std::int32_t length);

    void SetDisableMouse(std::uint8_t value);
    void SetDisableKeyPress(std::uint8_t value);
    void SetCaptionLocation(std::uint8_t value);
    void SetCaptionFont(const TCaptionFont& font);  // always fires OnChange
    void SetMediaPlayOrder(std::uint8_t value);
    void SetImageInterval(std::int32_t value);
    void SetImageEnlargeFit(std::uint8_t value);
    void SetImageTile(std::uint8_t value);
    void SetImageRandomPosition(std::uint8_t value);
    void SetMovieDisplaySize(std::uint8_t value);
    void SetMovieRandomPosition(std::uint8_t value);
    void SetMovieMute(std::uint8_t value);
    void SetFlashDisplaySize(std::uint8_t value);
    void SetFlashRandomPosition(std::uint8_t value);
    void SetAutoFlip(std::uint8_t value);
    void SetFlashAllowMouse(std::uint8_t value);
    void SetMusicPlayOrder(std::uint8_t value);
    void SetMusicInterval(std::int32_t value);
    void SetMusicRandomOne(std::uint8_t value);
    void SetMusicMute(std::uint8_t value);

    bool IsOpen = false;
    std::string FileName;
    std::unique_ptr<TPackageFileStream> Stream;

    // The settings, in stream order. Strings are bytes as stored.
    std::uint32_t Signature = PackageSignature;
    std::uint32_t Version = PackageVersion;
    std::string Title;
    std::string AuthorName;
    std::string CopyrightText;
    std::string WebSite;
    std::string EMail;
    std::uint8_t DisableMouse = 0;
    std::uint8_t DisableKeyPress = 0;
    std::uint8_t CaptionLocation = 0;
    TCaptionFont CaptionFont;
    std::uint8_t MediaPlayOrder = 0;
    std::int32_t ImageInterval = 0;
    std::uint8_t ImageEnlargeFit = 0;
    std::uint8_t ImageTile = 0;
    std::uint8_t ImageRandomPosition = 0;
    std::uint8_t MovieDisplaySize = 0;
    std::uint8_t MovieRandomPosition = 0;
    std::uint8_t MovieMute = 0;
    std::uint8_t FlashDisplaySize = 0;
    std::uint8_t FlashRandomPosition = 0;
    std::uint8_t AutoFlip = 0;
    std::uint8_t FlashAllowMouse = 0;
    std::uint8_t MusicPlayOrder = 0;
    std::int32_t MusicInterval = 0;
    std::uint8_t MusicRandomOne = 0;
    std::uint8_t MusicMute = 0;
    std::uint8_t BackgroundStyle = 0;
    std::int32_t BackgroundSolidColor = 0;
    std::uint8_t Reserved1 = 0;
    std::int32_t GradientStartColor = 0;
    std::int32_t GradientEndColor = 0;
    std::uint8_t GradientDirection = 0;
    std::string BackgroundImage;
    std::int32_t BackgroundImagePosition = 0;
    std::int32_t BackgroundImageSize = 0;
    std::uint8_t BackgroundImageMode = 0;
    std::int32_t Reserved2 = 0;
    std::uint8_t TransitionOrder = 0;
    std::int32_t TransitionCount = 0;
    TTransitionStyles TransitionStyles{};
    std::string Note;
    std::string LogoImage;
    std::string Reserved14;
    std::string Reserved3;
    std::string Reserved4;
    std::string Reserved5;
    std::string Reserved6;
    std::uint8_t Reserved7 = 0;
    std::uint8_t ShowOptionTab = 0;
    std::uint8_t ShowLogo = 0;
    std::uint8_t Reserved15 = 0;
    std::uint8_t Reserved8 = 0;
    std::uint8_t Reserved9 = 0;
    std::uint8_t Reserved10 = 0;
    std::uint8_t Reserved11 = 0;
    std::uint8_t Reserved12 = 0;
    std::int32_t Reserved13 = 0;
    std::int32_t LogoImagePosition = 0;
    std::int32_t LogoImageSize = 0;
    std::int32_t Reserved17 = 0;
    std::int32_t Reserved16 = 0;

    TItemList MediaList;
    TItemList MusicList;
    TChangeEvent OnChange;
    std::uint8_t Reserved18 = 0;  // present in the stream from version 0x10001 on

private:
    template <typename T> void SetField(T& field, T value);
    bool ReadItems(TComplementedReader& reader, TItemList& list);

    bool CutShort = false;
};

// The two classes derived from the package object; neither adds behaviour.
class TMulitFile : public TScreenSaverFile {};
class TSingleFile : public TMulitFile {};

}  // namespace show
