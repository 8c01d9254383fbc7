// The artwork fuzz targets' inputs, replayed through the same checks on every test run: the
// seed corpus and every input a fuzzer ever failed on (tests/documents/data/fuzz/artwork/).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/artwork_file.h"
#include "fuzz/artwork_fuzz_inputs.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> fuzzInputs() {
    std::vector<fs::path> inputs;
    for (const auto& entry :
         fs::directory_iterator(std::string(GESSO_TEST_SOURCE_DIR) + "/documents/data/fuzz/artwork"))
        if (entry.is_regular_file() && entry.path().extension() != ".md") inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void expectWholeArtwork(const gesso::Artwork& a) {
    // Four bytes per pixel: a 3 x 2 canvas needs 24 in each buffer. The cast comes first so that
    // the multiplication is done in size_t.
    const std::size_t pixels = static_cast<std::size_t>(a.header.width) * a.header.height * 4;
    // ASSERT leaves only this helper, not the test that called it, so the caller goes on to encode
    // even after a failure here.
    ASSERT_FALSE(a.layers.empty());
    EXPECT_EQ(static_cast<int>(a.layers.size()), a.header.layerCount);
    EXPECT_EQ(a.preview.size(), pixels);
    EXPECT_EQ(a.thickness.size(), pixels);
    for (const gesso::ArtworkLayer& layer : a.layers) {
        EXPECT_EQ(layer.colour.size(), pixels);
        EXPECT_EQ(layer.data.size(), pixels);
        EXPECT_EQ(layer.info.size(), pixels);
    }
}

void expectWholePreview(const platform::Result<gesso::ArtworkPreview>& preview) {
    // A refused input passes here; the test itself demands success where a seed must read.
    if (!preview) return;
    const std::size_t pixels = static_cast<std::size_t>(preview->width) * preview->height * 4;
    EXPECT_GT(pixels, 0u);
    EXPECT_EQ(preview->colour.size(), pixels);
    EXPECT_EQ(preview->thickness.size(), pixels);
}

}  // namespace

TEST(ArtworkFuzzInputs, EachReadsWholeOrFailsCleanlyAndWhatReadsWritesBackTheSame) {
    const std::vector<fs::path> inputs = fuzzInputs();
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& path : inputs) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = testing_support::readFileBytes(path);
        // The view points into bytes and owns nothing, so bytes has to live as long as the decode
        // calls below use it.
        const platform::ByteView file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        const bool seed = path.filename().string().starts_with("seed-");

        auto artwork = gesso::decodeArtwork(file, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits);
        if (seed) {
            EXPECT_TRUE(artwork) << artwork.message();
        }
        if (artwork) {
            expectWholeArtwork(*artwork);
            auto again = gesso::encodeArtwork(*artwork, gesso_fuzz::kArtworkKey);
            ASSERT_TRUE(again) << again.message();
            auto reread = gesso::decodeArtwork(*again, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits);
            ASSERT_TRUE(reread) << reread.message();
            // Only seeds must come back byte for byte. Another input may decode from bytes that
            // the encoder would lay out differently, so for it only the decoded buffers are
            // compared.
            if (seed) {
                EXPECT_EQ(std::string(again->begin(), again->end()), bytes) << "a seed is written byte for byte";
            }
            EXPECT_EQ(reread->preview, artwork->preview);
            EXPECT_EQ(reread->thickness, artwork->thickness);
            // Stops on a different count, since the loop indexes reread->layers by the size of
            // artwork->layers.
            ASSERT_EQ(reread->layers.size(), artwork->layers.size());
            for (std::size_t i = 0; i < artwork->layers.size(); ++i) {
                EXPECT_EQ(reread->layers[i].colour, artwork->layers[i].colour);
                EXPECT_EQ(reread->layers[i].data, artwork->layers[i].data);
                EXPECT_EQ(reread->layers[i].info, artwork->layers[i].info);
            }
        }

        // Both settings of the flag must give a whole preview or an error, even for seeds; only
        // the overload without the flag has to succeed on a seed.
        expectWholePreview(gesso::decodeArtworkPreview(file, false, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits));
        expectWholePreview(gesso::decodeArtworkPreview(file, true, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits));
        auto preview = gesso::decodeArtworkPreview(file, gesso_fuzz::kArtworkKey, gesso_fuzz::kLimits);
        if (seed) {
            EXPECT_TRUE(preview) << preview.message();
        }
        expectWholePreview(preview);
    }
}
