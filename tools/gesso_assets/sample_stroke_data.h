#pragma once

#include <vector>

#include "documents/sample_stroke.h"

namespace gesso_assets {

// The built-in sample stroke ("pointlist") that brush previews replay: a sideways S drawn left to
// right on a pad of 1000 x 400 units, 150 points, with a pen pressure that builds up and lifts
// off. Deterministic: always the same records.
std::vector<gesso::StrokeRecord> makeSampleStroke();

}  // namespace gesso_assets
