/*
 * Checks the artwork file format from both ends: artworks filled with repeatable pixels are
 * encoded, then decoded, compared at fixed byte offsets, or damaged and read again. The helpers
 * build the artworks and compute the offsets by hand, so the layout is checked against numbers
 * rather than against the encoder itself. Later tests write real files, whole or a layer at a
 * time, and make the write fail through a locked folder or a file size limit; the previous file
 * must then survive unchanged, with nothing beside it. Header repair, previews and the choice of
 * numbered file names are covered too.
 */
#include "documents/artwork_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cipher/aes_cipher.h"
#include "platform/files/file_system.h"
#include "tests/support/temp_dir.h"

namespace gesso {
namespace {

// Both keys are 32 bytes long, the length AES-256 takes; a shorter one is refused when a saved
// artwork is encoded.
const std::string kKey = "31415926535897932384626433832795";
const std::string kOtherKey = "27182818284590452353602874713526";

// Pixels that differ from block to block and from byte to byte, so a swapped, shifted or
// truncated block shows.
platform::Bytes pattern(int width, int height, int seed) {
    // Four bytes per pixel. The width is widened first so that the whole product is computed in
    // size_t and not in int.
    platform::Bytes bytes(static_cast<std::size_t>(width) * height * 4);
    // Adding 1 keeps seed 0 from starting at state 0. The arithmetic is unsigned, so it wraps at
    // 32 bits and gives the same bytes on every run, which lets a test build the same artwork
    // twice and compare.
    std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after a few steps.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Builds a valid artwork whose blocks differ from one another, so a block stored in the wrong
// place is noticed. A plain of 1 makes it an autosave, 0 a saved artwork with enciphered blocks.
Artwork makeArtwork(int width, int height, int layers, int plain) {
    Artwork artwork;
    // The 0 after plain is the header's own layer count, left unset on purpose of the tests: the
    // encoder has to take the count from the layers. The floats all lie within the ranges the
    // reader accepts, so it hands them back unrepaired.
    artwork.header = {width, height, /*canvasType*/ 2, /*paperType*/ 1, plain, 0, 0.65f, 0.125f, 0.3f, 0.15f, 1.75f};
    artwork.preview = pattern(width, height, 100);
    artwork.thickness = pattern(width, height, 101);
    for (int i = 0; i < layers; ++i) {
        ArtworkLayer layer;
        // Layer i uses seeds 3i to 3i + 2, so layer 1 has 3, 4 and 5. They stay clear of the
        // preview's 100 and the thickness's 101 up to 33 layers; layer 33 would take 99, 100 and
        // 101.
        layer.colour = pattern(width, height, 3 * i);
        layer.data = pattern(width, height, 3 * i + 1);
        layer.info = pattern(width, height, 3 * i + 2);
        layer.gloss = 0.5f + 0.1f * static_cast<float>(i);
        layer.metallic = 0.25f * static_cast<float>(i);
        artwork.layers.push_back(std::move(layer));
    }
    return artwork;
}

// The readers and writers of single values copy bytes instead of casting the pointer, because
// fields need not be aligned: in the 100 x 100 saved artwork the 8-byte colour count lies at
// 88116, which is no multiple of 8. None of them checks the range, so the caller must first know
// that the file is long enough.
std::int32_t int32At(const platform::Bytes& file, std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);  // the machines here are little-endian, as the format is
    return value;
}
std::int64_t int64At(const platform::Bytes& file, std::size_t at) {
    std::int64_t value = 0;
    std::memcpy(&value, file.data() + at, 8);
    return value;
}
// Reuses the integer read and reinterprets its 32 bits, so the value is compared exactly as
// stored, with no conversion.
float floatAt(const platform::Bytes& file, std::size_t at) { return std::bit_cast<float>(int32At(file, at)); }
void putInt32(platform::Bytes& file, std::size_t at, std::int32_t value) { std::memcpy(file.data() + at, &value, 4); }
void putInt64(platform::Bytes& file, std::size_t at, std::int64_t value) { std::memcpy(file.data() + at, &value, 8); }
// Copies count bytes from at. Both ends must lie within the file, which is why the tests assert
// sizes or counts before slicing.
platform::Bytes slice(const platform::Bytes& file, std::size_t at, std::size_t count) {
    return platform::Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at + count));
}

// Compares every header value, both previews and all layers. Floats are compared exactly, which
// holds because the format stores their bits, but only for values the reader does not repair.
void expectSameArtwork(const Artwork& read, const Artwork& written) {
    const ArtworkHeader& a = read.header;
    const ArtworkHeader& b = written.header;
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.canvasType, b.canvasType);
    EXPECT_EQ(a.paperType, b.paperType);
    EXPECT_EQ(a.plain, b.plain);
    // The count read is compared with the number of layers, not with the written header, whose own
    // count makeArtwork leaves at 0.
    EXPECT_EQ(a.layerCount, static_cast<int>(written.layers.size()));
    EXPECT_EQ(a.gloss, b.gloss);
    EXPECT_EQ(a.metallic, b.metallic);
    EXPECT_EQ(a.mapScale, b.mapScale);
    EXPECT_EQ(a.paperGrainScale, b.paperGrainScale);
    EXPECT_EQ(a.paperScale, b.paperScale);
    EXPECT_TRUE(read.preview == written.preview);
    EXPECT_TRUE(read.thickness == written.thickness);
    // Stops here on a mismatch, since the loop indexes both lists by the same i. An ASSERT in a
    // helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(read.layers.size(), written.layers.size());
    for (std::size_t i = 0; i < read.layers.size(); ++i) {
        EXPECT_TRUE(read.layers[i].colour == written.layers[i].colour) << "layer " << i;
        EXPECT_TRUE(read.layers[i].data == written.layers[i].data) << "layer " << i;
        EXPECT_TRUE(read.layers[i].info == written.layers[i].info) << "layer " << i;
        EXPECT_EQ(read.layers[i].gloss, written.layers[i].gloss);
        EXPECT_EQ(read.layers[i].metallic, written.layers[i].metallic);
    }
}

