#pragma once

#include <cstdint>

#include "platform/image/image.h"

namespace gesso_assets {

// The paper's grain: a size x size grey height image (0 pits, 1 the tops of the tooth) that
// tiles seamlessly, alpha 255. A cold-pressed sheet: rounded bumps of the tooth (cellular noise)
// over a fine fibrous texture (fractal value noise stretched along the fibres). The same seed
// gives the same image on every machine (integer hashing, no library random numbers).
platform::Image makePaperGrain(int size, std::uint32_t seed);

}  // namespace gesso_assets
