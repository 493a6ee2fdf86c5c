// Settings, stream codec, file handling and embedded-media copies of the package object.
#include "package/ScreenSaverFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/ComplementedCodec.h"
#include "package/Overloaded.h"
#include "package/PackageFields.h"
#include "package/Trailer.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/StoreIfChanged.h"

namespace show {

namespace {

// PackageVersion serves both as the version written and as the threshold for the newer fields, so
// raising it would also move the point from which Extension and Reserved18 are expected.
bool IsVersion10001OrMore(std::uint32_t version) { return version >= PackageVersion; }
}  // namespace

// The member initialisers are not the reset values: ImageInterval starts at 0 and becomes 15 only
// through the table.
TScreenSaverFile::TScreenSaverFile() { Reset(); }

TScreenSaverFile::~TScreenSaverFile() { Close(); }

// Covers the table fields, both lists and CutShort. Stream, FileName, IsOpen and OnChange stay as
// they are, and no change event is fired.
void TScreenSaverFile::Reset()
{
    for (const TPackageField& field : PackageFields()) {
        // The type of the member pointer selects the lambda. A new type in TFieldMember needs a
        // lambda here, in LoadFrom and in SaveToBytes, or the visit does not compile.
        std::visit(TOverloaded{
                       [&](std::uint32_t TScreenSaverFile::*m) { this->*m = static_cast<std::uint32_t>(field.ResetValue); },
                       [&](std::int32_t TScreenSaverFile::*m) { this->*m = static_cast<std::int32_t>(field.ResetValue); },
                       [&](std::uint8_t TScreenSaverFile::*m) { this->*m = static_cast<std::uint8_t>(field.ResetValue); },
                       [&](std::string TScreenSaverFile::*m) { (this->*m).clear(); },
                       [&](TCaptionFont TScreenSaverFile::*m) { this->*m = DefaultCaptionFont(); },
                       [&](TTransitionStyles TScreenSaverFile::*m) { (this->*m).fill(0); },
                   },
                   field.Member);
    }
    MediaList.Clear();
    MusicList.Clear();
    CutShort = false;
}

bool TScreenSaverFile::Load()
{
    if (!Stream) return false;
    TFileSource source(Stream->Fd(), Stream->Position, Stream->Size());
    const bool signatureMatched = LoadFrom(source);
    // Stored even when the signature did not match, so Position shows how far the source was
    // consumed.
    Stream->Position = source.Offset();
    return signatureMatched;
}

// Decodes straight into the members, without a reset first: fields that are not reached keep their
// values and items are added to what the lists hold. The result tells only whether the signature
// matched; a package that ends early still returns true, with CutShort set.
bool TScreenSaverFile::LoadFrom(TByteSource& source)
{
    TComplementedReader reader(source);
    CutShort = false;

    std::uint32_t signature = 0;
    if (!reader.ReadInt(signature)) {
        CutShort = true;
        return false;
    }
    // Kept even on a mismatch, so the caller can see what was found; no other setting has been
    // touched by then.
    Signature = signature;
    if (signature != PackageSignature) return false;

    const auto readField = [&](const TPackageField& field) -> bool {
        return std::visit(
            TOverloaded{
                [&](std::uint32_t TScreenSaverFile::*m) { return reader.ReadInt(this->*m); },
                [&](std::int32_t TScreenSaverFile::*m) { return reader.ReadInt(this->*m); },
                [&](std::uint8_t TScreenSaverFile::*m) {
                    // A byte setting takes a full 32-bit integer in the stream, so it is read wide
                    // and then narrowed: 0x101 becomes 0x01.
                    std::uint32_t value = 0;
                    if (!reader.ReadInt(value)) return false;
                    this->*m = static_cast<std::uint8_t>(value & 0xFF);
                    return true;
                },
                [&](std::string TScreenSaverFile::*m) { return reader.ReadString(this->*m); },
                [&](TCaptionFont TScreenSaverFile::*m) {
                    // The parts are read as name, color, charset, size, style, the order in which
                    // SaveToBytes writes them.
                    TCaptionFont& font = this->*m;
                    std::uint32_t charset = 0, style = 0;
                    if (!reader.ReadString(font.Name) || !reader.ReadInt(font.Color)) return false;
                    if (!reader.ReadInt(charset)) return false;
                    font.Charset = static_cast<std::uint8_t>(charset & 0xFF);
                    if (!reader.ReadInt(font.Size) || !reader.ReadInt(style)) return false;
                    // Styles are added to the font's current ones, as setting them one by one does.
                    font.Style = static_cast<std::uint8_t>(font.Style | (style & FontStyleMask));
                    return true;
                },
                [&](TTransitionStyles TScreenSaverFile::*m) {
                    // A zero or negative count has no entries behind it, so nothing is consumed.
                    // The test also keeps a negative count from turning into a huge unsigned one.
                    if (TransitionCount <= 0) return true;
                    const auto stored = static_cast<std::uint64_t>(TransitionCount);
                    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(stored, MaxTransitionStyles));
                    for (std::size_t i = 0; i < kept; ++i) {
                        if (!reader.ReadInt((this->*m)[i])) {
                            // Counts only the entries read in full: if the third one fails, i is 2
                            // and TransitionCount becomes 2.
                            TransitionCount = static_cast<std::int32_t>(i);
                            return false;
                        }
                    }
                    TransitionCount = static_cast<std::int32_t>(kept);
                    // Passes over the entries that were not kept, so that the next field starts in
                    // the right place. With 300 stored, 256 are kept and 44 * 4 = 176 bytes are
                    // skipped.
                    return reader.Skip((stored - kept) * 4);
                },
            },
            field.Member);
    };