// Where the blocks of a 1-layer 100 x 100 artwork lie: the header, then block A (8 bytes of size,
// 8 of count), block B likewise, then the layer record's 4020 bytes and its three counted blocks.
struct Offsets {
    // The Count fields point at a block's 8-byte length and the Bytes fields at the data after it.
    // `layer` is the start of the layer record, and `end` is the size the whole file must have.
    std::size_t previewCount, previewBytes, thicknessCount, thicknessBytes, layer, colourCount, dataCount, infoCount,
        end;
};
// `stored` is the length of an enciphered or plain block on disk: 40016 in a saved artwork, 40000
// in an autosave. The preview's length is fixed at 40000 because it is plain in both.
Offsets offsetsFor(std::size_t stored) {
    Offsets o{};
    // The header takes 4048 bytes and the block's width and height 8 more, so the count lies at
    // 4056 and the pixels at 4064. With 40016 stored, the thickness count follows at 44072 and the
    // layer record at 84096.
    o.previewCount = 4048 + 8;
    o.previewBytes = o.previewCount + 8;
    o.thicknessCount = o.previewBytes + 40000 + 8;
    o.thicknessBytes = o.thicknessCount + 8;
    o.layer = o.thicknessBytes + stored;
    o.colourCount = o.layer + 4020;
    o.dataCount = o.colourCount + 8 + stored;
    o.infoCount = o.dataCount + 8 + stored;
    o.end = o.infoCount + 8 + stored;
    return o;
}

// Runs the whole round trip for both kinds of file. A 7 x 5 block is 140 bytes, not a multiple of
// 16, so the saved artwork also exercises padding, to 144 bytes, and its removal.
TEST(ArtworkFileTest, ThreeLayersReadBackAsWritten) {
    for (int plain : {0, 1}) {
        SCOPED_TRACE(plain ? "autosave" : "saved artwork");
        Artwork artwork = makeArtwork(7, 5, 3, plain);
        platform::Result<platform::Bytes> file = encodeArtwork(artwork, kKey);
        ASSERT_TRUE(file) << file.message();
        platform::Result<Artwork> read = decodeArtwork(*file, kKey);
        ASSERT_TRUE(read) << read.message();
        expectSameArtwork(*read, artwork);

        // The first overload is told whether the thickness is plain; the second, below, takes it
        // from the file's own header. Both must find the same thickness.
        platform::Result<ArtworkPreview> preview = decodeArtworkPreview(*file, plain == 1, kKey);
        ASSERT_TRUE(preview) << preview.message();
        EXPECT_EQ(preview->width, 7);
        EXPECT_EQ(preview->height, 5);
        EXPECT_TRUE(preview->colour == artwork.preview);
        EXPECT_TRUE(preview->thickness == artwork.thickness);
        platform::Result<ArtworkPreview> byFlag = decodeArtworkPreview(*file, kKey);
        ASSERT_TRUE(byFlag) << byFlag.message();
        EXPECT_TRUE(byFlag->thickness == artwork.thickness);
    }
}

// Fixes the saved layout byte by byte. A reader and writer changed together would still pass the
// round trip, but would fail here.
TEST(ArtworkFileTest, SavedBlocksAreAes256EcbOfThePixelsAtTheirOffsets) {
    Artwork artwork = makeArtwork(100, 100, 1, 0);
    platform::Result<platform::Bytes> encoded = encodeArtwork(artwork, kKey);
    ASSERT_TRUE(encoded) << encoded.message();
    const platform::Bytes& file = *encoded;
    const Offsets o = offsetsFor(40016);
    ASSERT_EQ(file.size(), o.end);
    // A literal beside the computed end, so that a mistake in offsetsFor cannot hide: 4048 + 16 +
    // 40000 + 16 + 40016 + 4020 + 3 x 40024 = 208188.
    EXPECT_EQ(file.size(), 208188u);

    EXPECT_EQ(int32At(file, 0), 100);
    EXPECT_EQ(int32At(file, 4), 100);
    EXPECT_EQ(int32At(file, 8), 2);
    EXPECT_EQ(int32At(file, 12), 1);
    EXPECT_EQ(int32At(file, 16), 0);
    // The layer count is 1 here although the header passed in held 0.
    EXPECT_EQ(int32At(file, 20), 1);
    // This word has no counterpart in ArtworkHeader and is written as zero, as are the 4000 bytes
    // from 48 up to the header's end at 4048.
    EXPECT_EQ(int32At(file, 24), 0);
    EXPECT_EQ(floatAt(file, 28), 0.65f);
    EXPECT_EQ(floatAt(file, 44), 1.75f);
    EXPECT_TRUE(slice(file, 48, 4000) == platform::Bytes(4000, 0));

    // Each preview block repeats the canvas width and height before its count; the reader refuses
    // a file in which they disagree with the header.
    EXPECT_EQ(int32At(file, 4048), 100);
    EXPECT_EQ(int32At(file, 4052), 100);
    EXPECT_EQ(int64At(file, o.previewCount), 40000);  // block A is never enciphered
    EXPECT_TRUE(slice(file, o.previewBytes, 40000) == artwork.preview);
    EXPECT_EQ(int32At(file, o.thicknessCount - 8), 100);
    EXPECT_EQ(int64At(file, o.thicknessCount), 40016);  // 40000 is whole blocks: PKCS#7 adds one more

    // The record opens with two zero integers, then holds the layer's gloss and metallic at 8 and
    // 12. For layer 0 makeArtwork gives 0.5 and 0.
    EXPECT_EQ(int32At(file, o.layer), 0);
    EXPECT_EQ(int32At(file, o.layer + 4), 0);
    EXPECT_EQ(floatAt(file, o.layer + 8), 0.5f);
    EXPECT_EQ(floatAt(file, o.layer + 12), 0.0f);
    EXPECT_EQ(floatAt(file, o.layer + 16), 0.0f);

    // Pairs the place of a stored count with the pixels expected behind it, so all four enciphered
    // blocks go through the same checks.
    struct Block {
        const char* name;
        std::size_t count;
        const platform::Bytes* plain;
    };
    const ArtworkLayer& layer = artwork.layers[0];
    for (const Block& block :
         {Block{"thickness", o.thicknessCount, &artwork.thickness}, Block{"colour", o.colourCount, &layer.colour},
          Block{"data", o.dataCount, &layer.data}, Block{"info", o.infoCount, &layer.info}}) {
        SCOPED_TRACE(block.name);
        ASSERT_EQ(int64At(file, block.count), 40016);
        platform::Bytes cipherText = slice(file, block.count + 8, 40016);
        EXPECT_FALSE(cipherText == slice(*block.plain, 0, 40000));
        // Deciphers the block on its own, straight from the cipher, so the check does not lean on
        // the artwork reader. The result must also have lost its 16 bytes of padding to equal the
        // pixels.
        platform::Result<platform::Bytes> plain = platform::AesCipher::decrypt(cipherText, kKey);
        ASSERT_TRUE(plain) << plain.message();
        EXPECT_TRUE(*plain == *block.plain);
    }
}

