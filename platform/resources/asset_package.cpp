/*
 * Turns a byte buffer into a list of named, typed entries and back, and hands entries out as raw
 * bytes, decoded images, parsed materials or source text. Reading verifies the header and checksum
 * before it follows a table offset, then passes each record through the same add() that callers
 * use, so both ways of filling a package obey the same rules. Writing lays out header, table and
 * payload in one buffer and stamps the checksum last. Lookups share one linear search, and images
 * and materials are decoded or parsed anew at each request.
 */
#include "platform/resources/asset_package.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/codecs/image_decoder.h"

namespace platform {

namespace {

constexpr char kMagic[8] = {'G', 'E', 'S', 'S', 'O', 'P', 'A', 'K'};
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kTableRecordBytes = 20;
// Just past the checksum's own field (offsets 16 to 19), so storing the sum does not change the
// bytes it covers. Magic, version and count lie outside it: read() compares the first two directly
// and bounds the count by the package size.
constexpr std::size_t kChecksumStart = 20;

// The table is built on the first call and kept, after which each byte costs one lookup. The
// register starts as all ones and is inverted at the end, so empty input gives 0.
std::uint32_t crc32(ByteView bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Shifts one bit out at the low end and folds in the polynomial if that bit was 1. For
            // i = 128, seven plain shifts leave 1 and the eighth gives 0xedb88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// Works byte by byte, so the host's alignment and byte order do not matter. There is no bounds
// check: the caller must know that four bytes exist at the offset.
std::uint32_t readU32(ByteView bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// The inverse of readU32. It overwrites in place and never grows the buffer, which must already
// reach offset + 4.
void putU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bounds are the first and last AssetKind values. A new kind must widen them, or both read()
// and add() will refuse it.
bool knownKind(std::uint32_t kind) { return kind >= 1 && kind <= 4; }

std::string describe(std::string_view name, AssetKind kind) {
    return std::string(assetKindName(kind)) + " entry \"" + std::string(name) + "\"";
}

}  // namespace

std::string_view assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "text";
        case AssetKind::Image:
            return "image";
        case AssetKind::Material:
            return "material";
        case AssetKind::ComputeProgram:
            return "compute";
    }
    return "unknown";
}

Result<AssetPackage> AssetPackage::read(ByteView bytes) {
    // Has to come first, because the fixed-offset reads and the subspan below rely on a full
    // header being present.
    if (bytes.size() < kHeaderBytes) return fail("asset package: truncated header");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail("asset package: not a package");
    std::uint32_t version = readU32(bytes, 8);
    if (version != kVersion) return fail("asset package: unsupported version " + std::to_string(version));
    std::uint32_t count = readU32(bytes, 12);
    if (readU32(bytes, 16) != crc32(bytes.subspan(kChecksumStart)))
        return fail("asset package: checksum mismatch (truncated or damaged)");

    // Lengths are compared in 64 bits, so no sum of hostile u32 values can wrap around.
    const std::uint64_t size = bytes.size();
    const std::uint64_t tableEnd = kHeaderBytes + std::uint64_t{count} * kTableRecordBytes;
    // Guarantees that every record read in the loop lies inside the buffer, and limits the reserve
    // below to about size / 20 entries.
    if (tableEnd > size) return fail("asset package: the entry table is truncated");
    auto inPayload = [&](std::uint64_t offset, std::uint64_t length) {
        // The offset is compared with size before the subtraction, so size - offset cannot wrap.
        // In a 100-byte package, offset 90 accepts length 10 but not 11. Length 0 at offset 100
        // passes, which is what write() produces for a last entry without data.
        return offset >= tableEnd && offset <= size && length <= size - offset;
    };

    AssetPackage package;
    package.m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t record = kHeaderBytes + std::size_t{i} * kTableRecordBytes;
        std::uint32_t kind = readU32(bytes, record);
        std::uint32_t nameOffset = readU32(bytes, record + 4);
        std::uint32_t nameLength = readU32(bytes, record + 8);
        std::uint32_t dataOffset = readU32(bytes, record + 12);
        std::uint32_t dataLength = readU32(bytes, record + 16);
        std::string where = "asset package: entry " + std::to_string(i);
        if (!knownKind(kind)) return fail(where + " has an unknown kind " + std::to_string(kind));
        if (nameLength == 0 || nameLength > kMaxNameBytes) return fail(where + " has a bad name length");
        if (!inPayload(nameOffset, nameLength)) return fail(where + ": name out of bounds");
        if (!inPayload(dataOffset, dataLength)) return fail(where + ": data out of bounds");
        std::string name(reinterpret_cast<const char*>(bytes.data()) + nameOffset, nameLength);
        const std::uint8_t* data = bytes.data() + dataOffset;
        // Name and data are copied out, so the package does not depend on the input buffer
        // afterwards. add() also rejects a repeated name and kind, scanning the earlier entries
        // each time.
        if (Status added = package.add(std::move(name), static_cast<AssetKind>(kind), Bytes(data, data + dataLength));
            !added)
            return fail("asset package: " + added.message());
    }
    return package;
}