    // Row 0 is the signature, which was consumed above.
    for (const TPackageField& field : PackageFields().subspan(1)) {
        // Tested inside the loop because Version is itself filled by the first round. In an older
        // package Reserved18 is absent, and reading it would swallow the media item count.
        if (field.FromVersion10001 && !IsVersion10001OrMore(Version)) continue;
        if (!readField(field)) {
            CutShort = true;
            return true;
        }
    }
    // The lists follow each other without a marker, so when the first is cut short the second is
    // not tried.
    if (!ReadItems(reader, MediaList) || !ReadItems(reader, MusicList)) CutShort = true;
    return true;
}

// Appends the stored items to the list; false means the bytes ran out. A zero or negative count
// adds nothing and succeeds.
bool TScreenSaverFile::ReadItems(TComplementedReader& reader, TItemList& list)
{
    std::int32_t count = 0;
    if (!reader.ReadInt(count)) return false;
    // Each item takes at least 32 bytes, so a huge count ends with the bytes.
    for (std::int64_t i = 0; i < count; ++i) {
        // Filled locally and added only when complete, so an item cut off halfway never enters the
        // list.
        TItemRecord item;
        std::uint32_t kind = 0;
        if (!reader.ReadInt(kind) || !reader.ReadString(item.Caption) || !reader.ReadString(item.FileName))
            return false;
        item.Kind = static_cast<std::uint8_t>(kind & 0xFF);
        // Older packages store no extension, so it is worked out from the file name; the next save
        // then writes it as an ordinary field.
        if (IsVersion10001OrMore(Version)) {
            if (!reader.ReadString(item.Extension)) return false;
        } else {
            item.Extension = DeriveExtension(item.FileName);
        }
        if (!reader.ReadInt(item.Position) || !reader.ReadInt(item.Size) || !reader.ReadInt(item.Width) ||
            !reader.ReadInt(item.Height) || !reader.ReadInt(item.Reserved))
            return false;
        // Leaves out items that refer to a file by full path when that file is not there. The test
        // comes after the item's last field, so the next item still starts in the right place.
        // Items left out here are also missing from a later save.
        if (item.Position == LocationFullPath && !FileFound(NativePath(item.FileName))) continue;
        list.Add() = std::move(item);
    }
    return true;
}

