// Test fixtures for the package stream, written byte by byte from the format's
// own rules (independently of the codec under test): plain and complemented
// integers, complemented strings, whole packages with every field, and temporary
// folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace show::test {

class TStreamBuilder {
public:
    TStreamBuilder& Plain(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) Bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        return *this;
    }
    TStreamBuilder& Int(std::uint32_t value) { return Plain(~value); }
    TStreamBuilder& Str(const std::string& text)
    {
        Plain(static_cast<std::uint32_t>(text.size()));
        for (const char c : text) Bytes.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
        return *this;
    }
    TStreamBuilder& Raw(const std::string& raw)
    {
        Bytes += raw;
        return *this;
    }

    std::string Bytes;
};

struct TTestItem {
    std::uint32_t Kind = 1;
    std::string Caption;
    std::string FileName;
    std::string Extension;
    std::int32_t Position = 0;
    std::int32_t Size = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Reserved = 0;
};

void WriteItem(TStreamBuilder& out, const TTestItem& item, bool withExtension);

// The stream layout, one letter per element from Signature to Reserved18:
// I a 32-bit field, B a byte field, S a string, F the font block, T the
// transition count followed by its entries, R Reserved18 (only from 0x10001 on).
inline constexpr const char* StreamLayout = "IISSSSSBBBFBIBBBBBBBBBBBIBBBIBIIBSIIBIBTSSSSSSBBBBBBBBIIISBIIR";

struct TFullPackageOptions {
    std::uint32_t Version = 0x10001;
    std::vector<std::int32_t> Transitions = {3, 1, 127};
    std::uint32_t FontStyle = 0x0F;
    std::vector<TTestItem> Media;
    std::vector<TTestItem> Music;
};

// A package whose every field holds a value that tells where it stands: field
// number N (counting from 1 for Signature, 40 for TransitionCount) stores N for
// numbers and "fN" for strings; the font block holds "f11", 0x00112233, 2, 11
// and the style bits. The item sections follow.
std::string FullPackage(const TFullPackageOptions& options = {});

// Offset just past field `number` in a FullPackage (fields numbered as above).
std::size_t OffsetAfterField(const TFullPackageOptions& options, int number);

// A fresh folder under the system temporary folder, removed with its content.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    const std::filesystem::path& Path() const { return FolderPath; }
    std::string File(const std::string& name) const { return (FolderPath / name).string(); }

private:
    std::filesystem::path FolderPath;
};

inline std::span<const std::uint8_t> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// A stand-in for the player that builds put in front of a show: a small
// executable script, written at `path` (returned).
inline constexpr const char* StandInPlayerScript = "#!/bin/sh\nexit 7\n";
std::string WriteStandInPlayer(const std::string& path);

// Equal bytes, or where the first difference is (files too big to print whole).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

}  // namespace show::test
