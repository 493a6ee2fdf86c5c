// One media item of a show and the owning, ordered list of them (the visual
// playlist and the music playlist of the package).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace show {

// What a visual item is; any other value is not presented.
enum TMediaKind : std::uint8_t {
    MediaPicture = 1,
    MediaFlash = 2,
    MediaVideo = 3,
    MediaRealMedia = 4,
};

// An item's Position when negative; 0 or more is the offset of embedded data.
enum TLocationCode : std::int32_t {
    LocationFullPath = -1,      // FileName used as it is; dropped at load when missing
    LocationExeRelative = -2,   // ExeFolder + "/" + FileName; kept when missing
    LocationPathKept = -5,      // FileName used as it is; kept when missing
};

struct TItemRecord {
    std::string Caption;    // bytes, as stored
    std::string FileName;   // a path, a name relative to ExeFolder, or the name of an embedded copy
    std::string Extension;  // informational, with its dot
    std::uint8_t Kind = 0;  // TMediaKind for visual items
    std::int32_t Position = 0;
    std::int32_t Size = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Reserved = 0;  // carried, never interpreted

    bool IsEmbedded() const { return Position >= 0; }
    bool operator==(const TItemRecord&) const = default;
};

// The extension of a file name: from the last "." after the last folder
// separator ("\", ":" or "/") to the end, dot included; empty when there is none.
std::string DeriveExtension(const std::string& fileName);

class TItemList {
public:
    using TChangeEvent = std::function<void(TItemList&)>;

    TItemList() = default;
    TItemList(const TItemList&) = delete;
    TItemList& operator=(const TItemList&) = delete;

    // Appends a record with empty strings, fires OnChange, and returns the record
    // for the caller to fill (OnChange therefore sees it still empty). The
    // reference stays valid until Clear.
    TItemRecord& Add();
    // Releases every record; fires nothing.
    void Clear() { Records.clear(); }
    int Count() const { return static_cast<int>(Records.size()); }
    // Copies the record at `index` into `record` when the index is valid;
    // otherwise leaves `record` exactly as it was.
    void Get(int index, TItemRecord& record) const;
    void Changed();

    bool HasPicture() const { return HasKind(MediaPicture); }
    bool HasFlash() const { return HasKind(MediaFlash); }
    bool HasRealMedia() const { return HasKind(MediaRealMedia); }
    // Videos and RealMedia clips alike.
    bool HasMovie() const { return HasKind(MediaVideo) || HasKind(MediaRealMedia); }

    TChangeEvent OnChange;

private:
    bool HasKind(std::uint8_t kind) const;

    std::deque<TItemRecord> Records;
};

}  // namespace show
