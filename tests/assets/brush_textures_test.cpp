/*
 * Checks the brush textures at three levels: the table that names them, the PNG files the build
 * wrote, and the images the generator makes on demand. The parameterized fixture loads one built
 * file per case, and its subclasses run extra checks on tips, grains and paint strokes. The built
 * files are also compared with fresh output for the same seed, so the generator has to be
 * deterministic. Pixel measurements rest on small helpers: paintRegions counts connected blobs,
 * and edgeStatistics compares steps inside an image with steps across its wrapped edges.
 */
#include "tools/gesso_assets/brush_textures.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/resources/builtin_resources.h"

namespace gesso_assets {
// GoogleTest names a case's texture by its resource name.
void PrintTo(const BrushTexture& texture, std::ostream* out) { *out << brushTextureResource(texture); }
}  // namespace gesso_assets

namespace {

using gesso_assets::BrushTexture;
using gesso_assets::BrushTextureKind;
using gesso_assets::brushTextureResource;
using gesso_assets::brushTextures;
using gesso_assets::kBrushTextureSize;

// The side of each square texture. The helpers below loop to N without looking at the image's own
// width and height, so they may only be given images of this size.
constexpr int N = kBrushTextureSize;
// The seed the build generated the resources with.
constexpr std::uint32_t kBuildSeed = GESSO_BRUSH_TEXTURE_SEED;

std::string builtFile(const BrushTexture& texture) {
    return std::string(GESSO_RESOURCE_DIR) + "/" + brushTextureResource(texture) + ".png";
}

// Reads red alone, which stands for the grey level because the textures are required to have equal
// red, green and blue.
int grey(const platform::Image& image, int x, int y) { return image.at(x, y)[0]; }

TEST(BrushTextureTable, HoldsTheLibraryUnderUsableNames) {
    // One set serves all kinds, so a tip and a grain may not share a name even though their
    // folders differ.
    std::set<std::string> names, tips;
    // Indexed by the numeric value of the kind, so those values must stay within 0 to 3. A new
    // kind needs a larger array.
    int counts[4] = {};
    for (const BrushTexture& texture : brushTextures()) {
        std::string name(texture.name);
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        EXPECT_FALSE(name.empty());
        for (char c : name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << name;
        EXPECT_FALSE(texture.description.empty()) << name;
        ++counts[static_cast<int>(texture.kind)];
        if (texture.kind == BrushTextureKind::Tip) tips.insert(name);
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(gesso_assets::findBrushTexture(brushTextureResource(texture)), &texture);
    }
    for (const char* tip :
         {"round_soft", "round_hard", "flat_bristle", "filbert_bristle", "fan_bristle", "palette_knife"})
        EXPECT_TRUE(tips.contains(tip)) << tip;
    EXPECT_GE(counts[static_cast<int>(BrushTextureKind::Tip)], 6);
    EXPECT_GE(counts[static_cast<int>(BrushTextureKind::InvertedTip)], 1);
    EXPECT_GE(counts[static_cast<int>(BrushTextureKind::Grain)], 6);
    EXPECT_EQ(counts[static_cast<int>(BrushTextureKind::PaintStroke)], 4);
    // Paint-stroke textures share the grain folder, so the folder and the name find a texture.
    EXPECT_EQ(gesso_assets::findBrushTexture("grain/round_soft"), nullptr);
    EXPECT_EQ(gesso_assets::findBrushTexture("round_soft"), nullptr);
}

// Cases by texture, each checked on the file that the build wrote.
class BuiltBrushTexture : public ::testing::TestWithParam<BrushTexture> {
protected:
    // Runs before each case. A fatal failure here makes GoogleTest skip the test body, so the
    // tests can use m_image without checking it. The encoded bytes are kept as well, for the exact
    // comparison with the generator.
    void SetUp() override {
        platform::Result<platform::Bytes> bytes = platform::readFile(builtFile(GetParam()));
        ASSERT_TRUE(bytes) << bytes.message();
        m_bytes = std::move(*bytes);
        platform::Result<platform::Image> image = platform::decodePng(m_bytes);
        ASSERT_TRUE(image) << image.message();
        m_image = std::move(*image);
    }

    platform::Bytes m_bytes;
    platform::Image m_image;
};
// The subclasses add nothing. They exist so that each group of tests can be instantiated with its
// own kinds of texture.
class BuiltTip : public BuiltBrushTexture {};
class BuiltGrain : public BuiltBrushTexture {};
class BuiltPaintStroke : public BuiltBrushTexture {};

TEST_P(BuiltBrushTexture, IsTheGeneratorsOutputAndLoadsByItsResourceName) {
    // Made again here, in another process than the build's: the same bytes.
    platform::Image fresh = gesso_assets::makeBrushTexture(GetParam(), kBuildSeed);
    platform::Result<platform::Bytes> png = platform::encodePng(fresh);
    ASSERT_TRUE(png);
    // Compares encoded files, not just pixels, so a change in the PNG encoder's output also shows
    // up here until the resources are built again.
    EXPECT_TRUE(*png == m_bytes) << "the built file differs from what the generator makes";
    // A second call in the same process must give the same pixels, which catches state carried
    // over from one call to the next.
    EXPECT_TRUE(gesso_assets::makeBrushTexture(GetParam(), kBuildSeed).pixels == fresh.pixels);

    platform::Result<platform::Image> loaded = platform::loadResourceImage(brushTextureResource(GetParam()));
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->width, N);
    EXPECT_EQ(loaded->height, N);
    for (std::size_t i = 0; i < m_image.pixels.size(); i += 4) {
        const std::uint8_t* p = &m_image.pixels[i];
        if (p[0] != p[1] || p[0] != p[2] || p[3] != 255) {
            // Stops at the first bad pixel, so a wholly wrong image gives one message and not one
            // per pixel.
            ADD_FAILURE() << "not opaque grey at pixel " << i / 4;
            break;
        }
    }
}

TEST_P(BuiltTip, KeepsTheCornerConventionAndItsMargin) {
    const bool inverted = GetParam().kind == BrushTextureKind::InvertedTip;
    // The program prepares a tip as it is when pixel (0, 0) has red < 0.05 and pixel (1, 1) green
    // < 0.05, and inverts it otherwise.
    const int dark = static_cast<int>(0.05 * 255);
    if (inverted) {
        // One corner is enough here, since failing either of the two conditions already makes the
        // program invert the tip.
        EXPECT_GE(m_image.at(0, 0)[0], dark);
    } else {
        // 0.05 * 255 is 12.75, cut to 12, so both corner values may be at most 11. Both pixels are
        // checked because the tip is used as it is only when both conditions hold.
        EXPECT_LT(m_image.at(0, 0)[0], dark);
        EXPECT_LT(m_image.at(1, 1)[1], dark);
    }
    // Nothing beyond 0.47 of the side from the centre, so a turned tip never reaches the border;
    // paint, and plenty of it, inside.
    int outside = 0, painted = 0, strongest = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Turns both kinds into paint strength, 0 for none and 255 for full, so the limits
            // below apply to either. An inverted tip's grey of 55 counts as 200.
            int paint = inverted ? 255 - grey(m_image, x, y) : grey(m_image, x, y);
            // Adding 0.5 measures from the pixel's centre, which keeps the circle symmetric about
            // the middle of an even-sided image.
            if (std::hypot(x + 0.5 - N / 2.0, y + 0.5 - N / 2.0) > 0.47 * N) {
                // A strength of 1 is tolerated as rounding.
                if (paint > 1) ++outside;
            } else {
                painted += paint > 64;
                strongest = std::max(strongest, paint);
            }
        }
    EXPECT_EQ(outside, 0);
    // More than half a percent of the whole square must be painted above 64.
    EXPECT_GT(painted, N * N / 200);
    EXPECT_GE(strongest, 200);
}

