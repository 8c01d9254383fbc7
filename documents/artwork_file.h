#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/files/bytes.h"

namespace gesso {

// An artwork file (".img"): a header of numbers, two previews of the flattened painting and one
// record per layer with its colour, paint data and info pixels. All numbers are little-endian.
//
//   header   int32 width, height, canvas type, paper type, plain flag, layer count, reserved 0;
//            float32 gloss, metallic, map scale, paper grain scale, paper scale; 4000 zero bytes
//   block A  int32 width, int32 height, int64 count n, n bytes: the flattened colour, never enciphered
//   block B  the same layout: the flattened thickness
//   layers   int32 0, int32 0, float32 gloss, float32 metallic, float32 0, 4000 zero bytes, then the
//            colour, data and info blocks, each int64 count n and n bytes
//
// Pixels are RGBA8, rows from the bottom up, width * height * 4 bytes. Unless the plain flag is
// set (the autosave), block B and every layer block hold the AES-256-ECB/PKCS#7 cipher text of
// those bytes under the artwork key, which is 1 to 16 bytes longer (the next multiple of 16).

// The header numbers of an artwork file.
struct ArtworkHeader {
    int width = 0, height = 0, canvasType = 0, paperType = 0;
    int plain = 0;  // 1: autosave, blocks not enciphered
    int layerCount = 0;
    float gloss = 0, metallic = 0, mapScale = 0, paperGrainScale = 0, paperScale = 0;
};

struct ArtworkLayer {
    platform::Bytes colour, data, info;  // plain RGBA8 pixels, bottom row first, width*height*4 bytes each
    float gloss = 0, metallic = 0;       // written into the layer record
};

struct Artwork {
    ArtworkHeader header;       // layerCount is taken from layers.size() when writing
    platform::Bytes preview;    // block A: flattened colour, plain pixels
    platform::Bytes thickness;  // block B: flattened thickness, plain pixels
    std::vector<ArtworkLayer> layers;
};

// The most layers a painting holds. The writer refuses more, the reader refuses more, and
// "add_layer" adds nothing at this count, so every painting that can be saved can be opened.
inline constexpr int kMaxArtworkLayers = 64;

// The largest sheet the program makes or opens: each side at most kMaxSheetSide (and within the
// GPU's largest texture), at most kMaxSheetPixels in all. A sheet holds about twenty targets of
// its size, plus three per layer and per history record.
inline constexpr int kMaxSheetSide = 8192;
inline constexpr long long kMaxSheetPixels = 16777216;

// Limits a reader enforces before it allocates: sides and pixel count of a sheet, layer count.
struct ArtworkLimits {
    int maxSide = kMaxSheetSide;
    long long maxPixels = kMaxSheetPixels;
    int maxLayers = kMaxArtworkLayers;
};

// The whole file's bytes (header, block A, block B, the layer records); block B and the layer
// blocks enciphered with the key unless header.plain is 1. Fails, writing nothing, on an artwork
// that no reader would take back: no layers or more than kMaxArtworkLayers, a side that is not
// positive, or a block whose size is not width * height * 4.
platform::Result<platform::Bytes> encodeArtwork(const Artwork& artwork, const std::string& key);

// Writes the file in one piece: to a temporary file beside it, then renamed over it, so a failure
// (no space, no permission, a crash) leaves the previous file as it was. Fails saying why.
platform::Status writeArtworkFile(const std::string& path, const Artwork& artwork, const std::string& key);

// The same file written a layer at a time, so that a large painting is never held in memory
// whole: the header and the previews, then the layerCount layers that layerAt fills in turn
// (into the same record, whose blocks it may reuse). Byte for byte what writeArtworkFile writes
// of the artwork those layers make, and as safe: a refusal, a layer that cannot be had or a
// failed write leaves the previous file as it was.
using ArtworkLayerSource = std::function<platform::Status(int index, ArtworkLayer& into)>;
platform::Status writeArtworkFileByLayer(const std::string& path, const ArtworkHeader& header,
                                         const platform::Bytes& preview, const platform::Bytes& thickness,
                                         int layerCount, const ArtworkLayerSource& layerAt, const std::string& key);

// Reads and checks the whole file before returning anything: a truncated file, a block that fails
// to decipher, a count or size that does not fit the file, block sizes that are not width*height*4
// once deciphered, bytes after the last layer, no layers, or dimensions/layer counts beyond the
// limits are failures with a message. Header values out of their range are repaired
// (repairHeaderValues), with one warning in the log for each. The file is never changed.
platform::Result<Artwork> decodeArtwork(platform::ByteView file, const std::string& key,
                                        const ArtworkLimits& limits = {});
platform::Result<Artwork> readArtworkFile(const std::string& path, const std::string& key,
                                          const ArtworkLimits& limits = {});

// Puts every header value that the painting cannot use back to its default: a canvas type other
// than 0, 1 or 2 and a paper type other than 0 or 1 become 0; a gloss, metallic, map scale or
// paper grain scale that is not a number from 0 to 1, and a paper scale that is not one from 0 to
// 2 (the ranges of the light menu), take their start-up values. Returns one line per value
// replaced, saying what it was.
std::vector<std::string> repairHeaderValues(ArtworkHeader& header);

// What the library shows of an artwork: its size and blocks A and B, as plain pixels.
struct ArtworkPreview {
    int width = 0, height = 0;
    platform::Bytes colour, thickness;
};

// Reads the header, then blocks A and B, with block B deciphered unless `thicknessPlain`. The
// library passes thicknessPlain = (the path contains "save."), the autosave being stored plain.
// The layer records are not looked at.
platform::Result<ArtworkPreview> decodeArtworkPreview(platform::ByteView file, bool thicknessPlain,
                                                      const std::string& key, const ArtworkLimits& limits = {});
// The same, deciphering block B as the header's plain flag says; unlike the rule by name, this
// also reads an autosave or a saved artwork that was renamed.
platform::Result<ArtworkPreview> decodeArtworkPreview(platform::ByteView file, const std::string& key,
                                                      const ArtworkLimits& limits = {});

// Reads only what the preview needs from the file at path: the header and blocks A and B, with
// block B deciphered unless `thicknessPlain`. The layer records are skipped, not read, so the
// library's walk costs the previews' memory, not the painting's.
platform::Result<ArtworkPreview> readArtworkPreviewFile(const std::string& path, bool thicknessPlain,
                                                        const std::string& key, const ArtworkLimits& limits = {});

// folder + stem + k + extension for the smallest k from 0 that names no entry of the folder (a
// file, a folder or a link: a folder of that name would stop the write), at most `last`: when
// every number up to `last` is taken, the last one is used again (and overwritten). A "/" is put
// between folder and stem when the folder does not end in one.
std::string nextNumberedFile(const std::string& folder, const std::string& stem, const std::string& extension,
                             int last);

}  // namespace gesso