// Builds the whole stream in memory. It changes the object too: the signature and version become
// the current ones, so a package loaded from an older version is written in the new layout with
// every table field and all extensions.
std::string TScreenSaverFile::SaveToBytes()
{
    Signature = PackageSignature;
    Version = PackageVersion;
    // Must happen before the table walk, because the count is written ahead of the styles and has
    // to agree with the number of entries that follow. It also keeps the index below within the
    // array.
    TransitionCount = std::min<std::int32_t>(TransitionCount, MaxTransitionStyles);

    TComplementedWriter writer;
    for (const TPackageField& field : PackageFields()) {
        std::visit(TOverloaded{
                       [&](std::uint32_t TScreenSaverFile::*m) { writer.WriteInt(this->*m); },
                       [&](std::int32_t TScreenSaverFile::*m) { writer.WriteInt(this->*m); },
                       [&](std::uint8_t TScreenSaverFile::*m) { writer.WriteInt(std::uint32_t{this->*m}); },
                       [&](std::string TScreenSaverFile::*m) { writer.WriteString(this->*m); },
                       [&](TCaptionFont TScreenSaverFile::*m) {
                           const TCaptionFont& font = this->*m;
                           writer.WriteString(font.Name);
                           writer.WriteInt(font.Color);
                           writer.WriteInt(std::uint32_t{font.Charset});
                           writer.WriteInt(font.Size);
                           writer.WriteInt(std::uint32_t(font.Style & FontStyleMask));
                       },
                       [&](TTransitionStyles TScreenSaverFile::*m) {
                           // A negative count writes no entries, which matches how LoadFrom reads
                           // one.
                           for (std::int32_t i = 0; i < TransitionCount; ++i)
                               writer.WriteInt((this->*m)[static_cast<std::size_t>(i)]);
                       },
                   },
                   field.Member);
    }
    // Media first, then music, each as a count followed by its items, in the order LoadFrom
    // expects.
    for (const TItemList* list : {&MediaList, &MusicList}) {
        writer.WriteInt(list->Count());
        for (int i = 0; i < list->Count(); ++i) {
            TItemRecord item;
            list->Get(i, item);
            writer.WriteInt(std::uint32_t{item.Kind});
            writer.WriteString(item.Caption);
            writer.WriteString(item.FileName);
            writer.WriteString(item.Extension);
            writer.WriteInt(item.Position);
            writer.WriteInt(item.Size);
            writer.WriteInt(item.Width);
            writer.WriteInt(item.Height);
            writer.WriteInt(item.Reserved);
        }
    }
    return writer.TakeBytes();
}

// Writes at the stream's Position, which Load leaves behind the last byte it consumed, so set
// Position first to write elsewhere. The file is not shortened: older bytes beyond the new stream
// remain.
void TScreenSaverFile::Save()
{
    if (!Stream) throw std::system_error(EBADF, std::generic_category(), "no package file is open");
    Stream->Write(SaveToBytes());
}

// True means that the trailer was found and the stream was read without an exception. Whether the
// signature matched or the package was cut short is told by Signature and IsCutShort.
bool TScreenSaverFile::OpenContainer(const std::string& path)
{
    FileName = path;
    if (!FileFound(FileName)) return false;
    try {
        // Opened for reading only, which makes Rewrite throw instead of replacing the whole
        // container with the bare package.
        Stream = std::make_unique<TPackageFileStream>(FileName, TPackageFileStream::TAccess::ReadOnly);
        const std::optional<std::uint32_t> streamOffset = ReadTrailer(Stream->Fd());
        if (!streamOffset) return false;
        // Load starts at Position, so the offset from the trailer has to be in place before the
        // call.
        Stream->Position = *streamOffset;
        Load();
        IsOpen = true;
        return true;
    } catch (const std::exception&) {
        Stream.reset();
        return false;
    }
}