// Regions of strong paint, counted 4-connected.
int paintRegions(const platform::Image& image, bool inverted, int threshold) {
    // A flood fill over pixel indices y * N + x. Each unvisited strong pixel starts a new region,
    // and everything reachable from it is marked before the scan moves on. An explicit stack is
    // used, so a large region cannot exhaust the call stack.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(N) * N, 0);
    auto strong = [&](int x, int y) { return (inverted ? 255 - grey(image, x, y) : grey(image, x, y)) >= threshold; };
    int regions = 0;
    std::vector<int> stack;
    for (int start = 0; start < N * N; ++start) {
        if (seen[static_cast<std::size_t>(start)] || !strong(start % N, start / N)) continue;
        ++regions;
        stack.push_back(start);
        // Pixels are marked when pushed, not when popped, so none enters the stack twice.
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % N, y = i / N;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                // Neighbours outside the image are dropped and not wrapped, so paint on opposite
                // edges forms separate regions.
                if (n[0] < 0 || n[0] >= N || n[1] < 0 || n[1] >= N) continue;
                int j = n[1] * N + n[0];
                if (seen[static_cast<std::size_t>(j)] || !strong(n[0], n[1])) continue;
                seen[static_cast<std::size_t>(j)] = 1;
                stack.push_back(j);
            }
        }
    }
    return regions;
}

TEST(BrushTips, BristleTipsShowSeparateBristlesAndSolidTipsDoNot) {
    struct Case {
        const char* resource;
        bool bristles;
    };
    for (const Case& c :
         {Case{"shape/round_bristle", true}, Case{"shape/flat_bristle", true}, Case{"shape/filbert_bristle", true},
          Case{"shape/fan_bristle", true}, Case{"shape/dry_round", true}, Case{"shape/round_soft", false},
          Case{"shape/round_hard", false}, Case{"shape/palette_knife", false}}) {
        const BrushTexture* texture = gesso_assets::findBrushTexture(c.resource);
        ASSERT_NE(texture, nullptr) << c.resource;
        // Made afresh and not read from disk, so this test exercises the generator even when the
        // built files are stale.
        platform::Image image = gesso_assets::makeBrushTexture(*texture, kBuildSeed);
        int regions = paintRegions(image, texture->kind == BrushTextureKind::InvertedTip, 160);
        // The threshold of 160 cuts away faint paint between bristles, leaving each strong patch
        // on its own. A solid tip must stay in one piece at the same threshold.
        if (c.bristles)
            EXPECT_GE(regions, 30) << c.resource;
        else
            EXPECT_EQ(regions, 1) << c.resource;
    }
}