TEST(ArtworkFileTest, LargeBlocksHoldTheCipherTextOfTheWholeBlock) {
    // The writer enciphers big blocks piece by piece; the file must not show it. Sizes below, at
    // and above one piece, an exact number of pieces, and pieces plus a rest.
    for (auto [width, height] : {std::pair{100, 100}, std::pair{256, 256}, std::pair{512, 256}, std::pair{300, 301}}) {
        // The four sizes give blocks of 40000, 262144, 524288 and 361200 bytes.
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Artwork artwork = makeArtwork(width, height, 1, 0);
        const platform::Bytes file = encodeArtwork(artwork, kKey).value();
        const std::size_t plain = static_cast<std::size_t>(width) * height * 4;
        // Header, block A's size and count, its plain pixels, then block B's width and height.
        const std::size_t thicknessCount = 4048 + 16 + plain + 8;
        // One call over the whole block is the reference. ECB has no initial vector, so equal
        // pixels under one key give equal cipher text, and padding may appear only at the very end
        // of the block.
        const platform::Bytes expected = platform::AesCipher::encrypt(artwork.thickness, kKey).value();
        ASSERT_EQ(int64At(file, thicknessCount), static_cast<std::int64_t>(expected.size()));
        EXPECT_TRUE(slice(file, thicknessCount + 8, expected.size()) == expected);
        // Skips the thickness, the layer record and the two counted blocks for colour and data.
        // The info block is the last in the file, so an error in the length of any earlier block
        // would shift it and show here.
        const std::size_t infoCount = thicknessCount + 8 + expected.size() + 4020 + 2 * (8 + expected.size());
        EXPECT_TRUE(slice(file, infoCount + 8, expected.size()) ==
                    platform::AesCipher::encrypt(artwork.layers[0].info, kKey).value());
        EXPECT_EQ(file.size(), infoCount + 8 + expected.size());
    }
}

TEST(ArtworkFileTest, AnAutosaveKeepsEveryBlockReadableAsItIs) {
    const Artwork artwork = makeArtwork(100, 100, 1, 1);
    platform::Result<platform::Bytes> encoded = encodeArtwork(artwork, kKey);
    ASSERT_TRUE(encoded) << encoded.message();
    const platform::Bytes& file = *encoded;
    // Without padding each of the four blocks is 16 bytes shorter than in a saved artwork, which
    // gives 208188 - 64 = 208124 bytes in all.
    const Offsets o = offsetsFor(40000);
    ASSERT_EQ(file.size(), o.end);
    EXPECT_EQ(file.size(), 208124u);
    EXPECT_EQ(int32At(file, 16), 1);
    const ArtworkLayer& layer = artwork.layers[0];
    for (auto [count, plain] :
         {std::pair{o.thicknessCount, &artwork.thickness}, std::pair{o.colourCount, &layer.colour},
          std::pair{o.dataCount, &layer.data}, std::pair{o.infoCount, &layer.info}}) {
        EXPECT_EQ(int64At(file, count), 40000);
        EXPECT_TRUE(slice(file, count + 8, 40000) == *plain);
    }
    // A plain file does not need the key.
    platform::Result<Artwork> read = decodeArtwork(file, "");
    ASSERT_TRUE(read) << read.message();
    expectSameArtwork(*read, artwork);
}

