#pragma once

#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/image/image.h"
#include "platform/math/vec.h"

namespace look_sheet {

// One headless run of the program: the scripted input it replays and whether it starts on an
// imported palette (the only way a script can pick colours other than the default one).
struct Run {
    std::string name;
    bool importsPalette = false;
    std::string script;  // JSON Lines
};

// One cell of the sheet: a part of a run's screenshot (screen pixels, bottom-left origin) and
// the label printed above it.
struct Cell {
    std::string label;
    std::string screenshot;  // file name inside the work folder
    platform::PixelRect crop;
};

// A row of cells under a heading.
struct Section {
    std::string heading;
    std::vector<Cell> cells;
};

// The screen the runs use; crops are in its pixels.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;

// The runs, writing their screenshots into `folder`.
std::vector<Run> makeRuns(const std::string& folder);
// The palette the import runs open: swatches along the top left, transparent elsewhere, so the
// sheet there shows bare paper.
platform::Image makePalette();
// What the sheet shows, in order.
std::vector<Section> sheetLayout();

// Where each cell ends up on the composed sheet (bottom-left origin), in the order of the
// layout's cells.
struct PlacedCell {
    std::string label;
    platform::PixelRect rect;
};

struct SheetGeometry {
    int width = 0;
    int height = 0;
    std::vector<PlacedCell> cells;
};

SheetGeometry sheetGeometry(const std::vector<Section>& layout);

// Crops the cells out of the screenshots in `folder` and lays them out with their labels.
platform::Result<platform::Image> composeSheet(const std::vector<Section>& layout, const std::string& folder);

// Per cell, the mean and the largest per-channel difference between two sheets of this layout.
struct CellDifference {
    std::string label;
    double mean = 0;
    int max = 0;
};

platform::Result<std::vector<CellDifference>> compareSheets(const std::vector<Section>& layout,
                                                            const platform::Image& a, const platform::Image& b);

}  // namespace look_sheet
