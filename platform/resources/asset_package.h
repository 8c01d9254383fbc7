#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/image/image.h"
#include "platform/resources/material_description.h"

namespace platform {

// The kinds of entry a package holds. One name may appear once per kind (a brush preset "draw0"
// is both a text and an image).
enum class AssetKind : std::uint32_t {
    Text = 1,            // any bytes: JSON, GLSL of a material's program, PNG data kept as text
    Image = 2,           // PNG or JPEG bytes, decoded on request
    Material = 3,        // a JSON material description (material_description.h)
    ComputeProgram = 4,  // GLSL compute source
};

std::string_view assetKindName(AssetKind kind);

struct AssetEntry {
    std::string name;
    AssetKind kind = AssetKind::Text;
    Bytes data;
};

// A small archive of named entries, read whole from bytes.
//
// Byte layout, all integers little-endian:
//   offset 0   8 bytes  magic "GESSOPAK"
//          8   u32      format version (1)
//         12   u32      entry count N
//         16   u32      CRC-32 (as in zlib) of every byte from offset 20 to the end
//         20   u32      reserved, 0
//         24   N x 20   entry table: u32 kind, u32 name offset, u32 name length,
//                                    u32 data offset, u32 data length
//   then the names and data the table points at (offsets from the start of the package).
// The reader checks the magic, the version, the checksum and that every name and data range
// lies inside the package after the table, so a truncated or hostile package fails cleanly.
class AssetPackage {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kMaxNameBytes = 1024;

    static Result<AssetPackage> read(ByteView bytes);
    Result<Bytes> write() const;

    // Fails on an empty or over-long name, or a name already used for that kind.
    Status add(std::string name, AssetKind kind, Bytes data);

    const std::vector<AssetEntry>& entries() const { return m_entries; }
    const AssetEntry* find(std::string_view name, AssetKind kind) const;
    bool contains(std::string_view name, AssetKind kind) const { return find(name, kind) != nullptr; }
    // Names of one kind, in package order.
    std::vector<std::string> names(AssetKind kind) const;

    Result<Bytes> text(std::string_view name) const;
    Result<Image> image(std::string_view name) const;
    // The description, checked to name a program entry (text) that this package holds.
    Result<MaterialDescription> material(std::string_view name) const;
    Result<std::string> computeProgram(std::string_view name) const;

private:
    std::vector<AssetEntry> m_entries;
};

}  // namespace platform