// Each case damages a fresh copy of one good file and expects a message that names the trouble, so
// a file refused for some other reason does not pass.
TEST(ArtworkFileTest, BrokenFilesFailSayingWhy) {
    // A 4 x 3 sheet: 48 plain bytes per block, 64 enciphered. Two layers.
    const Artwork artwork = makeArtwork(4, 3, 2, 0);
    const platform::Bytes good = encodeArtwork(artwork, kKey).value();
    // Worked out, the thickness count lies at 4120, the first layer record at 4192, its colour
    // count at 8212 and the second record at 8428. The file is 12664 bytes long.
    const std::size_t thicknessCount = 4048 + 16 + 48 + 8;
    const std::size_t firstLayer = thicknessCount + 8 + 64;
    const std::size_t firstColourCount = firstLayer + 4020;
    // 72 is one stored block with its count: 8 + 64.
    const std::size_t secondLayer = firstLayer + 4020 + 3 * 72;
    ASSERT_EQ(good.size(), secondLayer + 4020 + 3 * 72);

    // The key and limits have defaults, so a case names them only when they are what makes the
    // reading fail.
    struct Case {
        const char* name;
        std::function<void(platform::Bytes&)> damage;
        const char* says;  // a part of the message
        std::string key = kKey;
        ArtworkLimits limits = {};
    };
    // These three build the damage from an offset and a value. They capture by copy, because the
    // function runs later, in the loop below.
    auto truncateTo = [](std::size_t size) { return [size](platform::Bytes& f) { f.resize(size); }; };
    auto setInt32 = [](std::size_t at, std::int32_t v) { return [at, v](platform::Bytes& f) { putInt32(f, at, v); }; };
    auto setInt64 = [](std::size_t at, std::int64_t v) { return [at, v](platform::Bytes& f) { putInt64(f, at, v); }; };
    // The header's fields are hit by offset: 0 width, 4 height, 20 layer count. Cuts go up to one
    // byte short of the end, and counts cover too large, negative and merely wrong, as 48 where
    // the cipher text is 64.
    const std::vector<Case> cases = {
        {"empty", truncateTo(0), "truncated"},
        {"cut in the header", truncateTo(100), "truncated"},
        {"cut before block A's count", truncateTo(4048 + 10), "truncated"},
        {"cut in block A", truncateTo(4048 + 16 + 20), "truncated"},
        {"cut in block B", truncateTo(thicknessCount + 8 + 63), "the thickness preview"},
        {"cut in a layer record", truncateTo(firstLayer + 2000), "layer 0's record"},
        {"cut in the last block", truncateTo(good.size() - 1), "layer 1's info block"},
        {"a wrong key", [](platform::Bytes&) {}, "decipher", kOtherKey},
        {"a count that runs past the end", setInt64(firstColourCount, std::int64_t{1} << 40), "byte count"},
        {"a negative count", setInt64(thicknessCount, -64), "byte count of -64"},
        {"a plain count in a saved artwork", setInt64(thicknessCount, 48), "byte count of 48"},
        {"a negative width", setInt32(0, -4), "not a size"},
        {"a zero height", setInt32(4, 0), "not a size"},
        {"a huge width", setInt32(0, 1 << 30), "largest side"},
        {"too many pixels",
         [](platform::Bytes& f) {
             // Two sides of 8192 are needed because the case is about their product, 67108864
             // pixels: a side that is itself too long gives the largest side message instead.
             putInt32(f, 0, 8192);
             putInt32(f, 4, 8192);
         },
         "largest sheet"},
        {"too many layers", setInt32(20, 65), "most layers"},
        {"layers beyond a small limit", setInt32(20, 2), "most layers", kKey, ArtworkLimits{64, 1024, 1}},
        {"no layers", setInt32(20, 0), "at least one layer"},
        {"a negative layer count", setInt32(20, -1), "at least one layer"},
        {"more layers than records", setInt32(20, 3), "layer 2's record"},
        {"fewer layers than records", setInt32(20, 1), "after its last layer"},
        {"bytes after the last layer", [](platform::Bytes& f) { f.push_back(0); }, "after its last layer"},
        {"block A not the canvas size", setInt32(4048, 2), "not the canvas size"},
        {"block B not the canvas size", setInt32(thicknessCount - 4, 6), "not the canvas size"},
        {"a block that deciphers to the wrong size",
         [&](platform::Bytes& f) {
             // 50 bytes encipher to 64, the count of a 48-byte block.
             platform::Bytes fifty = pattern(5, 3, 7);
             // pattern gives 5 x 3 x 4 = 60 bytes, cut to 50. PKCS#7 adds 14, making 64, so the
             // stored count looks right and the error appears only once the block is deciphered.
             fifty.resize(50);
             platform::Bytes other = platform::AesCipher::encrypt(fifty, kKey).value();
             ASSERT_EQ(other.size(), 64u);
             std::memcpy(f.data() + firstColourCount + 8, other.data(), 64);
         },
         "deciphers to 50 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for every case, so one case's damage does not reach the next.
        platform::Bytes file = good;
        c.damage(file);
        platform::Result<Artwork> read = decodeArtwork(file, c.key, c.limits);
        ASSERT_FALSE(read);
        EXPECT_NE(read.message().find(c.says), std::string::npos) << read.message();
    }
}

TEST(ArtworkFileTest, ThePreviewReaderNeedsOnlyTheHeaderAndTheTwoPreviews) {
    const Artwork artwork = makeArtwork(4, 3, 2, 0);
    const platform::Bytes good = encodeArtwork(artwork, kKey).value();
    // Header, block A's 16 + 48 bytes and block B's 16 + 64 end at 4192, where the first layer
    // record begins.
    const std::size_t previewsEnd = 4048 + 16 + 48 + 16 + 64;
    platform::Bytes previewsOnly(good.begin(), good.begin() + previewsEnd);
    platform::Result<ArtworkPreview> preview = decodeArtworkPreview(previewsOnly, false, kKey);
    ASSERT_TRUE(preview) << preview.message();
    EXPECT_TRUE(preview->thickness == artwork.thickness);

    // Each case pairs a length of the good file with how it is read, so the last two fail on an
    // uncut preview part purely because of the flag or the key.
    struct Case {
        const char* name;
        std::size_t size;
        bool thicknessPlain;
        std::string key;
    };
    for (const Case& c :
         {Case{"cut in block B", previewsEnd - 1, false, kKey}, Case{"cut in the header", 4000, false, kKey},
          Case{"read as plain", previewsEnd, true, kKey}, Case{"a wrong key", previewsEnd, false, kOtherKey}}) {
        SCOPED_TRACE(c.name);
        platform::Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.size));
        // Read as plain, block B should count 48 bytes, but the saved file says 64, so the wrong
        // flag is an error and not a garbled picture.
        platform::Result<ArtworkPreview> read = decodeArtworkPreview(file, c.thicknessPlain, c.key);
        EXPECT_FALSE(read);
    }
    // The file is good, but a 4 x 3 sheet is larger than these limits allow, so the preview reader
    // must apply them as well.
    ArtworkLimits small{2, 4, 1};
    EXPECT_FALSE(decodeArtworkPreview(good, false, kKey, small));
}

