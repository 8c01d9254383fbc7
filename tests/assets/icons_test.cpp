#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "ui/icons/icon_names.h"
#include "ui/icons/icon_sizes.h"

namespace {

using gesso::kIconPixelSizes;
using gesso::kInterfaceIcons;
using gesso::kProgramIcon;

const std::string kSourceFolder = std::string(GESSO_TEST_SOURCE_DIR) + "/../assets/icons";
const std::string kBuiltFolder = std::string(GESSO_RESOURCE_DIR) + "/icons";

std::string sourceFile(std::string_view icon) { return kSourceFolder + "/" + std::string(icon) + ".svg"; }

platform::Result<platform::Image> loadBuilt(const std::string& path) {
    platform::Result<platform::Bytes> bytes = platform::readFile(path);
    if (!bytes) return platform::fail(path + ": " + bytes.message());
    return platform::decodePng(*bytes);
}

// What a raster holds, in the terms an icon is judged by.
struct Coverage {
    double inked = 0;   // share of pixels with any alpha
    double opaque = 0;  // share of pixels with alpha of at least 0.9
    int offWhite = 0;   // pixels with alpha above 0.1 whose colour is not white
    int onBorder = 0;   // pixels with any alpha on the outermost row or column
    int coloured = 0;   // opaque pixels whose channels differ by more than 100 of 255
};

Coverage measure(const platform::Image& image) {
    Coverage c;
    int inked = 0, opaque = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (p[3] == 0) continue;
            ++inked;
            if (p[3] >= 230) ++opaque;
            // PNG keeps colour and alpha apart, so the colour needs no un-premultiplying.
            if (p[3] > 26 && std::min({p[0], p[1], p[2]}) < 230) ++c.offWhite;
            if (x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1) ++c.onBorder;
            if (p[3] >= 230 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 100) ++c.coloured;
        }
    const double area = static_cast<double>(image.width) * image.height;
    c.inked = inked / area;
    c.opaque = opaque / area;
    return c;
}

TEST(IconTable, NamesExactlyTheDrawingsOfTheSourceFolder) {
    platform::Result<std::vector<std::string>> files =
        platform::listFolder(kSourceFolder, "*.svg", platform::PathForm::Names);
    ASSERT_TRUE(files) << files.message();
    std::set<std::string> drawn;
    for (const std::string& file : *files) drawn.insert(file.substr(0, file.size() - 4));

    std::set<std::string> listed{std::string(kProgramIcon)};
    for (std::string_view icon : kInterfaceIcons)
        EXPECT_TRUE(listed.insert(std::string(icon)).second) << "twice: " << icon;
    for (const std::string& icon : listed) EXPECT_TRUE(drawn.contains(icon)) << "no drawing for " << icon;
    for (const std::string& icon : drawn) EXPECT_TRUE(listed.contains(icon)) << "not in the table: " << icon;
}

TEST(IconTable, InterfaceIconsAreDrawnInOneLineStyle) {
    // The family is set on the root element: a 24-unit square, white strokes of 2 (1/12 of the
    // side) with round ends and corners, nothing filled unless a shape asks for it. Inside, white
    // is the only colour.
    const char* family[] = {R"(viewBox="0 0 24 24")",    R"(fill="none")",
                            R"(stroke="#fff")",          R"(stroke-width="2")",
                            R"(stroke-linecap="round")", R"(stroke-linejoin="round")"};
    for (std::string_view icon : kInterfaceIcons) {
        platform::Result<std::string> text = platform::readTextFile(sourceFile(icon));
        ASSERT_TRUE(text) << text.message();
        const std::string root = text->substr(0, text->find('>'));
        for (const char* attribute : family)
            EXPECT_NE(root.find(attribute), std::string::npos) << icon << ": " << attribute;
        for (std::size_t at = text->find('#'); at != std::string::npos; at = text->find('#', at + 1))
            EXPECT_EQ(text->substr(at, 5), "#fff\"") << icon << " uses another colour";
    }
}

struct IconRaster {
    std::string icon;
    int scale;
};

void PrintTo(const IconRaster& raster, std::ostream* out) { *out << raster.icon << "@" << raster.scale << "x"; }

std::vector<IconRaster> interfaceRasters() {
    std::vector<IconRaster> rasters;
    for (std::string_view icon : kInterfaceIcons)
        for (int scale = 1; scale <= static_cast<int>(kIconPixelSizes.size()); ++scale)
            rasters.push_back({std::string(icon), scale});
    return rasters;
}

class BuiltIcon : public ::testing::TestWithParam<IconRaster> {};

TEST_P(BuiltIcon, IsWhiteLineArtOnATransparentSquareOfItsSize) {
    const IconRaster& raster = GetParam();
    const int side = kIconPixelSizes[static_cast<std::size_t>(raster.scale - 1)];
    // The file the build wrote, found by the name the program asks for at the scale's density.
    const std::string resource = gesso::iconResourceName(raster.icon, gesso::kIconBaseDpi * raster.scale);
    platform::Result<platform::Image> image = loadBuilt(std::string(GESSO_RESOURCE_DIR) + "/" + resource + ".png");
    ASSERT_TRUE(image) << image.message();
    ASSERT_EQ(image->width, side);
    ASSERT_EQ(image->height, side);

    const Coverage c = measure(*image);
    // Line art: a real drawing, neither a speck nor a filled block, with strokes wide enough to
    // reach full strength even at 1x.
    EXPECT_GT(c.inked, 0.08);
    EXPECT_LT(c.inked, 0.6);
    EXPECT_GT(c.opaque, 0.05);
    EXPECT_EQ(c.offWhite, 0);
    // A frame of clear pixels: no stroke runs off the square, and the corners are transparent.
    EXPECT_EQ(c.onBorder, 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, BuiltIcon, ::testing::ValuesIn(interfaceRasters()),
                         [](const ::testing::TestParamInfo<IconRaster>& p) {
                             return p.param.icon + "_" + std::to_string(p.param.scale) + "x";
                         });

TEST(BuiltProgramIcon, IsInColourAtTheButtonAndThemeSizes) {
    std::vector<std::pair<std::string, int>> files;
    for (int scale = 1; scale <= static_cast<int>(kIconPixelSizes.size()); ++scale)
        files.emplace_back(kBuiltFolder + "/gesso@" + std::to_string(scale) + "x.png",
                           kIconPixelSizes[static_cast<std::size_t>(scale - 1)]);
    for (int size : gesso::kProgramIconThemeSizes)
        files.emplace_back(
            kBuiltFolder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/gesso.png", size);
    for (const auto& [file, side] : files) {
        SCOPED_TRACE(file);
        platform::Result<platform::Image> image = loadBuilt(file);
        ASSERT_TRUE(image) << image.message();
        EXPECT_EQ(image->width, side);
        EXPECT_EQ(image->height, side);
        const Coverage c = measure(*image);
        EXPECT_GT(c.opaque, 0.4);
        EXPECT_GT(c.coloured, side * side / 50);
        for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
            EXPECT_EQ(image->at(x, y)[3], 0) << "corner " << x << ", " << y;
    }
}

}  // namespace