// Mean absolute difference of neighbours one step apart, inside the image and across the wrap.
struct EdgeStatistics {
    double interiorX = 0, wrapX = 0, interiorY = 0, wrapY = 0;
};

EdgeStatistics edgeStatistics(const platform::Image& image) {
    EdgeStatistics s;
    for (int y = 0; y < N; ++y) {
        // Runs to the second-last column, because the step from the last column back to the first
        // is summed separately as the wrap.
        for (int x = 0; x + 1 < N; ++x) s.interiorX += std::abs(grey(image, x + 1, y) - grey(image, x, y));
        s.wrapX += std::abs(grey(image, 0, y) - grey(image, N - 1, y));
    }
    for (int x = 0; x < N; ++x) {
        for (int y = 0; y + 1 < N; ++y) s.interiorY += std::abs(grey(image, x, y + 1) - grey(image, x, y));
        s.wrapY += std::abs(grey(image, x, 0) - grey(image, x, N - 1));
    }
    // Each of the N lines has N - 1 inner steps but only one wrap step, so the sums need different
    // divisors to become comparable means.
    s.interiorX /= double(N) * (N - 1);
    s.interiorY /= double(N) * (N - 1);
    s.wrapX /= N;
    s.wrapY /= N;
    return s;
}

TEST_P(BuiltGrain, TilesWithoutASeam) {
    EdgeStatistics s = edgeStatistics(m_image);
    // The texture has detail in both directions, and the wrap is one more ordinary neighbour step.
    EXPECT_GT(s.interiorX, 0.2);
    EXPECT_GT(s.interiorY, 0.2);
    // The limit scales with the texture's own roughness. If inner neighbours differ by 4 on
    // average, the wrap may differ by less than 6.5; the added 0.5 leaves room for very smooth
    // textures.
    EXPECT_LT(s.wrapX, 1.5 * s.interiorX + 0.5) << "seam between the left and right edges";
    EXPECT_LT(s.wrapY, 1.5 * s.interiorY + 0.5) << "seam between the bottom and top edges";
    // Start at opposite extremes so that the first pixel sets both.
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < m_image.pixels.size(); i += 4) {
        lo = std::min<int>(lo, m_image.pixels[i]);
        hi = std::max<int>(hi, m_image.pixels[i]);
    }
    EXPECT_GE(hi - lo, 200) << "a grain uses the whole range; its depth is set by the brush";
}

TEST_P(BuiltPaintStroke, StreaksAlongTheStroke) {
    // A ratio is used so the test does not depend on contrast: a mean step of 6 down the image
    // requires less than 2 along it.
    EdgeStatistics s = edgeStatistics(m_image);
    EXPECT_LT(3 * s.interiorX, s.interiorY) << "streaks change slowly along x and fast across it";
}

TEST(BrushTextureSeed, ChoosesTheNoise) {
    const BrushTexture* noise = gesso_assets::findBrushTexture("grain/noise");
    ASSERT_NE(noise, nullptr);
    // Guards against a generator that ignores its seed, which the comparisons with a single fixed
    // seed could not notice.
    EXPECT_FALSE(gesso_assets::makeBrushTexture(*noise, 1).pixels == gesso_assets::makeBrushTexture(*noise, 2).pixels);
}

std::vector<BrushTexture> texturesOf(std::set<BrushTextureKind> kinds) {
    std::vector<BrushTexture> chosen;
    for (const BrushTexture& texture : brushTextures())
        if (kinds.contains(texture.kind)) chosen.push_back(texture);
    return chosen;
}

// GoogleTest needs unique case names made of plain characters. The table test's limit to lowercase
// letters, digits and underscores keeps texture names usable here.
std::string caseName(const ::testing::TestParamInfo<BrushTexture>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Library, BuiltBrushTexture,
                         ::testing::ValuesIn(brushTextures().begin(), brushTextures().end()), caseName);
INSTANTIATE_TEST_SUITE_P(Library, BuiltTip,
                         ::testing::ValuesIn(texturesOf({BrushTextureKind::Tip, BrushTextureKind::InvertedTip})),
                         caseName);
// Paint-stroke textures are grains too: they tile.
INSTANTIATE_TEST_SUITE_P(Library, BuiltGrain,
                         ::testing::ValuesIn(texturesOf({BrushTextureKind::Grain, BrushTextureKind::PaintStroke})),
                         caseName);
// These textures also run in the grain suite above, so they must both tile and streak.
INSTANTIATE_TEST_SUITE_P(Library, BuiltPaintStroke, ::testing::ValuesIn(texturesOf({BrushTextureKind::PaintStroke})),
                         caseName);

}  // namespace
