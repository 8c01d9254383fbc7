// decodeArtwork on arbitrary bytes: it must fail cleanly or give an artwork whose blocks have
// the canvas size, and what it gives must survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>

#include "documents/artwork_file.h"
#include "fuzz/artwork_fuzz_inputs.h"

namespace {

// Compares every block and the listed header fields, so that a value lost or altered in the round
// trip shows up.
bool sameArtwork(const gesso::Artwork& a, const gesso::Artwork& b) {
    const gesso::ArtworkHeader& x = a.header;
    const gesso::ArtworkHeader& y = b.header;
    // Floats are compared by their bits because arbitrary input can decode to NaN, which == would
    // call unequal to itself. It also tells 0.0 from -0.0.
    auto sameBits = [](float p, float q) { return __builtin_memcmp(&p, &q, sizeof p) == 0; };
    if (x.width != y.width || x.height != y.height || x.canvasType != y.canvasType || x.paperType != y.paperType ||
        x.plain != y.plain || x.layerCount != y.layerCount || !sameBits(x.gloss, y.gloss) ||
        !sameBits(x.metallic, y.metallic) || !sameBits(x.mapScale, y.mapScale) ||
        !sameBits(x.paperGrainScale, y.paperGrainScale) || !sameBits(x.paperScale, y.paperScale))
        return false;
    // The layer counts must match before the loop, which indexes b.layers with the positions of
    // a.layers.
    if (a.preview != b.preview || a.thickness != b.thickness || a.layers.size() != b.layers.size()) return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const gesso::ArtworkLayer& p = a.layers[i];
        const gesso::ArtworkLayer& q = b.layers[i];
        if (p.colour != q.colour || p.data != q.data || p.info != q.info || !sameBits(p.gloss, q.gloss) ||
            !sameBits(p.metallic, q.metallic))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ByteView file(data, size);
    platform::Result<gesso::Artwork> artwork = gesso::decodeArtwork(file, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits);
    // Refusing the input is a valid result; the checks below apply only to an artwork that was
    // accepted.
    if (!artwork) return 0;

    const gesso::Artwork& read = *artwork;
    // Bytes in one block, at four per pixel: 3 by 2 gives 24. The cast comes first so that the
    // product is formed in size_t, not int.
    const std::size_t pixels = static_cast<std::size_t>(read.header.width) * read.header.height * 4;
    // A trap ends the process, which the fuzzer records as a crash together with the input that
    // caused it.
    if (read.layers.empty() || static_cast<int>(read.layers.size()) != read.header.layerCount ||
        read.preview.size() != pixels || read.thickness.size() != pixels)
        __builtin_trap();
    for (const gesso::ArtworkLayer& layer : read.layers)
        if (layer.colour.size() != pixels || layer.data.size() != pixels || layer.info.size() != pixels)
            __builtin_trap();

    // Whatever the decoder accepts, the encoder must accept too, so a failure here is a finding
    // and not a refusal.
    platform::Result<platform::Bytes> again = gesso::encodeArtwork(read, gesso_fuzz::kArtworkKey);
    if (!again) __builtin_trap();
    platform::Result<gesso::Artwork> reread =
        gesso::decodeArtwork(*again, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits);
    // reread is tested first, since a failed result holds no artwork to compare.
    if (!reread || !sameArtwork(*reread, read)) __builtin_trap();
    return 0;
}
