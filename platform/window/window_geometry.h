#pragma once

#include <vector>

namespace platform {

// A rectangle of the desktop in window points: a window's place or a screen's usable area.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a window is to come back: its last place and size, and whether it was full screen.
struct WindowPlacement {
    DesktopRect rect;
    bool fullScreen = false;
};

// The smallest window that is still of use, in points.
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 320;

// A remembered place brought onto the screens there are now: onto the screen it overlaps most
// (the first screen when it overlaps none, as after the screen it was on was unplugged), no larger
// than that screen and no smaller than the least useful size (unless the screen itself is
// smaller), moved as little as it takes to lie inside it. With no screens it is returned as it is.
DesktopRect fitOntoScreens(DesktopRect wanted, const std::vector<DesktopRect>& screens);

}  // namespace platform
