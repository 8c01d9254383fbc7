// Index of this file:
//   [SECTION] Writing   the file buffer, blocks (enciphered piece by piece), checks before writing
//   [SECTION] Reading   a bounded cursor, the header and its limits, the layout, the previews
//   [SECTION] Header values   the ranges the painting can use, and their defaults
//   [SECTION] Previews from a file   the beginning of the file only
//   the public functions at the end
#include "documents/artwork_file.h"

#include <bit>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "documents/sys_info.h"
#include "platform/cipher/aes_cipher.h"
#include "platform/core/log.h"
#include "platform/files/file_system.h"

namespace gesso {

namespace {

// Reserved room at the end of both the file header and each layer record. The writer fills it with
// zeros and the reader steps over it unread. Changing the number moves every field that follows,
// so files already written would no longer be readable.
constexpr std::size_t kReservedBytes = 4000;
// 48 bytes of fields plus the reserved room make 4048, the offset where the colour preview's width
// begins. The sum has to agree with the fields that writeHead writes and readHeader reads, because
// readHeader checks for this many bytes once and then reads without looking at the results.
constexpr std::size_t kHeaderBytes = 12 * 4 + kReservedBytes;     // 7 int32, 5 float32, reserved
constexpr std::size_t kSizedBlockHead = 4 + 4 + 8;                // width, height, count
constexpr std::size_t kLayerRecordHead = 5 * 4 + kReservedBytes;  // 2 int32, 3 float32, reserved
constexpr std::size_t kCountBytes = 8;

// Only the value 0 means enciphered; any other number, such as 1 or 7, counts as plain. The flag
// covers the thickness preview and the layers' blocks, while the colour preview is stored plain
// either way.
bool enciphered(const ArtworkHeader& header) { return header.plain == 0; }

// Four bytes for each pixel. Both sides are widened before they are multiplied, so a large canvas
// does not overflow int. The sides must already be known to be positive, since a negative one
// would turn into a huge unsigned number; the header checks on both the writing and the reading
// side come first for that reason.
std::size_t pixelBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// PKCS#7 always pads, so the cipher text is the next multiple of 16 above the plain size.
std::size_t cipherBytes(std::size_t plain) {
    // The division rounds down and the added 1 supplies the padding: 15 bytes become 16, 16 become
    // 32 and 0 become 16. For a canvas of 100 x 50 the 20000 plain bytes fill 1250 blocks exactly,
    // so the cipher text is 1251 blocks, 20016 bytes.
    return (plain / platform::AesCipher::kBlockBytes + 1) * platform::AesCipher::kBlockBytes;
}

// [SECTION] Writing

// Appends to a buffer that was reserved for the whole file, so nothing is moved while writing.
class FileWriter {
public:
    // The total only sets the capacity. An estimate that is too large wastes some memory, and one
    // that is too small costs a move of the buffer, but the bytes written are the same.
    explicit FileWriter(std::size_t total) { m_bytes.reserve(total); }

    void int32(std::int32_t value) { uint32(static_cast<std::uint32_t>(value)); }
    void float32(float value) { uint32(std::bit_cast<std::uint32_t>(value)); }
    void int64(std::int64_t value) {
        // The bits are shifted out lowest byte first, so the file is little-endian whatever the
        // byte order of the machine. Working on the unsigned copy keeps the sign bit out of the
        // shifts.
        auto bits = static_cast<std::uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8) m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    void zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void bytes(platform::ByteView bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }

