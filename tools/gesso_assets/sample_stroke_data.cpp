#include "tools/gesso_assets/sample_stroke_data.h"

#include <cmath>
#include <numbers>

namespace gesso_assets {

namespace {

constexpr int kPoints = 150;
constexpr double kPadWidth = 1000.0;
constexpr double kPadHeight = 400.0;
constexpr double kFullPressure = 1023.0;

}  // namespace

std::vector<gesso::StrokeRecord> makeSampleStroke() {
    std::vector<gesso::StrokeRecord> records;
    records.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double u = static_cast<double>(i) / (kPoints - 1);
        // A hand slows down where it starts and stops: x eases in and out, so the samples
        // (taken at a fixed rate) crowd at the ends and spread in the middle.
        const double x = kPadWidth * 0.5 * (1.0 - std::cos(std::numbers::pi * u));
        // One period of a sine across the stroke: up first, then down, a sideways S. It stays
        // clear of the pad's edges by a tenth of its height.
        const double y = kPadHeight * (0.5 + 0.4 * std::sin(2.0 * std::numbers::pi * u));
        // The pen presses in quickly, holds, and lifts off over the last third.
        const double pressure = kFullPressure * std::pow(std::sin(std::numbers::pi * std::pow(u, 0.7)), 0.6);
        records.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                           static_cast<int>(std::lround(pressure))});
    }
    return records;
}

}  // namespace gesso_assets
