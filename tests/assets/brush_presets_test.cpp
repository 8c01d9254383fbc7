/*
 * Checks the brush packages and texture files that the build wrote to the resource folder.
 * builtPackage reads one package from disk, presetNames picks its presets, and presetText feeds
 * each to the parser, whose record is then compared with generated textures, a table of expected
 * brushes, or its own JSON. The preview test decodes two images per preset and requires all the
 * strokes to differ. The last test compares the other packages with package 0, which the earlier
 * tests examine in detail.
 */
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brushes/brush_preset_file.h"
#include "brushes/data_info.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/resources/asset_package.h"
#include "tools/gesso_assets/brush_textures.h"

namespace gesso {
namespace {

using gesso_assets::BrushTextureKind;

// Records a non-fatal failure and returns an empty package when reading fails, because a
// GoogleTest ASSERT can only return from a void function. The caller then goes on with no presets,
// and its loops may run zero times, but the test still fails through the recorded failure.
platform::AssetPackage builtPackage(int index) {
    std::string path = std::string(GESSO_RESOURCE_DIR) + "/brushesData" + std::to_string(index);
    platform::Result<platform::Bytes> bytes = platform::readFile(path);
    EXPECT_TRUE(bytes) << bytes.message();
    if (!bytes) return {};
    platform::Result<platform::AssetPackage> package = platform::AssetPackage::read(*bytes);
    EXPECT_TRUE(package) << path << ": " << package.message();
    return package ? std::move(*package) : platform::AssetPackage{};
}

// Text entries whose name holds "Info" are relief previews, not presets.
std::vector<std::string> presetNames(const platform::AssetPackage& package) {
    std::vector<std::string> names;
    // Only text entries are listed, so the colour preview stored as an image under the preset's
    // own name does not appear a second time.
    for (const std::string& name : package.names(platform::AssetKind::Text))
        if (name.find("Info") == std::string::npos) names.push_back(name);
    return names;
}

// A missing entry and an empty one both come back as an empty string, so callers that must tell
// them apart check the package first.
std::string presetText(const platform::AssetPackage& package, const std::string& name) {
    platform::Result<platform::Bytes> bytes = package.text(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A texture name must be one of the generated textures of the kind that the field takes, and
// the build must have written it.
void expectTexture(const std::string& preset, const std::string& resource, std::set<BrushTextureKind> kinds) {
    const gesso_assets::BrushTexture* texture = gesso_assets::findBrushTexture(resource);
    // This ASSERT returns from the helper only, before the null texture is used. The calling test
    // carries on with its next field.
    ASSERT_NE(texture, nullptr) << preset << " names " << resource << ", which is not generated";
    EXPECT_TRUE(kinds.contains(texture->kind)) << preset << ": " << resource << " is the wrong kind of texture";
    EXPECT_TRUE(platform::fileExists(std::string(GESSO_RESOURCE_DIR) + "/" + resource + ".png")) << resource;
}

TEST(BuiltInBrushPresets, EveryPresetIsACompleteBrushOnGeneratedTextures) {
    platform::AssetPackage package = builtPackage(0);
    std::vector<std::string> names = presetNames(package);
    // Without a lower bound an empty package would pass, since the loop below would check nothing.
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text = presetText(package, name);
        platform::Result<data_info> info = parseBrushPreset(text);
        // Ends the whole test at the first preset that does not parse, because every line below
        // reads the record.
        ASSERT_TRUE(info) << info.message();
        EXPECT_TRUE(info->m_toolsType == kPaintTool || info->m_toolsType == kSmudgeTool ||
                    info->m_toolsType == kEraserTool)
            << info->m_toolsType;
        // Presets store bare texture names, so the folder is added here. A shape may be of either
        // tip kind, while the two grain-folder fields each accept just one kind, which catches a
        // paint stroke used as a grain.
        expectTexture(name, "shape/" + info->m_shapeName, {BrushTextureKind::Tip, BrushTextureKind::InvertedTip});
        expectTexture(name, "grain/" + info->m_grainName, {BrushTextureKind::Grain});
        expectTexture(name, "grain/" + info->m_paintName, {BrushTextureKind::PaintStroke});
        // Every key, in declaration order, with int fields as integers and floats in their
        // shortest form: the file is exactly what the program writes for the brush it reads.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Trailing line breaks are stripped from the stored text first, so only the JSON itself
        // must match. A missing key, a reordered key or a number written in another form all fail
        // here.
        EXPECT_EQ(text, brushPresetJson(*info));
    }
}

TEST(BuiltInBrushPresets, TheLibraryHasTheBrushesAPainterReachesFor) {
    struct Case {
        const char* name;
        int toolsType;
        const char* shape;
    };
    platform::AssetPackage package = builtPackage(0);
    for (const Case& c : {Case{"draw0", kPaintTool, "round_bristle"}, Case{"flat", kPaintTool, "flat_bristle"},
                          Case{"knife", kPaintTool, "palette_knife"}, Case{"blender", kSmudgeTool, "round_soft"},
                          Case{"detail", kPaintTool, "round_hard"}, Case{"dry", kPaintTool, "dry_round"},
                          Case{"glaze", kPaintTool, "round_soft"}, Case{"metal", kPaintTool, "filbert_bristle"},
                          Case{"dilute", kPaintTool, "round_soft"}, Case{"eraser_soft", kEraserTool, "round_soft"},
                          Case{"eraser_hard", kEraserTool, "round_hard"}}) {
        SCOPED_TRACE(c.name);
        // Checked before reading, so that an absent brush is reported as such and not as a parse
        // error on empty text.
        ASSERT_TRUE(package.contains(c.name, platform::AssetKind::Text));
        platform::Result<data_info> info = parseBrushPreset(presetText(package, c.name));
        ASSERT_TRUE(info) << info.message();
        EXPECT_EQ(info->m_toolsType, c.toolsType);
        EXPECT_EQ(info->m_shapeName, c.shape);
    }
    // The default brush is an oil brush that washes between strokes and lays thick paint.
    platform::Result<data_info> oil = parseBrushPreset(presetText(package, "draw0"));
    ASSERT_TRUE(oil);
    EXPECT_EQ(oil->reset_color, 1);
    EXPECT_EQ(oil->m_renderType, 1);
    EXPECT_GT(oil->p, 0.0f);
}

// The share of a preview's pixels that carry something: any of the channels above 8.
double paintedShare(const platform::Image& image, std::initializer_list<int> channels) {
    // Counts pixels, not channels. Pixels are four bytes each, so channel c of pixel i sits at i *
    // 4 + c.
    std::size_t painted = 0;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < count; ++i)
        for (int c : channels)
            if (image.pixels[i * 4 + static_cast<std::size_t>(c)] > 8) {
                // Leaving the channel loop after the first hit keeps a pixel with several strong
                // channels from counting more than once.
                ++painted;
                break;
            }
    // An image with no pixels gives 0 instead of a division by zero.
    return count == 0 ? 0 : static_cast<double>(painted) / static_cast<double>(count);
}

TEST(BuiltInBrushPresets, EveryPresetComesWithTheStrokeItPaintsAsItsTwoPreviews) {
    platform::AssetPackage package = builtPackage(0);
    // Holds the colour and relief pixels of each preset joined together. Equal pairs collapse into
    // one entry, so the final size falls below the number of presets as soon as two brushes paint
    // the same stroke.
    std::set<std::vector<std::uint8_t>> previews;
    for (const std::string& name : presetNames(package)) {
        SCOPED_TRACE(name);
        // The colour of the preview canvas's 500 x 200 layer, and its relief as PNG bytes in a
        // text entry.
        platform::Result<platform::Image> colour = package.image(name);
        ASSERT_TRUE(colour) << colour.message();
        EXPECT_EQ(colour->width, 500);
        EXPECT_EQ(colour->height, 200);
        platform::Result<platform::Bytes> relief = package.text(name + "Info");
        ASSERT_TRUE(relief) << relief.message();
        platform::Result<platform::Image> height = platform::decodePng(*relief);
        ASSERT_TRUE(height) << height.message();
        EXPECT_EQ(height->width, 500);
        EXPECT_EQ(height->height, 200);
        // The sample stroke: neither an empty sheet nor the whole sheet.
        const double share = paintedShare(*height, {0, 1, 2});
        // On a 500 x 200 sheet of 100000 pixels, the relief must mark more than 2000 and fewer
        // than 80000.
        EXPECT_GT(share, 0.02);
        EXPECT_LT(share, 0.8);
        // The two images are joined before comparison, so brushes that match in colour but differ
        // in relief still count as different.
        std::vector<std::uint8_t> both = colour->pixels;
        both.insert(both.end(), height->pixels.begin(), height->pixels.end());
        previews.insert(std::move(both));
    }
    // Each brush paints its own stroke.
    EXPECT_EQ(previews.size(), presetNames(package).size());
}

TEST(BuiltInBrushPresets, EveryPlatformsPackageHoldsTheSamePresets) {
    platform::AssetPackage first = builtPackage(0);
    for (int i = 1; i <= 3; ++i) {
        platform::AssetPackage other = builtPackage(i);
        // Vectors are compared, so the order of the names must agree too. This also catches
        // presets that only the other package has, which the loop over the first package's names
        // would miss.
        EXPECT_EQ(presetNames(other), presetNames(first)) << "brushesData" << i;
        for (const std::string& name : presetNames(first))
            EXPECT_EQ(presetText(other, name), presetText(first, name)) << "brushesData" << i << " " << name;
    }
}

}  // namespace
}  // namespace gesso
