// Composes the look sheet from the runs' screenshots and compares two sheets cell by cell.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/text/typesetter.h"
#include "tools/look_sheet/look_sheet.h"

namespace look_sheet {

namespace {

// Pixel distances on the sheet: the margin runs along the outer edges, and the gap separates the
// cells of a row as well as one section from the next.
constexpr int kMargin = 24;
constexpr int kGap = 16;
constexpr int kHeadingHeight = 40;
constexpr int kLabelHeight = 26;
constexpr float kHeadingSize = 20;
constexpr float kLabelSize = 16;
constexpr std::uint8_t kBackground = 238;
constexpr std::uint8_t kInk = 34;

// Text from the top left of a box (top-down y from the sheet's top).
struct TextPlacement {
    std::string text;
    float size;
    int left;
    int topDown;
};

// The cell rects in `sheet` count y from the bottom, as the pixels do, while `texts` stay top-down
// until drawText turns them over.
struct Geometry {
    SheetGeometry sheet;
    std::vector<TextPlacement> texts;
};

// Places everything top-down in one pass and turns the cells over at the end, because the height
// is known only after the last section. One section with one 100 x 50 crop: heading at 24, label
// at 64, crop at 90, sheet 148 x 164, and the crop's bottom-up y is 164 - 90 - 50 = 24, the margin
// again. An empty layout gives width 0 and height 32.
Geometry layOut(const std::vector<Section>& layout) {
    Geometry g;
    int y = kMargin;  // top-down
    int width = 0;
    struct TopDownCell {
        std::string label;
        platform::PixelRect crop;
        int x, y;
    };
    std::vector<TopDownCell> cells;
    for (const Section& section : layout) {
        g.texts.push_back({section.heading, kHeadingSize, kMargin, y});
        y += kHeadingHeight;
        int x = kMargin;
        int rowHeight = 0;
        for (const Cell& cell : section.cells) {
            g.texts.push_back({cell.label, kLabelSize, x, y});
            cells.push_back({cell.label, cell.crop, x, y + kLabelHeight});
            x += cell.crop.width + kGap;
            // The crops of a section start at the same height, so the tallest one sets the row; a
            // section without cells keeps 0.
            rowHeight = std::max(rowHeight, kLabelHeight + cell.crop.height);
        }
        // x already stands one gap past the last cell, so that gap is taken off before the margin
        // is added; the height below is closed off the same way.
        width = std::max(width, x - kGap + kMargin);
        y += rowHeight + kGap;
    }
    g.sheet.width = width;
    g.sheet.height = y - kGap + kMargin;
    for (const TopDownCell& c : cells)
        g.sheet.cells.push_back({c.label, {c.x, g.sheet.height - c.y - c.crop.height, c.crop.width, c.crop.height}});
    return g;
}

// Blends the ink over the sheet, weighted by the alpha of the glyph atlas, one atlas pixel to one
// sheet pixel.
void drawText(platform::Image& sheet, platform::Typesetter& type, const TextPlacement& t) {
    // The typesetter works bottom-left up, like the sheet in memory.
    const float top = static_cast<float>(sheet.height - t.topDown);
    // With no wrapping, a text that is too long for the sheet runs on in this wide box and is cut
    // by the bounds test below.
    const platform::Rect box{static_cast<float>(t.left), top - 2 * t.size, 4000, 2 * t.size};
    const platform::TextLayout laid =
        type.layout(t.text, t.size, box, {platform::HorizontalAlignment::Left, platform::VerticalAlignment::Top},
                    platform::TextWrap::NoWrap);
    for (const platform::GlyphQuad& q : laid.quads) {
        const platform::Image& page = type.atlas().page(q.page);
        const int sx = static_cast<int>(q.screen.x), sy = static_cast<int>(q.screen.y);
        for (int row = 0; row < q.atlas.height; ++row)
            for (int col = 0; col < q.atlas.width; ++col) {
                const int x = sx + col, y = sy + row;
                if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) continue;
                const int a = page.at(q.atlas.x + col, q.atlas.y + row)[3];
                std::uint8_t* p = sheet.at(x, y);
                // Adding 127 rounds to the nearest level: background 238 with a = 128 gives (238 *
                // 127 + 34 * 128 + 127) / 255 = 136. With a = 0 the pixel stays as it is, with a =
                // 255 it becomes the ink.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * (255 - a) + kInk * a + 127) / 255);
            }
    }
}

platform::Result<platform::Image> readPng(const std::string& path) {
    platform::Result<platform::Bytes> bytes = platform::readFile(path);
    if (!bytes) return platform::fail(bytes.message());
    platform::Result<platform::Image> image = platform::decodePng(*bytes);
    if (!image) return platform::fail(path + ": " + image.message());
    return image;
}

}  // namespace