    // Hands the buffer over without a copy and ends the writer's work; the callers make a new
    // writer for each buffer they need.
    platform::Bytes take() { return std::move(m_bytes); }

private:
    void uint32(std::uint32_t bits) {
        // Same order as int64, lowest byte first: 0x01020304 is stored as 04 03 02 01. Floats come
        // through here as their raw bits, so a value is read back exactly as it was written.
        for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    platform::Bytes m_bytes;
};

// Enciphered a piece at a time: the cipher returns a new buffer per call, and for a 40 MB layer
// that buffer is fresh memory which the system must map page by page, costing more than the
// cipher itself. In ECB every 16-byte block is enciphered on its own, so the cipher text of the
// whole is the cipher text of its pieces; each piece but the last is a whole number of blocks,
// and the padding block the cipher adds to it is dropped. Only the last piece keeps its padding.
constexpr std::size_t kCipherPieceBytes = 256 * 1024;
// If a piece did not end on a block boundary, cutting the cipher text at the piece's plain size
// would cut through a block, and the joined pieces could not be deciphered as a whole.
static_assert(kCipherPieceBytes % platform::AesCipher::kBlockBytes == 0);

// The count and the bytes of one block, enciphered when asked.
platform::Status writeBlock(FileWriter& out, platform::ByteView plain, bool encipher, const std::string& key) {
    if (!encipher) {
        out.int64(static_cast<std::int64_t>(plain.size()));
        out.bytes(plain);
        return {};
    }
    // The count comes before the bytes and is computed, not measured, so it must equal what the
    // loop below appends. For 600000 plain bytes the pieces are 262144, 262144 and 75712; the last
    // grows to 75728 with its padding, which gives 600016, the same as cipherBytes(600000).
    out.int64(static_cast<std::int64_t>(cipherBytes(plain.size())));
    for (std::size_t at = 0;;) {
        // The comparison includes equality, so a block of exactly one piece is its own last piece
        // and keeps its padding. An empty block is also last at once and becomes a single padding
        // block. With a plain less-than, a size that is a multiple of the piece would need one
        // more, empty piece.
        const bool last = plain.size() - at <= kCipherPieceBytes;
        platform::ByteView piece = plain.subspan(at, last ? plain.size() - at : kCipherPieceBytes);
        platform::Result<platform::Bytes> cipherText = platform::AesCipher::encrypt(piece, key);
        if (!cipherText) return platform::fail(cipherText.message());
        // Cipher text is at least as long as its piece. For a middle piece just the first
        // piece.size() bytes are kept, which drops the added padding block.
        const std::size_t keep = last ? cipherText->size() : piece.size();
        out.bytes(platform::ByteView(cipherText->data(), keep));
        if (last) return {};
        at += piece.size();
    }
}

// The sizes of a block against the canvas.
platform::Status checkBlockForWriting(const ArtworkHeader& header, const platform::Bytes& block,
                                      const std::string& what) {
    // Reads the canvas size from the header, so the header's width and height must have been
    // checked before any block is compared with them.
    const std::size_t expected = pixelBytes(header.width, header.height);
    if (block.size() == expected) return {};
    return platform::fail(what + " has " + std::to_string(block.size()) + " bytes, not " + std::to_string(expected) +
                          " for the canvas of " + std::to_string(header.width) + " x " + std::to_string(header.height));
}

// All three blocks of a layer have the size of the canvas. The index is used just for the message
// and counts from 0, as the reader's messages do.
platform::Status checkLayerForWriting(const ArtworkHeader& header, const ArtworkLayer& layer, std::size_t index) {
    const std::string name = "layer " + std::to_string(index);
    if (platform::Status ok = checkBlockForWriting(header, layer.colour, name + "'s colour"); !ok) return ok;
    if (platform::Status ok = checkBlockForWriting(header, layer.data, name + "'s data"); !ok) return ok;
    return checkBlockForWriting(header, layer.info, name + "'s info");
}

// Everything of an artwork but its layers' blocks, against what every reader takes back.
platform::Status checkHeadForWriting(const ArtworkHeader& header, const platform::Bytes& preview,
                                     const platform::Bytes& thickness, std::size_t layerCount) {
    // This has to stay the first check, because the block checks at the end multiply the two
    // sides.
    if (header.width <= 0 || header.height <= 0)
        return platform::fail("the canvas size " + std::to_string(header.width) + " x " +
                              std::to_string(header.height) + " is not a size");
    // The count checked here is the number of layers that will be written. The header's own
    // layerCount field is not looked at when writing.
    if (layerCount == 0) return platform::fail("an artwork has at least one layer");
    if (layerCount > static_cast<std::size_t>(kMaxArtworkLayers))
        return platform::fail("the painting has " + std::to_string(layerCount) + " layers, beyond the most layers, " +
                              std::to_string(kMaxArtworkLayers));
    if (platform::Status ok = checkBlockForWriting(header, preview, "the colour preview"); !ok) return ok;
    return checkBlockForWriting(header, thickness, "the thickness preview");
}

platform::Status checkForWriting(const Artwork& artwork) {
    const ArtworkHeader& header = artwork.header;
    // The head goes first, so that by the time a layer is compared with the canvas the canvas size
    // is known to be usable.
    if (platform::Status ok = checkHeadForWriting(header, artwork.preview, artwork.thickness, artwork.layers.size());
        !ok)
        return ok;
    for (std::size_t i = 0; i < artwork.layers.size(); ++i)
        if (platform::Status ok = checkLayerForWriting(header, artwork.layers[i], i); !ok) return ok;
    return {};
}

// [SECTION] Reading

// A cursor over the file's bytes that never reads past the end; every read says whether the
// bytes were there.
class FileReader {
public:
    // The reader keeps a view and copies nothing. The bytes must outlive the reader and also every
    // view that take hands out.
    explicit FileReader(platform::ByteView file) : m_file(file) {}

    std::size_t position() const { return m_position; }
    // The position never passes the end of the file, which is what keeps this subtraction from
    // wrapping round to a huge number. Each method that moves the cursor relies on it.
    std::size_t remaining() const { return m_file.size() - m_position; }