Result<Bytes> AssetPackage::write() const {
    std::uint64_t total = kHeaderBytes + std::uint64_t{m_entries.size()} * kTableRecordBytes;
    for (const AssetEntry& entry : m_entries) total += entry.name.size() + entry.data.size();
    // The table stores u32 offsets and lengths, so this limit is what makes the narrowing casts
    // below lossless.
    if (total > std::numeric_limits<std::uint32_t>::max()) return fail("asset package: larger than 4 GiB");

    // The zero fill also supplies the reserved header word at offset 20, which is not written
    // separately.
    Bytes bytes(static_cast<std::size_t>(total), 0);
    std::copy_n(kMagic, sizeof kMagic, bytes.begin());
    putU32(bytes, 8, kVersion);
    putU32(bytes, 12, static_cast<std::uint32_t>(m_entries.size()));
    // Each name is followed directly by its data. A single entry "a" with 5 bytes has its name at
    // 44 and its data at 45, for a total of 50.
    std::size_t cursor = kHeaderBytes + m_entries.size() * kTableRecordBytes;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const AssetEntry& entry = m_entries[i];
        std::size_t record = kHeaderBytes + i * kTableRecordBytes;
        putU32(bytes, record, static_cast<std::uint32_t>(entry.kind));
        putU32(bytes, record + 4, static_cast<std::uint32_t>(cursor));
        putU32(bytes, record + 8, static_cast<std::uint32_t>(entry.name.size()));
        std::copy(entry.name.begin(), entry.name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(cursor));
        cursor += entry.name.size();
        putU32(bytes, record + 12, static_cast<std::uint32_t>(cursor));
        putU32(bytes, record + 16, static_cast<std::uint32_t>(entry.data.size()));
        std::copy(entry.data.begin(), entry.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(cursor));
        cursor += entry.data.size();
    }
    // Must stay after the loop, since the sum covers the table and payload written there.
    putU32(bytes, 16, crc32(ByteView(bytes).subspan(kChecksumStart)));
    return bytes;
}

// All checks run before the push, so a refused entry leaves the package unchanged. Messages carry
// no "asset package:" prefix because read() puts it in front.
Status AssetPackage::add(std::string name, AssetKind kind, Bytes data) {
    if (!knownKind(static_cast<std::uint32_t>(kind))) return fail("unknown entry kind");
    if (name.empty() || name.size() > kMaxNameBytes) return fail("an entry name must have 1 to 1024 bytes");
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) return fail(describe(name, kind) + " is too large");
    if (contains(name, kind)) return fail(describe(name, kind) + " is given twice");
    m_entries.push_back({std::move(name), kind, std::move(data)});
    return {};
}

// At most one entry can match, as add() refuses duplicates. The pointer goes into the entry
// vector, so a later add() may invalidate it.
const AssetEntry* AssetPackage::find(std::string_view name, AssetKind kind) const {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const AssetEntry& entry) { return entry.kind == kind && entry.name == name; });
    return it == m_entries.end() ? nullptr : &*it;
}

std::vector<std::string> AssetPackage::names(AssetKind kind) const {
    std::vector<std::string> result;
    for (const AssetEntry& entry : m_entries)
        if (entry.kind == kind) result.push_back(entry.name);
    return result;
}

Result<Bytes> AssetPackage::text(std::string_view name) const {
    const AssetEntry* entry = find(name, AssetKind::Text);
    if (entry == nullptr) return fail("asset package: no " + describe(name, AssetKind::Text));
    return entry->data;
}

Result<Image> AssetPackage::image(std::string_view name) const {
    const AssetEntry* entry = find(name, AssetKind::Image);
    if (entry == nullptr) return fail("asset package: no " + describe(name, AssetKind::Image));
    Result<Image> decoded = decodeImage(entry->data);
    if (!decoded) return fail("asset package: " + describe(name, AssetKind::Image) + ": " + decoded.message());
    return decoded;
}

// Besides parsing, this resolves references: the program must be a text entry and each texture an
// image entry. The test happens on request, not in add(), so a material may be added before what
// it names. Images are only looked up here, not decoded.
Result<MaterialDescription> AssetPackage::material(std::string_view name) const {
    const AssetEntry* entry = find(name, AssetKind::Material);
    if (entry == nullptr) return fail("asset package: no " + describe(name, AssetKind::Material));
    Result<MaterialDescription> description = MaterialDescription::parse(textOf(entry->data));
    if (!description)
        return fail("asset package: " + describe(name, AssetKind::Material) + ": " + description.message());
    if (!contains(description->program, AssetKind::Text))
        return fail("asset package: " + describe(name, AssetKind::Material) + " names the missing program \"" +
                    description->program + "\"");
    for (const MaterialProperty& property : description->properties)
        if (const auto* texture = std::get_if<MaterialTexture>(&property.value);
            texture != nullptr && !contains(texture->imageName, AssetKind::Image))
            return fail("asset package: " + describe(name, AssetKind::Material) + " names the missing image \"" +
                        texture->imageName + "\"");
    return description;
}

// The source is returned as stored, without being compiled or checked.
Result<std::string> AssetPackage::computeProgram(std::string_view name) const {
    const AssetEntry* entry = find(name, AssetKind::ComputeProgram);
    if (entry == nullptr) return fail("asset package: no " + describe(name, AssetKind::ComputeProgram));
    return textOf(entry->data);
}

}  // namespace platform