// Every artwork here is refused both in memory and on the way to disk, and the file already at the
// path keeps its contents.
TEST(ArtworkFileTest, ArtworksThatCouldNotBeReadBackAreNotWritten) {
    struct Case {
        const char* name;
        // Changes an otherwise valid two-layer artwork in one respect, so that change alone
        // explains the refusal.
        std::function<void(Artwork&)> change;
        std::string key = kKey;
    };
    const std::vector<Case> cases = {
        {"no layers", [](Artwork& a) { a.layers.clear(); }},
        {"a zero width", [](Artwork& a) { a.header.width = 0; }},
        {"a short preview", [](Artwork& a) { a.preview.pop_back(); }},
        {"a long info block", [](Artwork& a) { a.layers[1].info.push_back(0); }},
        {"a key that is not 32 bytes", [](Artwork&) {}, "1234"},
    };
    testing_support::TempDir dir;
    const std::string path = dir.file("image0.img");
    // The old content need not be an artwork; it only has to be recognisable after the refused
    // write.
    testing_support::writeFileBytes(path, "the old file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Artwork artwork = makeArtwork(4, 3, 2, 0);
        c.change(artwork);
        EXPECT_FALSE(encodeArtwork(artwork, c.key));
        EXPECT_FALSE(writeArtworkFile(path, artwork, c.key));
        EXPECT_EQ(testing_support::readFileBytes(path), "the old file");
    }
}

// Makes a folder refuse new files for as long as the object lives: by its rights, or, for root
// (whom rights do not stop), by the file system's immutable flag.
class UnwritableFolder {
public:
    // Either way of locking may fail, for instance on a file system without the flag. The
    // constructor records only what it managed to change; callers ask holds() for the outcome.
    explicit UnwritableFolder(const std::string& path) : m_path(path) {
        if (::geteuid() != 0) {
            m_changedMode = ::chmod(path.c_str(), 0555) == 0;
            return;
        }
        // The flag is set through an open descriptor of the folder itself, so it is opened for
        // reading as a directory.
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Adds the immutable bit to the flags just read, so the others are kept. The original
            // flags go to m_flags for the destructor.
            int immutable = flags | FS_IMMUTABLE_FL;
            m_changedFlags = ::ioctl(fd, FS_IOC_SETFLAGS, &immutable) == 0;
            m_flags = flags;
        }
        ::close(fd);
    }
    // Gives back write access so that the temporary folder around it can be removed. The object
    // must therefore be destroyed before the TempDir that owns the path.
    ~UnwritableFolder() {
        if (m_changedMode) ::chmod(m_path.c_str(), 0755);
        if (m_changedFlags) {
            int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                ::ioctl(fd, FS_IOC_SETFLAGS, &m_flags);
                ::close(fd);
            }
        }
    }
    // A copy would undo the lock a second time, or while the first object still counts on it.
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Whether a new file really cannot be made in it.
    bool holds() const {
        // Tries the real operation instead of looking at rights or flags. O_EXCL makes the open
        // succeed only by creating a file, which is then removed again, so the folder stays as it
        // was.
        std::string probe = m_path + "/probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::string m_path;
    // At most one of these two is set, and it tells the destructor which change to undo; with
    // neither set it does nothing.
    bool m_changedMode = false;
    bool m_changedFlags = false;
    int m_flags = 0;
};

// Lets files grow to at most `bytes` for as long as the object lives, as a full disk would.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, since by default SIGXFSZ ends the
    // process. Both settings belong to the whole process, so any other file written meanwhile is
    // limited too; keep the object's scope small.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the
        // soft one again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // The handler comes back after the limit, so no write can meet the low limit with the
        // default action in force.
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Gives each test a folder holding exactly one good artwork file, and a check that it is still
// there, unchanged and alone.
class ArtworkWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::createFolder(m_folder));
        // Encoded separately from the file written next. The two agree because the pixels and the
        // cipher text are the same on every run.
        m_old = encodeArtwork(makeArtwork(8, 8, 1, 0), kKey).value();
        ASSERT_TRUE(writeArtworkFile(m_path, makeArtwork(8, 8, 1, 0), kKey));
    }
    // Compares the bytes and then the folder's listing, so a leftover from an interrupted write is
    // found even when the old file is intact. It can run while the folder is locked, because
    // reading and listing stay allowed.
    void expectOldFileAlone() {
        platform::Result<platform::Bytes> now = platform::readFile(m_path);
        ASSERT_TRUE(now) << now.message();
        EXPECT_TRUE(*now == m_old);
        std::vector<std::string> files = platform::listFolder(m_folder, "*").value();
        EXPECT_EQ(files, std::vector<std::string>{m_path}) << "a temporary file was left behind";
    }

    testing_support::TempDir m_dir;
    // Initialised from m_dir, as is m_path, so m_dir must stay declared first. The subfolder keeps
    // the listing to the artwork alone and can be locked without touching the temporary folder
    // above it.
    std::string m_folder = m_dir.file("lib");
    std::string m_path = m_dir.file("lib/image0.img");
    platform::Bytes m_old;
};

