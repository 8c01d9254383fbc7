// Saving and loading a large painting: a 4000 x 2500 sheet with 5 layers, enciphered as a saved
// artwork is (17 blocks of 40 MB, 680 MB in all). Encoding and decoding alone, and with the file
// written to or read from the disk (the write flushes it, as a save does), and the library's
// preview of it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "documents/artwork_file.h"
#include "platform/files/file_system.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 2500;
constexpr int kLayers = 5;
const std::string kKey = "98765432109876543210987654321098";

// Fills one block with repeatable noise: the same seed gives the same bytes in every run. The
// arithmetic is unsigned, so it wraps modulo 2^32 instead of overflowing.
platform::Bytes pixels(int seed) {
    platform::Bytes bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Built on the first call and then shared, since the pixel blocks take about 680 MB. The
// benchmarks call it before their loops, so building it isn't timed.
const gesso::Artwork& painting() {
    static const gesso::Artwork artwork = [] {
        gesso::Artwork a;
        a.header = {kWidth, kHeight, 2, 0, 0, 0, 0.65f, 0.0f, 0.3f, 0.15f, 1.0f};
        a.preview = pixels(1);
        a.thickness = pixels(2);
        // Layer 0 takes seeds 3 to 5 and layer 4 takes 15 to 17; with 1 and 2 used above, no two
        // blocks share a seed.
        for (int i = 0; i < kLayers; ++i)
            a.layers.push_back({pixels(3 * i + 3), pixels(3 * i + 4), pixels(3 * i + 5), 0.65f, 0.0f});
        return a;
    }();
    return artwork;
}

// A folder of its own under the system's temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "gesso-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    // Runs on early returns as well. The error code overload keeps a failed removal from throwing
    // a filesystem error out of the destructor.
    ~BenchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    bool ok() const { return !m_path.empty(); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Size of the encoded file, used to turn iterations into bytes. It costs one full encoding on the
// first call, so the benchmarks call it after their loops, and it relies on that encoding
// succeeding.
std::int64_t fileBytes() {
    static const std::int64_t size = static_cast<std::int64_t>(gesso::encodeArtwork(painting(), kKey).value().size());
    return size;
}

void BM_EncodeArtwork(benchmark::State& state) {
    const gesso::Artwork& artwork = painting();
    for (auto _ : state) {
        // The result lives for one iteration, so allocating and freeing the encoded bytes is part
        // of the measured time.
        platform::Result<platform::Bytes> file = gesso::encodeArtwork(artwork, kKey);
        if (!file) {
            state.SkipWithError(file.message().c_str());
            // SkipWithError doesn't leave the function by itself, so the return has to follow it.
            return;
        }
        // Marks the result as used, so that the compiler can't drop the work that made it.
        benchmark::DoNotOptimize(file->data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}
BENCHMARK(BM_EncodeArtwork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeAndWriteArtwork(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const gesso::Artwork& artwork = painting();
    const std::string path = folder.file("image0.img");
    for (auto _ : state) {
        // Each iteration writes to the same path, so from the second one on the file is already
        // there.
        platform::Status written = gesso::writeArtworkFile(path, artwork, kKey);
        if (!written) {
            state.SkipWithError(written.message().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}
// Wall time is what counts here: CPU time would leave out the waiting for the disk.
BENCHMARK(BM_EncodeAndWriteArtwork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeArtwork(benchmark::State& state) {
    // Encoded once, outside the loop, with the key that the decoding uses. Its own size serves for
    // the byte count below.
    const platform::Bytes file = gesso::encodeArtwork(painting(), kKey).value();
    for (auto _ : state) {
        platform::Result<gesso::Artwork> artwork = gesso::decodeArtwork(file, kKey);
        if (!artwork) {
            state.SkipWithError(artwork.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(artwork->layers.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeArtwork)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndDecodeArtwork(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string path = folder.file("image0.img");
    // The file is written once before timing starts. Reads that follow so soon may come from the
    // system's file cache rather than from the device.
    if (platform::Status written = gesso::writeArtworkFile(path, painting(), kKey); !written) {
        state.SkipWithError(written.message().c_str());
        return;
    }
    for (auto _ : state) {
        platform::Result<gesso::Artwork> artwork = gesso::readArtworkFile(path, kKey);
        if (!artwork) {
            state.SkipWithError(artwork.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(artwork->layers.data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}
BENCHMARK(BM_ReadAndDecodeArtwork)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the library's walk reads of the same painting for its two previews: the header and blocks
// A and B (two of the file's 17 blocks), not the layers.
void BM_ReadArtworkPreview(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string path = folder.file("image0.img");
    if (platform::Status written = gesso::writeArtworkFile(path, painting(), kKey); !written) {
        state.SkipWithError(written.message().c_str());
        return;
    }
    std::int64_t previewBytes = 0;
    for (auto _ : state) {
        platform::Result<gesso::ArtworkPreview> preview = gesso::readArtworkPreviewFile(path, false, kKey);
        if (!preview) {
            state.SkipWithError(preview.message().c_str());
            return;
        }
        // Overwritten in each iteration, not summed: it holds the bytes of one preview, and the
        // iteration count multiplies it afterwards.
        previewBytes = static_cast<std::int64_t>(preview->colour.size() + preview->thickness.size());
        benchmark::DoNotOptimize(preview->thickness.data());
    }
    state.SetBytesProcessed(state.iterations() * previewBytes);
    // With both blocks at 40 MB this is 80 / 680, or about 0.12. The throughput above counts only
    // the preview's bytes, so the two figures belong together.
    state.counters["share_of_file"] = static_cast<double>(previewBytes) / static_cast<double>(fileBytes());
}
BENCHMARK(BM_ReadArtworkPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