// Works like OpenContainer but without a trailer. Only a file opened here with writable set can
// later be saved or rewritten.
bool TScreenSaverFile::OpenFile(const std::string& path, bool writable)
{
    FileName = path;
    if (!FileFound(FileName)) return false;
    try {
        Stream = std::make_unique<TPackageFileStream>(
            FileName, writable ? TPackageFileStream::TAccess::ReadWrite : TPackageFileStream::TAccess::ReadOnly);
        Stream->Position = 0;
        Load();
        IsOpen = true;
        return true;
    } catch (const std::exception&) {
        Stream.reset();
        return false;
    }
}

// Can be called repeatedly and without an open stream; the settings and lists are reset either
// way.
void TScreenSaverFile::Close()
{
    if (Stream) {
        Stream.reset();
        FileName.clear();
        IsOpen = false;
    }
    Reset();
}

bool TScreenSaverFile::Rewrite()
{
    if (!Stream) return false;
    if (!Stream->Writable())
        throw std::system_error(EBADF, std::generic_category(),
                                FileName + " is open for reading only; it was not rewritten");
    // The bytes are complete before the replacement file is started, so a failure while encoding
    // does not touch the disk.
    const std::string bytes = SaveToBytes();
    // A rename onto a symbolic link would replace the link itself, so the replacement is aimed at
    // the resolved path.
    const std::string target = ResolvedPath(FileName);
    TAtomicFile replacement(target);
    replacement.Write(bytes);
    replacement.Commit();
    // The old descriptor still refers to the file that was replaced, so later writes through it
    // would not reach the new one. The access is ReadWrite because read-only streams were refused
    // above.
    Stream = std::make_unique<TPackageFileStream>(target, TPackageFileStream::TAccess::ReadWrite);
    // Leaves the position at the end of the package, as after a Save that started at offset 0.
    Stream->Position = bytes.size();
    return true;
}

void TScreenSaverFile::Changed()
{
    if (OnChange) OnChange(*this);
}

int TScreenSaverFile::GetTransitions(TTransitionStyles& styles) const
{
    // TransitionCount is a public member and may hold any value; unclamped, -1 would turn into a
    // huge copy length. Entries of styles beyond the count are left untouched.
    const auto count = static_cast<std::size_t>(std::clamp<std::int32_t>(TransitionCount, 0, MaxTransitionStyles));
    std::copy_n(TransitionStyles.begin(), count, styles.begin());
    return TransitionCount;
}

// Both parameters share T, so the value must have exactly the field's type. The change event fires
// only when StoreIfChanged reports a change.
template <typename T> void TScreenSaverFile::SetField(T& field, T value)
{
    if (StoreIfChanged(field, value)) Changed();
}

void TScreenSaverFile::SetCaptionFont(const TCaptionFont& font)
{
    CaptionFont = font;
    // Drops unknown style bits here too, so the member holds what a save would write.
    CaptionFont.Style &= FontStyleMask;
    Changed();
}

