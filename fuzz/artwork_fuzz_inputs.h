#pragma once

#include <string>

#include "documents/artwork_file.h"

namespace gesso_fuzz {

// The key the targets read with and the seeds are written with (any 32 bytes do).
inline const std::string kArtworkKey = "00112233445566778899001122334455";

// Small limits, so that no input makes the readers allocate much: at most 4 KB a block.
inline constexpr gesso::ArtworkLimits kLimits{64, 1024, 4};

}  // namespace gesso_fuzz
