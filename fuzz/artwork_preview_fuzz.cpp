// decodeArtworkPreview on arbitrary bytes, in each of its readings of block B: it must fail
// cleanly or give two previews of the canvas size.
#include <cstddef>
#include <cstdint>

#include "documents/artwork_file.h"
#include "fuzz/artwork_fuzz_inputs.h"

namespace {

void check(const platform::Result<gesso::ArtworkPreview>& preview) {
    if (!preview) return;
    const std::size_t pixels = static_cast<std::size_t>(preview->width) * preview->height * 4;
    if (pixels == 0 || preview->colour.size() != pixels || preview->thickness.size() != pixels) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ByteView file(data, size);
    check(gesso::decodeArtworkPreview(file, false, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits));
    check(gesso::decodeArtworkPreview(file, true, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits));
    check(gesso::decodeArtworkPreview(file, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits));
    return 0;
}