    bool int32(std::int32_t& value) {
        std::uint32_t bits = 0;
        // When fewer than four bytes are left, the value keeps what it held and the cursor stays
        // where it was, so an error message made afterwards still tells the right place.
        if (!uint32(bits)) return false;
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    bool float32(float& value) {
        std::uint32_t bits = 0;
        if (!uint32(bits)) return false;
        value = std::bit_cast<float>(bits);
        return true;
    }
    bool int64(std::int64_t& value) {
        if (remaining() < 8) return false;
        std::uint64_t bits = 0;
        // Starts at the highest of the eight bytes and shifts it up as the lower ones come in,
        // which undoes the lowest-byte-first order of FileWriter::int64.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_file[m_position + static_cast<std::size_t>(i)];
        m_position += 8;
        value = static_cast<std::int64_t>(bits);
        return true;
    }
    bool skip(std::size_t count) {
        // Compares with what is left instead of adding the count to the position, because such a
        // sum could overflow for a very large count.
        if (remaining() < count) return false;
        m_position += count;
        return true;
    }
    // Unlike the other reads this one checks nothing: the caller must have compared the count with
    // remaining() first, as readCountedBlock does. The view points into the file's bytes.
    platform::ByteView take(std::size_t count) {
        platform::ByteView view = m_file.subspan(m_position, count);
        m_position += count;
        return view;
    }

private:
    bool uint32(std::uint32_t& bits) {
        if (remaining() < 4) return false;
        bits = static_cast<std::uint32_t>(m_file[m_position]) |
               static_cast<std::uint32_t>(m_file[m_position + 1]) << 8 |
               static_cast<std::uint32_t>(m_file[m_position + 2]) << 16 |
               static_cast<std::uint32_t>(m_file[m_position + 3]) << 24;
        m_position += 4;
        return true;
    }

    platform::ByteView m_file;
    std::size_t m_position = 0;
};

platform::Error truncated(const FileReader& in, const std::string& what) {
    // Position and remaining always add up to the length of the file, so the message names the end
    // of the file and not the place where the failed read began.
    return platform::fail("the file is truncated: it ends at byte " + std::to_string(in.position() + in.remaining()) +
                          " in " + what);
}

platform::Result<ArtworkHeader> readHeader(FileReader& in, const ArtworkLimits& limits) {
    // One check for the whole header, reserved bytes included. It also covers a short read from a
    // stream, where the caller passes on however many bytes it got.
    if (in.remaining() < kHeaderBytes)
        return platform::fail("the file is truncated: " + std::to_string(in.remaining()) +
                              " bytes are less than the header's " + std::to_string(kHeaderBytes));
    ArtworkHeader header;
    // Takes the seventh int32, which is read to move the cursor and then dropped. The chain of
    // reads below runs strictly from left to right, and its order is the file format; it must
    // match writeHead field by field.
    std::int32_t reserved = 0;
    // The header was checked to be there, so these reads cannot fail.
    (void)(in.int32(header.width) && in.int32(header.height) && in.int32(header.canvasType) &&
           in.int32(header.paperType) && in.int32(header.plain) && in.int32(header.layerCount) && in.int32(reserved) &&
           in.float32(header.gloss) && in.float32(header.metallic) && in.float32(header.mapScale) &&
           in.float32(header.paperGrainScale) && in.float32(header.paperScale) && in.skip(kReservedBytes));

    const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
    if (header.width <= 0 || header.height <= 0) return platform::fail("the canvas size " + size + " is not a size");
    if (header.width > limits.maxSide || header.height > limits.maxSide)
        return platform::fail("the canvas size " + size + " is beyond the largest side, " +
                              std::to_string(limits.maxSide));
    // The product is formed in long long, since two sides that each fit an int may not fit
    // together: 50000 x 50000 is 2500000000, beyond a 32-bit int. Both sides are known to be
    // positive by now.
    if (static_cast<long long>(header.width) * header.height > limits.maxPixels)
        return platform::fail("the canvas size " + size + " is beyond the largest sheet, " +
                              std::to_string(limits.maxPixels) + " pixels");
    // This also turns away negative counts, which would become enormous when readLayout converts
    // the count to size_t to reserve its list.
    if (header.layerCount < 1)
        return platform::fail("the layer count " + std::to_string(header.layerCount) +
                              " is not valid: an artwork has at least one layer");
    if (header.layerCount > limits.maxLayers)
        return platform::fail("the layer count " + std::to_string(header.layerCount) + " is beyond the most layers, " +
                              std::to_string(limits.maxLayers));
    // The canvas and paper types and the floats are handed on as they were read. decodeArtwork
    // repairs them later, and the preview readers use nothing but the width and height.
    return header;
}

// Where one block's bytes are, once its count has been checked against the canvas and the file.
struct BlockSpan {
    // A view into the bytes of the file, not a copy, so a span may not be used after the buffer it
    // came from is gone.
    platform::ByteView bytes;
    bool enciphered = false;
};

// The byte count a block of this canvas has (the plain size, or its cipher text's size), once
// the count read from the file is checked to be that.
platform::Result<std::size_t> checkedBlockCount(std::int64_t count, const ArtworkHeader& header, bool encipheredBlock,
                                                const std::string& what) {
    const std::size_t plain = pixelBytes(header.width, header.height);
    const std::size_t expected = encipheredBlock ? cipherBytes(plain) : plain;
    // A negative count is refused before the cast to unsigned. The count must match exactly: for
    // an enciphered canvas of 100 x 50 only 20016 passes, and for a plain one only 20000. After
    // this the number depends on the canvas, whose size the limits already bound, and not on what
    // the file claims.
    if (count < 0 || static_cast<std::uint64_t>(count) != expected)
        return platform::fail(what + " has a byte count of " + std::to_string(count) + ", not the " +
                              std::to_string(expected) + (encipheredBlock ? " enciphered" : " plain") +
                              " bytes of a canvas of " + std::to_string(header.width) + " x " +
                              std::to_string(header.height));
    return expected;
}

// A sized block's width and height, which must be the canvas's.
platform::Status checkBlockSize(std::int32_t width, std::int32_t height, const ArtworkHeader& header,
                                const std::string& what) {
    if (width == header.width && height == header.height) return {};
    return platform::fail(what + " is " + std::to_string(width) + " x " + std::to_string(height) +
                          ", not the canvas size " + std::to_string(header.width) + " x " +
                          std::to_string(header.height));
}

// Reads a block's int64 count and takes its bytes, after checking the count and that the file
// holds that many.
platform::Result<BlockSpan> readCountedBlock(FileReader& in, const ArtworkHeader& header, bool encipheredBlock,
                                             const std::string& what) {
    std::int64_t count = 0;
    if (!in.int64(count)) return truncated(in, what + "'s byte count");
    platform::Result<std::size_t> checked = checkedBlockCount(count, header, encipheredBlock, what);
    if (!checked) return checked.error();
    const std::size_t expected = *checked;
    // The order matters here: the count is first tied to the canvas, then the file is checked to
    // hold that many bytes, and only then may take be called, which does no check of its own.
    if (in.remaining() < expected)
        return platform::fail("the file is truncated: " + what + " needs " + std::to_string(expected) +
                              " bytes, and only " + std::to_string(in.remaining()) + " are left");
    return BlockSpan{in.take(expected), encipheredBlock};
}

// A block with width and height before its count, which must be the canvas's.
platform::Result<BlockSpan> readSizedBlock(FileReader& in, const ArtworkHeader& header, bool encipheredBlock,
                                           const std::string& what) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!in.int32(width) || !in.int32(height)) return truncated(in, what + "'s size");
    // The size is compared before the count is read, so a block for another canvas is reported by
    // its size and not by a byte count that looks strange.
    if (platform::Status ok = checkBlockSize(width, height, header, what); !ok) return platform::fail(ok.message());
    return readCountedBlock(in, header, encipheredBlock, what);
}

// The plain pixels of a block whose place and count were checked.
platform::Result<platform::Bytes> blockPixels(const BlockSpan& span, std::size_t expected, const std::string& key,
                                              const std::string& what) {
    // A plain block is copied so that the result does not depend on the file's buffer. Its length
    // needs no further check, because the count was compared with the canvas when the span was
    // made.
    if (!span.enciphered) return platform::Bytes(span.bytes.begin(), span.bytes.end());
    platform::Result<platform::Bytes> plain = platform::AesCipher::decrypt(span.bytes, key);
    if (!plain) return platform::fail(what + ": " + plain.message());
    // A wrong key now and then leaves padding that looks valid; the size tells.
    if (plain->size() != expected)
        return platform::fail(what + " deciphers to " + std::to_string(plain->size()) + " bytes, not " +
                              std::to_string(expected) + ": wrong key or damaged data");
    return plain;
}

// One layer's values and the places of its three blocks, in the order in which the file stores
// them. Copying it is cheap, as it holds no pixels.
struct LayerSpans {
    float gloss = 0, metallic = 0;
    BlockSpan colour, data, info;
};

// The whole layout, checked before anything is allocated or deciphered.
struct ArtworkSpans {
    ArtworkHeader header;
    BlockSpan preview, thickness;
    std::vector<LayerSpans> layers;
};

// Walks the file from start to end in the order writeHead and writeLayer produce: header, two
// sized previews, then the layer records with their blocks. Nothing is deciphered, so damage to
// the structure at the very end is found before any time goes into the cipher. The spans returned
// point into the file argument.
platform::Result<ArtworkSpans> readLayout(platform::ByteView file, const ArtworkLimits& limits) {
    FileReader in(file);
    platform::Result<ArtworkHeader> header = readHeader(in, limits);
    if (!header) return header.error();
    ArtworkSpans spans;
    spans.header = *header;
    // One flag from the header decides for the thickness preview and for all the layers; a file
    // cannot mix plain and enciphered layers.
    const bool encipher = enciphered(spans.header);

    platform::Result<BlockSpan> preview = readSizedBlock(in, spans.header, false, "the colour preview");
    if (!preview) return preview.error();
    spans.preview = *preview;
    platform::Result<BlockSpan> thickness = readSizedBlock(in, spans.header, encipher, "the thickness preview");
    if (!thickness) return thickness.error();
    spans.thickness = *thickness;

    // The count was held between 1 and limits.maxLayers by readHeader, which keeps a damaged
    // header from asking for an unreasonable amount of memory.
    spans.layers.reserve(static_cast<std::size_t>(spans.header.layerCount));
    for (int i = 0; i < spans.header.layerCount; ++i) {
        const std::string name = "layer " + std::to_string(i);
        LayerSpans layer;
        std::int32_t reserved = 0;
        float reservedFloat = 0;
        // The record is two unused int32, gloss, metallic, an unused float32 and the reserved
        // bytes. The chain stops at the first value that is missing, and the reads before it have
        // moved the cursor in file order.
        if (!in.int32(reserved) || !in.int32(reserved) || !in.float32(layer.gloss) || !in.float32(layer.metallic) ||
            !in.float32(reservedFloat) || !in.skip(kReservedBytes))
            return truncated(in, name + "'s record");
        // The layer blocks carry just a count, with no width and height in front, so they go
        // through readCountedBlock and not readSizedBlock. Colour, data and info must be read in
        // this order, the one writeLayer uses.
        platform::Result<BlockSpan> colour = readCountedBlock(in, spans.header, encipher, name + "'s colour block");
        if (!colour) return colour.error();
        platform::Result<BlockSpan> data = readCountedBlock(in, spans.header, encipher, name + "'s data block");
        if (!data) return data.error();
        platform::Result<BlockSpan> info = readCountedBlock(in, spans.header, encipher, name + "'s info block");
        if (!info) return info.error();
        layer.colour = *colour;
        layer.data = *data;
        layer.info = *info;
        spans.layers.push_back(layer);
    }
    // Bytes left over mean that the header and the body disagree. If the header says 2 layers and
    // 3 were stored, the first two read well and the third shows up here.
    if (in.remaining() != 0)
        return platform::fail("the file has " + std::to_string(in.remaining()) + " bytes after its last layer (" +
                              std::to_string(spans.header.layerCount) + " in the header)");
    return spans;
}

// Stops after the two previews. The layers are neither checked nor touched, so a file cut short
// after its thickness preview still gives a preview, while readLayout would refuse it.
platform::Result<ArtworkPreview> readPreview(platform::ByteView file, std::optional<bool> thicknessPlain,
                                             const std::string& key, const ArtworkLimits& limits) {
    FileReader in(file);
    platform::Result<ArtworkHeader> header = readHeader(in, limits);
    if (!header) return header.error();
    // A given value overrules the header: true means the thickness preview is read as plain even
    // when the header's flag is 0. With no value the header decides. A wrong choice is caught by
    // the count, as the two sizes always differ by 1 to 16 bytes.
    const bool encipher = thicknessPlain ? !*thicknessPlain : enciphered(*header);
    platform::Result<BlockSpan> colourSpan = readSizedBlock(in, *header, false, "the colour preview");
    if (!colourSpan) return colourSpan.error();
    platform::Result<BlockSpan> thicknessSpan = readSizedBlock(in, *header, encipher, "the thickness preview");
    if (!thicknessSpan) return thicknessSpan.error();

    const std::size_t expected = pixelBytes(header->width, header->height);
    platform::Result<platform::Bytes> thickness = blockPixels(*thicknessSpan, expected, key, "the thickness preview");
    if (!thickness) return thickness.error();
    ArtworkPreview preview;
    preview.width = header->width;
    preview.height = header->height;
    preview.colour.assign(colourSpan->bytes.begin(), colourSpan->bytes.end());
    preview.thickness = std::move(*thickness);
    return preview;
}

// [SECTION] Header values

// A float of the header that the paper material takes as it is: finite, within what the light
// menu offers.
struct FloatRange {
    // Both ends belong to the range.
    float low, high;
};
constexpr FloatRange kUnitRange{0.0f, 1.0f};
constexpr FloatRange kPaperScaleRange{0.0f, 2.0f};

void repairInt(int& value, int low, int high, int fallback, const char* name, std::vector<std::string>& repaired) {
    // A value inside the range, ends included, is left alone and adds no line. Otherwise the line
    // is made before the value is replaced, because it quotes the old one.
    if (value >= low && value <= high) return;
    repaired.push_back(std::string(name) + " " + std::to_string(value) + " is not one of " + std::to_string(low) +
                       " to " + std::to_string(high) + "; it becomes " + std::to_string(fallback));
    value = fallback;
}

std::string numberText(float value) {
    std::ostringstream text;
    // A stream prints 0.5 as it stands, where std::to_string would give 0.500000, and it also has
    // a text for values that are not numbers, which can reach this function from a damaged header.
    text << value;
    return text.str();
}

void repairFloat(float& value, FloatRange range, float fallback, const char* name, std::vector<std::string>& repaired) {
    // NaN and both infinities fail here just as numbers outside the range do, so after the call
    // the value is either its old self within the range or the fallback.
    if (std::isfinite(value) && value >= range.low && value <= range.high) return;
    repaired.push_back(std::string(name) + " " + numberText(value) + " is not a number from " + numberText(range.low) +
                       " to " + numberText(range.high) + "; it becomes " + numberText(fallback));
    value = fallback;
}

// [SECTION] Previews from a file

// The beginning of a file, read part by part; each part says whether the file held all of it.
class PartReader {
public:
    // Keeps a reference, so the stream must outlive the reader. The position counts the bytes read
    // through this object, which equals the offset in the file as long as the stream starts at its
    // beginning.
    explicit PartReader(std::ifstream& file) : m_file(file) {}