// These setters differ only in the field they pass to SetField. Code that assigns a public member
// directly fires no event and calls Changed itself when one is needed.
void TScreenSaverFile::SetDisableMouse(std::uint8_t v) { SetField(DisableMouse, v); }
void TScreenSaverFile::SetDisableKeyPress(std::uint8_t v) { SetField(DisableKeyPress, v); }
void TScreenSaverFile::SetCaptionLocation(std::uint8_t v) { SetField(CaptionLocation, v); }
void TScreenSaverFile::SetMediaPlayOrder(std::uint8_t v) { SetField(MediaPlayOrder, v); }
void TScreenSaverFile::SetImageInterval(std::int32_t v) { SetField(ImageInterval, v); }
void TScreenSaverFile::SetImageEnlargeFit(std::uint8_t v) { SetField(ImageEnlargeFit, v); }
void TScreenSaverFile::SetImageTile(std::uint8_t v) { SetField(ImageTile, v); }
void TScreenSaverFile::SetImageRandomPosition(std::uint8_t v) { SetField(ImageRandomPosition, v); }
void TScreenSaverFile::SetMovieDisplaySize(std::uint8_t v) { SetField(MovieDisplaySize, v); }
void TScreenSaverFile::SetMovieRandomPosition(std::uint8_t v) { SetField(MovieRandomPosition, v); }
void TScreenSaverFile::SetMovieMute(std::uint8_t v) { SetField(MovieMute, v); }
void TScreenSaverFile::SetFlashDisplaySize(std::uint8_t v) { SetField(FlashDisplaySize, v); }
void TScreenSaverFile::SetFlashRandomPosition(std::uint8_t v) { SetField(FlashRandomPosition, v); }
void TScreenSaverFile::SetAutoFlip(std::uint8_t v) { SetField(AutoFlip, v); }
void TScreenSaverFile::SetFlashAllowMouse(std::uint8_t v) { SetField(FlashAllowMouse, v); }
void TScreenSaverFile::SetMusicPlayOrder(std::uint8_t v) { SetField(MusicPlayOrder, v); }
void TScreenSaverFile::SetMusicInterval(std::int32_t v) { SetField(MusicInterval, v); }
void TScreenSaverFile::SetMusicRandomOne(std::uint8_t v) { SetField(MusicRandomOne, v); }
void TScreenSaverFile::SetMusicMute(std::uint8_t v) { SetField(MusicMute, v); }

// --- embedded media: a range of the container copied into a file, or into memory ---

namespace {
// Whether [offset, offset + length) lies inside the file.
bool RangeFits(int fd, std::int32_t offset, std::int32_t length)
{
    struct stat info {};
    if (offset < 0 || length < 0 || ::fstat(fd, &info) != 0) return false;
    // Added in 64 bits because two large 32-bit values would overflow. A range may end exactly at
    // the end of the file: offset 100 with length 50 fits a file of 150 bytes.
    return std::int64_t{offset} + std::int64_t{length} <= std::int64_t{info.st_size};
}
}  // namespace

std::string TScreenSaverFile::ExtractToFile(const std::string& container, const std::string& target,
                                            std::int32_t offset, std::int32_t length)
{
    // Opened before the target is touched, so a container that cannot be opened leaves an existing
    // target in place.
    const TFileDescriptor source(OpenRegularFileOrThrow(container, O_RDONLY));
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) ::unlink(target.c_str());  // a link too, dangling or not: replaced, never followed
    const TFileDescriptor copy(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (copy.Fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + target);
    // The target has already been created, so an invalid range returns an empty string and leaves
    // an empty file behind.
    if (!RangeFits(source.Fd, offset, length)) return {};
    if (!CopyRange(source.Fd, static_cast<std::uint64_t>(offset), copy.Fd, static_cast<std::uint64_t>(length)))
        return {};
    return target;
}

bool TScreenSaverFile::LoadToMemory(const std::string& container, TMemoryStream& memory, std::int32_t offset,
                                    std::int32_t length)
{
    const TFileDescriptor source(OpenRegularFileOrThrow(container, O_RDONLY));
    // Cleared after the container is open but before the range is checked: a failed open leaves
    // memory unchanged, an invalid range leaves it empty.
    memory.Data.clear();
    memory.Position = 0;
    if (!RangeFits(source.Fd, offset, length)) return false;
    // The range check above limits this allocation to the size of the file.
    memory.Data.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < memory.Data.size()) {
        const ssize_t got = ::pread(source.Fd, memory.Data.data() + done, memory.Data.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes means the file ended earlier than the range check saw. Position then tells
        // how many bytes are real; Data keeps its full length, with zeros after them.
        if (got <= 0) {
            memory.Position = done;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    memory.Position = done;
    return true;
}

}  // namespace show