SheetGeometry sheetGeometry(const std::vector<Section>& layout) { return layOut(layout).sheet; }

platform::Result<platform::Image> composeSheet(const std::vector<Section>& layout, const std::string& folder) {
    const Geometry g = layOut(layout);
    platform::Image sheet(g.sheet.width, g.sheet.height);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i) sheet.pixels[i] = i % 4 == 3 ? 255 : kBackground;

    // Keyed by file name, so a screenshot that several cells crop from is read and decoded once.
    std::map<std::string, platform::Image> shots;
    std::size_t placed = 0;
    for (const Section& section : layout)
        for (const Cell& cell : section.cells) {
            auto found = shots.find(cell.screenshot);
            if (found == shots.end()) {
                platform::Result<platform::Image> shot = readPng(folder + "/" + cell.screenshot);
                if (!shot) return platform::fail(shot.message());
                found = shots.emplace(cell.screenshot, std::move(*shot)).first;
            }
            const platform::Image& shot = found->second;
            const platform::PixelRect& from = cell.crop;
            // Without this test the row copies below could read outside the screenshot's pixels.
            if (from.x < 0 || from.y < 0 || from.x + from.width > shot.width || from.y + from.height > shot.height)
                return platform::fail(cell.screenshot + " is " + std::to_string(shot.width) + "x" +
                                      std::to_string(shot.height) + ", too small for the cell \"" + cell.label + "\"");
            // `placed` counts through the cells in the order in which layOut added them, so both
            // functions must keep walking sections and cells alike.
            const platform::PixelRect& to = g.sheet.cells[placed++].rect;
            for (int y = 0; y < from.height; ++y)
                std::copy_n(shot.at(from.x, from.y + y), static_cast<std::size_t>(from.width) * 4,
                            sheet.at(to.x, to.y + y));
        }

    platform::Result<platform::Typesetter> type = platform::Typesetter::createFromSystem();
    if (!type) return platform::fail("no font for the labels: " + type.message());
    for (const TextPlacement& t : g.texts) drawText(sheet, *type, t);
    return sheet;
}

platform::Result<std::vector<CellDifference>> compareSheets(const std::vector<Section>& layout,
                                                            const platform::Image& a, const platform::Image& b) {
    const SheetGeometry g = sheetGeometry(layout);
    // Once both sizes equal the layout's, the cell rects can be used on either image.
    for (const platform::Image* image : {&a, &b})
        if (image->width != g.width || image->height != g.height)
            return platform::fail("a sheet is " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                                  ", the layout makes " + std::to_string(g.width) + "x" + std::to_string(g.height));
    std::vector<CellDifference> out;
    for (const PlacedCell& cell : g.cells) {
        CellDifference d{cell.label, 0, 0};
        std::uint64_t sum = 0;
        for (int y = cell.rect.y; y < cell.rect.y + cell.rect.height; ++y)
            for (int x = cell.rect.x; x < cell.rect.x + cell.rect.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int diff = std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
                    sum += static_cast<std::uint64_t>(diff);
                    d.max = std::max(d.max, diff);
                }
        // The mean is taken over pixels and colour channels, alpha left out: a sum of 12 in a 2 x
        // 2 cell gives 12 / (3 * 2 * 2) = 1.
        d.mean = static_cast<double>(sum) / (3.0 * cell.rect.width * cell.rect.height);
        out.push_back(d);
    }
    return out;
}

}  // namespace look_sheet