    std::size_t position() const { return m_position; }

    // The next count bytes, or as many as there are when the file ends first.
    platform::Bytes read(std::size_t count) {
        // The buffer is allocated in full before anything is read, so a count that comes from the
        // file has to be checked by the caller first.
        platform::Bytes bytes(count);
        m_file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        // A short read puts the stream in a failed state but still reports how many bytes arrived,
        // and the result is cut to that. Later reads then return empty buffers, so callers can
        // tell a truncated file by comparing sizes alone.
        const auto got = static_cast<std::size_t>(std::max<std::streamsize>(m_file.gcount(), 0));
        bytes.resize(got);
        m_position += got;
        return bytes;
    }

private:
    std::ifstream& m_file;
    std::size_t m_position = 0;
};

// One sized block read from the file: its size and count are checked before its bytes are read,
// so a damaged count never makes the reader allocate.
platform::Result<platform::Bytes> readSizedBlockPart(PartReader& in, const ArtworkHeader& header, bool encipheredBlock,
                                                     const std::string& what) {
    // Remembered before the read so the message can name the end of the file. If 10 bytes follow
    // the 4048 of the header, head holds 10 and the message says byte 4058.
    const std::size_t at = in.position();
    const platform::Bytes head = in.read(kSizedBlockHead);
    // The reader looks into head, which therefore has to stay alive until the three values are
    // out. A head that came back short makes one of the reads fail, so its length needs no
    // separate check.
    FileReader sized(head);
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t count = 0;
    if (!sized.int32(width) || !sized.int32(height) || !sized.int64(count))
        return platform::fail("the file is truncated: it ends at byte " + std::to_string(at + head.size()) + " in " +
                              what + "'s size and count");
    if (platform::Status ok = checkBlockSize(width, height, header, what); !ok) return platform::fail(ok.message());
    platform::Result<std::size_t> expected = checkedBlockCount(count, header, encipheredBlock, what);
    if (!expected) return expected.error();
    // The number asked for is the one derived from the canvas, so the limits on the canvas bound
    // this allocation.
    platform::Bytes bytes = in.read(*expected);
    if (bytes.size() != *expected)
        return platform::fail("the file is truncated: " + what + " needs " + std::to_string(*expected) +
                              " bytes, and only " + std::to_string(bytes.size()) + " are left");
    return bytes;
}

// The same steps as readPreview, but on a stream and with at most the header and two previews in
// memory, so the cost does not grow with the number of layers. The header's flag for plain files
// is not used here; the caller's thicknessPlain decides.
platform::Result<ArtworkPreview> readPreviewFromFile(std::ifstream& file, bool thicknessPlain, const std::string& key,
                                                     const ArtworkLimits& limits) {
    PartReader in(file);
    const platform::Bytes head = in.read(kHeaderBytes);
    FileReader headReader(head);
    platform::Result<ArtworkHeader> header = readHeader(headReader, limits);
    if (!header) return header.error();
    platform::Result<platform::Bytes> colour = readSizedBlockPart(in, *header, false, "the colour preview");
    if (!colour) return colour.error();
    platform::Result<platform::Bytes> stored =
        readSizedBlockPart(in, *header, !thicknessPlain, "the thickness preview");
    if (!stored) return stored.error();

    const std::size_t expected = pixelBytes(header->width, header->height);
    // The span made here looks into stored, which lives until the function returns. blockPixels
    // gives back bytes of its own, so nothing in the finished preview refers to it.
    platform::Result<platform::Bytes> thickness =
        blockPixels(BlockSpan{*stored, !thicknessPlain}, expected, key, "the thickness preview");
    if (!thickness) return thickness.error();
    ArtworkPreview preview;
    preview.width = header->width;
    preview.height = header->height;
    preview.colour = std::move(*colour);
    preview.thickness = std::move(*thickness);
    return preview;
}

}  // namespace

// Changes the header in place and returns one line for each value it replaced; an empty list means
// all were usable. Width, height, the plain flag and the layer count are left alone, as there is
// no sensible default for them and the layout of the file depends on them.
std::vector<std::string> repairHeaderValues(ArtworkHeader& header) {
    // The values of a fresh start, as the settings have them before their file is read.
    const SysInfo start = startupSystemInfo({});
    std::vector<std::string> repaired;
    // A canvas type of 0, 1 or 2 stays, and a 5, for example, becomes 0. The paper type below
    // knows just 0 and 1.
    repairInt(header.canvasType, 0, 2, 0, "the canvas type", repaired);
    repairInt(header.paperType, 0, 1, 0, "the paper type", repaired);
    repairFloat(header.gloss, kUnitRange, start.m_smoothess, "the gloss", repaired);
    repairFloat(header.metallic, kUnitRange, start._metallic, "the metallic value", repaired);
    repairFloat(header.mapScale, kUnitRange, start._map_scale, "the map scale", repaired);
    repairFloat(header.paperGrainScale, kUnitRange, start._paper_grain_scale, "the paper grain scale", repaired);
    // The one float with a wider range, 0 to 2, and with a fixed fallback in place of one from the
    // startup settings.
    repairFloat(header.paperScale, kPaperScaleRange, 1.0f, "the paper scale", repaired);
    return repaired;
}

namespace {

platform::Status checkKey(const ArtworkHeader& header, const std::string& key) {
    // The key's length matters only when something will be enciphered. For a plain artwork any key
    // is accepted, an empty one included, because writeBlock then never uses it.
    if (enciphered(header) && key.size() != platform::AesCipher::kKeyBytes)
        return platform::fail("the artwork key must be 32 bytes, not " + std::to_string(key.size()));
    return {};
}

// Writes what readHeader and the two readSizedBlock calls expect, in the same order. It does no
// checks of its own, so checkHeadForWriting and checkKey must have passed before it is called.
platform::Status writeHead(FileWriter& out, const ArtworkHeader& header, const platform::Bytes& preview,
                           const platform::Bytes& thickness, std::size_t layerCount, const std::string& key) {
    out.int32(header.width);
    out.int32(header.height);
    out.int32(header.canvasType);
    out.int32(header.paperType);
    out.int32(header.plain);
    // The number passed in is stored and not header.layerCount, so a header left over from before
    // layers were added or removed cannot disagree with the records that follow. The earlier check
    // against the most layers keeps the cast from losing anything.
    out.int32(static_cast<std::int32_t>(layerCount));
    out.int32(0);
    out.float32(header.gloss);
    out.float32(header.metallic);
    out.float32(header.mapScale);
    out.float32(header.paperGrainScale);
    out.float32(header.paperScale);
    out.zeros(kReservedBytes);

    // The canvas size is repeated before each of the two previews, and the reader refuses the file
    // if a copy differs from the header.
    out.int32(header.width);
    out.int32(header.height);
    if (platform::Status ok = writeBlock(out, preview, false, key); !ok) return ok;
    out.int32(header.width);
    out.int32(header.height);
    return writeBlock(out, thickness, enciphered(header), key);
}

platform::Status writeLayer(FileWriter& out, const ArtworkLayer& layer, bool encipher, const std::string& key) {
    // These zeros, the one after metallic and the reserved bytes are placeholders that the reader
    // drops. They must still be written, since the blocks are found purely by counting bytes from
    // the start of the record.
    out.int32(0);
    out.int32(0);
    out.float32(layer.gloss);
    out.float32(layer.metallic);
    out.float32(0.0f);
    out.zeros(kReservedBytes);
    for (const platform::Bytes* block : {&layer.colour, &layer.data, &layer.info})
        if (platform::Status ok = writeBlock(out, *block, encipher, key); !ok) return ok;
    return {};
}

}  // namespace

platform::Result<platform::Bytes> encodeArtwork(const Artwork& artwork, const std::string& key) {
    // All checks come before the buffer is allocated, because the sizes computed below are right
    // only if every block has the size of the canvas.
    if (platform::Status ok = checkForWriting(artwork); !ok) return platform::fail(ok.message());
    const ArtworkHeader& header = artwork.header;
    if (platform::Status ok = checkKey(header, key); !ok) return platform::fail(ok.message());
    const bool encipher = enciphered(header);

    const std::size_t plain = pixelBytes(header.width, header.height);
    const std::size_t stored = encipher ? cipherBytes(plain) : plain;
    const std::size_t layerBytes = kLayerRecordHead + 3 * (kCountBytes + stored);
    // The exact length of the finished file. For an enciphered canvas of 100 x 50 with 2 layers,
    // plain is 20000, stored 20016 and layerBytes 4020 + 3 x 20024 = 64092, so the total is 4048 +
    // 16 + 20000 + 16 + 20016 + 128184 = 172280.
    FileWriter out(kHeaderBytes + kSizedBlockHead + plain + kSizedBlockHead + stored +
                   artwork.layers.size() * layerBytes);
    if (platform::Status ok = writeHead(out, header, artwork.preview, artwork.thickness, artwork.layers.size(), key);
        !ok)
        return platform::fail(ok.message());
    for (const ArtworkLayer& layer : artwork.layers)
        if (platform::Status ok = writeLayer(out, layer, encipher, key); !ok) return platform::fail(ok.message());
    return out.take();
}

platform::Status writeArtworkFile(const std::string& path, const Artwork& artwork, const std::string& key) {
    // The whole artwork is encoded before the file is touched, so a failed check or a cipher error
    // leaves whatever is at the path as it was.
    platform::Result<platform::Bytes> bytes = encodeArtwork(artwork, key);
    if (!bytes) return platform::fail("cannot write " + path + ": " + bytes.message());
    return platform::writeFile(path, *bytes);
}

// Produces the same bytes as encodeArtwork but asks layerAt for one layer at a time, from 0
// upwards, and writes each before asking for the next. Memory therefore holds one layer and its
// encoded copy instead of the whole painting.
platform::Status writeArtworkFileByLayer(const std::string& path, const ArtworkHeader& header,
                                         const platform::Bytes& preview, const platform::Bytes& thickness,
                                         int layerCount, const ArtworkLayerSource& layerAt, const std::string& key) {
    auto refused = [&](const std::string& why) { return platform::fail("cannot write " + path + ": " + why); };
    // A negative count becomes 0, which the head check then refuses with its message about at
    // least one layer. Cast directly, -1 would turn into a huge number.
    const std::size_t count = static_cast<std::size_t>(std::max(layerCount, 0));
    if (platform::Status ok = checkHeadForWriting(header, preview, thickness, count); !ok) return refused(ok.message());
    // The head and the key are checked before the stream is opened, so input that is refused here
    // never gets as far as the path.
    if (platform::Status ok = checkKey(header, key); !ok) return refused(ok.message());
    const bool encipher = enciphered(header);

    platform::Result<platform::FileWriteStream> stream = platform::FileWriteStream::open(path);
    if (!stream) return stream.error();
    {
        // A slight overestimate, because the plain colour preview is counted at its cipher size
        // too. For an enciphered canvas of 100 x 50 it reserves 44112 bytes and 44096 are used.
        FileWriter out(kHeaderBytes + 2 * kSizedBlockHead + 2 * cipherBytes(preview.size()));
        if (platform::Status ok = writeHead(out, header, preview, thickness, count, key); !ok)
            return refused(ok.message());
        if (platform::Status ok = stream->write(out.take()); !ok) return ok;
    }
    // One object serves all the calls, so it still holds the previous layer when layerAt is asked
    // for the next. A source has to set gloss and metallic as well as the three blocks, or the old
    // values are written again.
    ArtworkLayer layer;
    for (std::size_t i = 0; i < count; ++i) {
        if (platform::Status got = layerAt(static_cast<int>(i), layer); !got) return refused(got.message());
        // A layer can be checked only once it has been fetched, so a refusal here may come after
        // the head and earlier layers have gone to the stream. The function then returns without
        // reaching commit.
        if (platform::Status ok = checkLayerForWriting(header, layer, i); !ok) return refused(ok.message());
        FileWriter out(kLayerRecordHead + 3 * (kCountBytes + cipherBytes(layer.colour.size())));
        if (platform::Status ok = writeLayer(out, layer, encipher, key); !ok) return refused(ok.message());
        if (platform::Status ok = stream->write(out.take()); !ok) return ok;
    }
    // Reached only when every layer has been fetched, checked and written; each failure above
    // returns before it.
    return stream->commit();
}

platform::Result<Artwork> decodeArtwork(platform::ByteView file, const std::string& key, const ArtworkLimits& limits) {
    // The entire layout is checked first, so that the steps below can fail only in deciphering.
    // The spans look into file, which must stay valid until the last block has been copied out.
    platform::Result<ArtworkSpans> layout = readLayout(file, limits);
    if (!layout) return layout.error();
    const ArtworkSpans& spans = *layout;
    const std::size_t expected = pixelBytes(spans.header.width, spans.header.height);

    Artwork artwork;
    artwork.header = spans.header;
    // Values out of range do not make the file unreadable: they are replaced and logged. The
    // canvas size stays as it was, so the expected size computed above still holds.
    for (const std::string& line : repairHeaderValues(artwork.header)) platform::logWarning("artwork header: ", line);
    // Turns one span into bytes the artwork owns. The target is assigned only on success, and the
    // first failure ends the decoding, so a half-filled artwork is never returned.
    auto pixels = [&](const BlockSpan& span, platform::Bytes& into, const std::string& what) -> platform::Status {
        platform::Result<platform::Bytes> plain = blockPixels(span, expected, key, what);
        if (!plain) return platform::fail(plain.message());
        into = std::move(*plain);
        return {};
    };
    if (platform::Status ok = pixels(spans.preview, artwork.preview, "the colour preview"); !ok)
        return platform::fail(ok.message());
    if (platform::Status ok = pixels(spans.thickness, artwork.thickness, "the thickness preview"); !ok)
        return platform::fail(ok.message());
    // Sized once before the loop, so the reference to a layer taken in each round stays valid
    // while it is being filled.
    artwork.layers.resize(spans.layers.size());
    for (std::size_t i = 0; i < spans.layers.size(); ++i) {
        const LayerSpans& from = spans.layers[i];
        ArtworkLayer& layer = artwork.layers[i];
        const std::string name = "layer " + std::to_string(i);
        // A layer's gloss and metallic are taken as stored; the repair above covers the header's
        // values only.
        layer.gloss = from.gloss;
        layer.metallic = from.metallic;
        if (platform::Status ok = pixels(from.colour, layer.colour, name + "'s colour block"); !ok)
            return platform::fail(ok.message());
        if (platform::Status ok = pixels(from.data, layer.data, name + "'s data block"); !ok)
            return platform::fail(ok.message());
        if (platform::Status ok = pixels(from.info, layer.info, name + "'s info block"); !ok)
            return platform::fail(ok.message());
    }
    return artwork;
}

platform::Result<Artwork> readArtworkFile(const std::string& path, const std::string& key,
                                          const ArtworkLimits& limits) {
    platform::Result<platform::Bytes> bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    // The bytes of the file are local to this function. That works because decodeArtwork copies or
    // deciphers each block into the artwork and leaves no views behind.
    platform::Result<Artwork> artwork = decodeArtwork(*bytes, key, limits);
    if (!artwork) return platform::fail(path + ": " + artwork.message());
    return artwork;
}

// For callers that know how the thickness preview is stored; their word goes before the header's
// flag.
platform::Result<ArtworkPreview> decodeArtworkPreview(platform::ByteView file, bool thicknessPlain,
                                                      const std::string& key, const ArtworkLimits& limits) {
    return readPreview(file, thicknessPlain, key, limits);
}

// Leaves the choice to the header: with no value given, readPreview takes the thickness preview as
// enciphered exactly when the plain field is 0.
platform::Result<ArtworkPreview> decodeArtworkPreview(platform::ByteView file, const std::string& key,
                                                      const ArtworkLimits& limits) {
    return readPreview(file, std::nullopt, key, limits);
}

platform::Result<ArtworkPreview> readArtworkPreviewFile(const std::string& path, bool thicknessPlain,
                                                        const std::string& key, const ArtworkLimits& limits) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return platform::fail("cannot open " + path + ": " + error.message());
    // Asked before opening, since on some systems a folder can be opened as a stream and fails
    // only when read, and opening a pipe can wait for a writer. A link to a regular file passes,
    // because status follows links.
    if (!std::filesystem::is_regular_file(status)) return platform::fail("cannot read " + path + ": not a file");
    // Binary mode is needed because text mode may translate line-end bytes on some platforms,
    // which would shift all the offsets.
    std::ifstream file(path, std::ios::binary);
    if (!file) return platform::fail("cannot open " + path + ": " + std::strerror(errno));
    platform::Result<ArtworkPreview> preview = readPreviewFromFile(file, thicknessPlain, key, limits);
    if (!preview) return platform::fail(path + ": " + preview.message());
    return preview;
}

// Returns the first free name counting from 0. With last = 3 it tries 0, 1 and 2, and if all are
// taken it returns number 3 without looking whether that exists, so the caller must be ready to
// replace it. Nothing is created here, so a second call before the file is written gives the same
// name.
std::string nextNumberedFile(const std::string& folder, const std::string& stem, const std::string& extension,
                             int last) {
    // Adds a slash only where one is missing: both "art" and "art/" with the stem "p" give
    // "art/p". An empty folder gives the stem alone, a path relative to the working directory,
    // where adding a slash would have pointed to the root.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder + stem : folder + "/" + stem;
    for (int k = 0; k < last; ++k) {
        std::string path = prefix + std::to_string(k) + extension;
        // The entry itself, not what a link points to: a dangling link still holds the name.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
    }
    // Also the way out when last is 0 or negative: the loop does not run, and the number used is 0
    // and never a negative one.
    return prefix + std::to_string(last < 0 ? 0 : last) + extension;
}

}  // namespace gesso
