#pragma once

#include <string>

#include "platform/core/result.h"

namespace platform {
class Scene;
}

namespace gesso {

// The long side of a time-lapse picture at most, in pixels.
inline constexpr int kTimelapseLongSide = 1280;

// Adds to the scene the object that writes a numbered PNG of the painting (as the export lights
// it, at most kTimelapseLongSide on its long side) into folder after every `every` strokes: the
// picture is read back in a frame task, and encoded and written on a worker thread, so painting
// does not wait for it. Files go on from the first number free in the folder
// (frame_00001.png, ...). Fails when the folder cannot be made.
platform::Status addTimelapse(platform::Scene& scene, const std::string& folder, int every);

}  // namespace gesso
