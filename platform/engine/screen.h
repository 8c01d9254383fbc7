#pragma once

#include "platform/math/vec.h"

namespace platform {

enum class ScreenOrientation { Landscape, Portrait };

// What the program knows of the screen: its size in pixels, its density and the area not
// covered by system bars or notches (in pixels, origin at the bottom left).
struct ScreenInfo {
    int width = 1280;
    int height = 800;
    float dpi = 96;
    Rect safeArea{0, 0, 1280, 800};

    ScreenOrientation orientation() const {
        return width >= height ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
    }
};

// Density assumed when the system reports none (Xvfb reports 0).
constexpr float kDefaultDpi = 96.0f;

const ScreenInfo& screen();
// Set by the frame loop when the window or the headless screen changes size.
void setScreen(const ScreenInfo& info);

}  // namespace platform