TEST_F(ArtworkWriteTest, WritesTheEncodedBytesAndReadsThemBack) {
    Artwork artwork = makeArtwork(16, 9, 2, 0);
    ASSERT_TRUE(writeArtworkFile(m_path, artwork, kKey));
    EXPECT_TRUE(platform::readFile(m_path).value() == encodeArtwork(artwork, kKey).value());
    platform::Result<Artwork> read = readArtworkFile(m_path, kKey);
    ASSERT_TRUE(read) << read.message();
    expectSameArtwork(*read, artwork);
}

TEST_F(ArtworkWriteTest, AFolderThatCannotBeWrittenLeavesTheOldFile) {
    // A local object, so it unlocks the folder before the fixture's m_dir is destroyed, also when
    // the test is skipped or an assertion leaves early.
    UnwritableFolder locked(m_folder);
    if (!locked.holds()) GTEST_SKIP() << "this machine cannot make a folder unwritable";
    platform::Status written = writeArtworkFile(m_path, makeArtwork(16, 16, 2, 0), kKey);
    ASSERT_FALSE(written);
    // The message has to contain the target's path, so that whoever reads it knows which file was
    // not saved.
    EXPECT_NE(written.message().find(m_path), std::string::npos) << written.message();
    expectOldFileAlone();
}

TEST_F(ArtworkWriteTest, AFullDiskLeavesTheOldFile) {
    platform::Status written;
    {
        // 65536 bytes hold the header but not the first preview, which is 256 x 256 x 4 = 262144
        // bytes, so the write breaks off partway. The block ends the limit before anything is
        // checked.
        FileSizeLimit full(64 * 1024);
        written = writeArtworkFile(m_path, makeArtwork(256, 256, 1, 0), kKey);
    }
    ASSERT_FALSE(written);
    expectOldFileAlone();
}

// The layers of the artwork handed out one at a time, as the save reads them from the GPU.
ArtworkLayerSource layersOf(const Artwork& artwork, int* asked = nullptr) {
    // Holds the artwork and the counter by reference and pointer, so both must outlive the source.
    // Each call copies one layer into the caller's; the counter may be null.
    return [&artwork, asked](int index, ArtworkLayer& into) -> platform::Status {
        if (asked) ++*asked;
        into = artwork.layers[static_cast<std::size_t>(index)];
        return {};
    };
}

// Passes the number of layers separately, taken from the list, because the header's own count is 0
// in these artworks. The key is fixed to kKey.
platform::Status writeByLayer(const std::string& path, const Artwork& artwork, const ArtworkLayerSource& source) {
    return writeArtworkFileByLayer(path, artwork.header, artwork.preview, artwork.thickness,
                                   static_cast<int>(artwork.layers.size()), source, kKey);
}

TEST_F(ArtworkWriteTest, ALayerAtATimeWritesTheSameBytesAsTheWholeArtwork) {
    for (int plain : {0, 1}) {
        // 61 x 7: blocks that are not a whole number of cipher blocks.
        Artwork artwork = makeArtwork(61, 7, 3, plain);
        // Each block is 61 x 7 x 4 = 1708 bytes and is stored as 1712 when enciphered.
        int asked = 0;
        ASSERT_TRUE(writeByLayer(m_path, artwork, layersOf(artwork, &asked)));
        // One request per layer: a source that reads from the GPU should not have to deliver a
        // layer twice.
        EXPECT_EQ(asked, 3);
        EXPECT_TRUE(platform::readFile(m_path).value() == encodeArtwork(artwork, kKey).value()) << "plain " << plain;
        platform::Result<Artwork> read = readArtworkFile(m_path, kKey);
        ASSERT_TRUE(read) << read.message();
        expectSameArtwork(*read, artwork);
    }
}

TEST_F(ArtworkWriteTest, ALayerThatCannotBeHadOrIsMisSizedLeavesTheOldFile) {
    const Artwork artwork = makeArtwork(16, 16, 3, 0);
    // Each source hands over good layers first and goes wrong at a later one. Its own message, or
    // the layer and block at fault, must reach the caller.
    struct Case {
        const char* name;
        ArtworkLayerSource source;
        const char* says;
    };
    const Case cases[] = {
        {"the second layer fails",
         [&](int index, ArtworkLayer& into) -> platform::Status {
             if (index == 1) return platform::fail("no pixels");
             into = artwork.layers[static_cast<std::size_t>(index)];
             return {};
         },
         "no pixels"},
        {"the last layer's info is short",
         [&](int index, ArtworkLayer& into) -> platform::Status {
             into = artwork.layers[static_cast<std::size_t>(index)];
             // The info block should be 16 x 16 x 4 = 1024 bytes. The size can be checked only
             // when the layer arrives, unlike in the whole-artwork write, where all layers are at
             // hand.
             if (index == 2) into.info.resize(10);
             return {};
         },
         "layer 2's info"},
    };
    for (const Case& c : cases) {
        platform::Status written = writeByLayer(m_path, artwork, c.source);
        ASSERT_FALSE(written) << c.name;
        EXPECT_NE(written.message().find(c.says), std::string::npos) << c.name << ": " << written.message();
        expectOldFileAlone();
    }
    // With no layers the source has nothing to give, and the write must be refused without harm to
    // the old file.
    Artwork none = artwork;
    none.layers.clear();
    EXPECT_FALSE(writeByLayer(m_path, none, layersOf(none)));
    expectOldFileAlone();
}

TEST_F(ArtworkWriteTest, ALayerAtATimeOnAFullDiskLeavesTheOldFile) {
    const Artwork artwork = makeArtwork(256, 256, 2, 0);
    platform::Status written;
    {
        // The same 65536-byte limit as for the whole artwork, here against the path that receives
        // its layers one by one.
        FileSizeLimit full(64 * 1024);
        written = writeByLayer(m_path, artwork, layersOf(artwork));
    }
    ASSERT_FALSE(written);
    expectOldFileAlone();
}

TEST(ArtworkFileTest, AMissingOrBrokenFileNamesItsPath) {
    testing_support::TempDir dir;
    platform::Result<Artwork> missing = readArtworkFile(dir.file("image9.img"), kKey);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.message().find("image9.img"), std::string::npos) << missing.message();

    const std::string path = dir.file("broken.img");
    // 5000 bytes are enough for the 4048-byte header, so this is not a short file: its width reads
    // as 0x78787878, far above the largest side.
    testing_support::writeFileBytes(path, std::string(5000, 'x'));
    platform::Result<Artwork> broken = readArtworkFile(path, kKey);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.message().find("broken.img"), std::string::npos) << broken.message();
    EXPECT_EQ(testing_support::readFileBytes(path), std::string(5000, 'x'));  // reading changes nothing
}

// When every number up to the last is taken, the last name is returned all the same, so the caller
// will write over that file: with 0 to 3 taken and a last of 3, the answer is image3.img.
TEST(ArtworkFileTest, NumberedFilesTakeTheSmallestFreeNumberUpToTheLast) {
    struct Case {
        const char* name;
        std::vector<int> taken;
        int last;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"none taken", {}, 2000, "image0.img"},
        {"0 and 1 taken", {0, 1}, 2000, "image2.img"},
        {"a gap", {0, 2}, 2000, "image1.img"},
        {"all taken", {0, 1, 2, 3}, 3, "image3.img"},
        {"all but the last taken", {0, 1, 2}, 3, "image3.img"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so numbers taken in one do not count in the next.
        testing_support::TempDir dir;
        for (int k : c.taken) testing_support::writeFileBytes(dir.file("image" + std::to_string(k) + ".img"), "x");
        // Asked with and without a slash at the folder's end; both must give the same path, with a
        // single slash.
        EXPECT_EQ(nextNumberedFile(dir.path().string() + "/", "image", ".img", c.last), dir.file(c.expected));
        EXPECT_EQ(nextNumberedFile(dir.path().string(), "image", ".img", c.last), dir.file(c.expected));
    }
}

TEST(ArtworkFileTest, NumberedFilesSkipNamesTakenByFoldersAndLinks) {
    testing_support::TempDir dir;
    ASSERT_TRUE(platform::createFolder(dir.file("image0.img")));
    // The link points to nothing. A check that follows links would call the name free, so the
    // search has to look at the link itself.
    std::filesystem::create_symlink(dir.file("nowhere.img"), dir.file("image1.img"));
    testing_support::writeFileBytes(dir.file("image2.img"), "x");
    EXPECT_EQ(nextNumberedFile(dir.path().string(), "image", ".img", 2000), dir.file("image3.img"));
}

TEST(ArtworkFileTest, ThePaintingOfTheMostLayersIsWrittenAndOneMoreIsNot) {
    // Tiny plain sheets, 16 bytes a block, keep the largest layer count cheap to test.
    const Artwork most = makeArtwork(2, 2, kMaxArtworkLayers, 1);
    platform::Result<platform::Bytes> bytes = encodeArtwork(most, kKey);
    ASSERT_TRUE(bytes) << bytes.message();
    platform::Result<Artwork> read = decodeArtwork(*bytes, kKey);
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->layers.size(), static_cast<std::size_t>(kMaxArtworkLayers));

    // One more could be written but never read back, so it is not written.
    Artwork tooMany = makeArtwork(2, 2, kMaxArtworkLayers + 1, 1);
    platform::Result<platform::Bytes> refused = encodeArtwork(tooMany, kKey);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("most layers"), std::string::npos) << refused.message();
}

// A 2 x 2 autosave whose header holds a canvas type and a paper type of 999, a gloss that is not
// a number and an infinite map scale; its other values are in range.
const std::string kBadHeaderFixture = std::string(GESSO_TEST_SOURCE_DIR) + "/documents/data/bad-header-values.img";

// A bad header value does not make a painting unreadable: it is replaced by a default while the
// good values beside it are kept, as metallic 0.5 is in the fixture.
TEST(ArtworkFileTest, HeaderValuesOutOfRangeTakeTheirDefaults) {
    platform::Result<Artwork> fixture = readArtworkFile(kBadHeaderFixture, kKey);
    ASSERT_TRUE(fixture) << fixture.message();
    EXPECT_EQ(fixture->header.canvasType, 0);
    EXPECT_EQ(fixture->header.paperType, 0);
    EXPECT_FLOAT_EQ(fixture->header.gloss, 0.83f);
    EXPECT_FLOAT_EQ(fixture->header.metallic, 0.5f);
    EXPECT_FLOAT_EQ(fixture->header.mapScale, 0.79f);
    EXPECT_FLOAT_EQ(fixture->header.paperGrainScale, 0.3f);
    EXPECT_FLOAT_EQ(fixture->header.paperScale, 1.5f);
    ASSERT_EQ(fixture->layers.size(), 1u);

    struct Case {
        const char* name;
        std::function<void(ArtworkHeader&)> set;
        std::function<bool(const ArtworkHeader&)> expected;
        // How many entries repairHeaderValues returns, one for each value it replaced: 0 for a
        // good header, 5 when all five floats are broken.
        std::size_t lines;
    };
    // NaN compares false with everything, so a test for below the minimum or above the maximum
    // would let it pass. Infinity does fail such a test, and both kinds are tried.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"in range", [](ArtworkHeader&) {},
         [](const ArtworkHeader& h) { return h.canvasType == 2 && h.gloss == 0.65f; }, 0},
        {"the edges of the ranges",
         [](ArtworkHeader& h) {
             // The ends of the ranges belong to them, so these values must come back unchanged and
             // with nothing reported.
             h.canvasType = 0;
             h.paperType = 0;
             h.gloss = 1;
             h.metallic = 0;
             h.mapScale = 1;
             h.paperScale = 2;
         },
         [](const ArtworkHeader& h) { return h.gloss == 1 && h.mapScale == 1 && h.paperScale == 2; }, 0},
        {"canvas type -5", [](ArtworkHeader& h) { h.canvasType = -5; },
         [](const ArtworkHeader& h) { return h.canvasType == 0; }, 1},
        {"canvas type 3", [](ArtworkHeader& h) { h.canvasType = 3; },
         [](const ArtworkHeader& h) { return h.canvasType == 0; }, 1},
        {"paper type 2", [](ArtworkHeader& h) { h.paperType = 2; },
         [](const ArtworkHeader& h) { return h.paperType == 0; }, 1},
        {"a negative metallic", [](ArtworkHeader& h) { h.metallic = -0.5f; },
         [](const ArtworkHeader& h) { return h.metallic == 0; }, 1},
        {"a grain scale above 1", [](ArtworkHeader& h) { h.paperGrainScale = 1.5f; },
         [](const ArtworkHeader& h) { return h.paperGrainScale == 0.45f; }, 1},
        {"a paper scale of minus infinity", [=](ArtworkHeader& h) { h.paperScale = -inf; },
         [](const ArtworkHeader& h) { return h.paperScale == 1; }, 1},
        {"every float broken",
         [=](ArtworkHeader& h) {
             h.gloss = nan;
             h.metallic = inf;
             h.mapScale = nan;
             h.paperGrainScale = -inf;
             h.paperScale = nan;
         },
         [](const ArtworkHeader& h) {
             return h.gloss == 0.83f && h.metallic == 0 && h.mapScale == 0.79f && h.paperGrainScale == 0.45f &&
                    h.paperScale == 1;
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Artwork artwork = makeArtwork(2, 2, 1, 1);
        c.set(artwork.header);
        // The repair works on a copy; the artwork keeps the bad values, so that encoding and
        // decoding it below tests the reader's own repair.
        ArtworkHeader header = artwork.header;
        EXPECT_EQ(repairHeaderValues(header).size(), c.lines);
        EXPECT_TRUE(c.expected(header));
        // The reader repairs as it reads.
        platform::Result<Artwork> read = decodeArtwork(encodeArtwork(artwork, kKey).value(), kKey);
        ASSERT_TRUE(read) << read.message();
        EXPECT_TRUE(c.expected(read->header));
    }
}

TEST(ArtworkFileTest, ThePreviewFileReaderReadsOnlyTheBeginningOfTheFile) {
    testing_support::TempDir dir;
    const Artwork artwork = makeArtwork(4, 3, 2, 0);
    const platform::Bytes good = encodeArtwork(artwork, kKey).value();
    // 4192 bytes, up to where the first layer record would begin.
    const std::size_t previewsEnd = 4048 + 16 + 48 + 16 + 64;
    // The layer records are never looked at: a file cut after the previews shows them all the same.
    const std::string cut = dir.file("cut.img");
    ASSERT_TRUE(platform::writeFile(cut, platform::ByteView(good.data(), previewsEnd)));
    platform::Result<ArtworkPreview> preview = readArtworkPreviewFile(cut, false, kKey);
    ASSERT_TRUE(preview) << preview.message();
    EXPECT_EQ(preview->width, 4);
    EXPECT_EQ(preview->height, 3);
    EXPECT_TRUE(preview->colour == artwork.preview);
    EXPECT_TRUE(preview->thickness == artwork.thickness);

    const std::string whole = dir.file("whole.img");
    ASSERT_TRUE(platform::writeFile(whole, good));
    platform::Bytes hugeCount = good;
    // Overwrites block A's count, at 4056. A reader that trusted it would try to allocate 2^50
    // bytes; it has to be compared with the expected size first.
    putInt64(hugeCount, 4048 + 8, std::int64_t{1} << 50);
    const std::string counted = dir.file("huge-count.img");
    ASSERT_TRUE(platform::writeFile(counted, hugeCount));
    const std::string shortB = dir.file("short.img");
    ASSERT_TRUE(platform::writeFile(shortB, platform::ByteView(good.data(), previewsEnd - 1)));
    const std::string headerOnly = dir.file("header.img");
    ASSERT_TRUE(platform::writeFile(headerOnly, platform::ByteView(good.data(), 4000)));
    ASSERT_TRUE(platform::createFolder(dir.file("folder.img")));

    // The expected words tell apart trouble with the file itself, such as a missing file or a
    // folder, from trouble with its contents.
    struct Case {
        const char* name;
        std::string path;
        bool thicknessPlain;
        std::string key;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a wrong key", whole, false, kOtherKey, "decipher"},
        {"read as plain", whole, true, kKey, "byte count"},
        {"a count no file holds", counted, false, kKey, "byte count"},
        {"cut in block B", shortB, false, kKey, "truncated"},
        {"cut in the header", headerOnly, false, kKey, "truncated"},
        {"missing", dir.file("none.img"), false, kKey, "No such file"},
        {"a folder", dir.file("folder.img"), false, kKey, "not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Result<ArtworkPreview> read = readArtworkPreviewFile(c.path, c.thicknessPlain, c.key);
        ASSERT_FALSE(read);
        EXPECT_NE(read.message().find(c.says), std::string::npos) << read.message();
    }
    // The whole file is valid, so only the limits, too small for a 4 x 3 sheet, can make this
    // reading fail.
    EXPECT_FALSE(readArtworkPreviewFile(whole, false, kKey, ArtworkLimits{2, 4, 1}));
}

}  // namespace
}  // namespace gesso
