/*
 * Checks how a remembered window rectangle is fitted onto the screens present now. A table gives
 * the wanted place, the screens and the expected place, and one loop runs the fitting and compares
 * all four numbers. Screens may sit anywhere on the desktop, including left of the origin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window_geometry.h"

namespace platform {
namespace {

bool operator==(const DesktopRect& a, const DesktopRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A remembered window place on the screens of the next start.
TEST(WindowGeometry, ARememberedPlaceComesBackOnTheScreensThereAreNow) {
    const DesktopRect left{0, 0, 1920, 1080};
    const DesktopRect right{1920, 0, 1280, 1024};
    struct Case {
        const char* what;
        DesktopRect wanted;
        std::vector<DesktopRect> screens;
        DesktopRect expected;
    };
    // Pushing back works from the far edge: 1920 - 1000 = 920 on the remaining screen, 1080 - 600
    // = 480 at the bottom, and 0 - 800 = -800 on the screen that ends at x 0. From 1800 to 2800
    // only 120 px lie on the left screen, so the right one is chosen. The least size gives way to
    // a smaller screen, and with no screens even a 300 x 200 window is left alone.
    const std::vector<Case> cases = {
        {"inside a screen: as it was", {100, 80, 1280, 800}, {left, right}, {100, 80, 1280, 800}},
        {"on the second screen", {2000, 50, 1000, 700}, {left, right}, {2000, 50, 1000, 700}},
        {"mostly on the second screen: onto it", {1800, 100, 1000, 700}, {left, right}, {1920, 100, 1000, 700}},
        {"its screen unplugged: onto the first", {2000, 50, 1000, 700}, {left}, {920, 50, 1000, 700}},
        {"larger than its screen: the screen's size", {-50, -20, 2500, 1400}, {left}, {0, 0, 1920, 1080}},
        {"hanging off the bottom right: moved in", {1500, 900, 800, 600}, {left}, {1120, 480, 800, 600}},
        {"too small to use: the least useful size",
         {10, 10, 20, 10},
         {left},
         {10, 10, kMinWindowWidth, kMinWindowHeight}},
        {"a screen smaller than that: the screen", {0, 0, 100, 100}, {{0, 0, 400, 300}}, {0, 0, 400, 300}},
        {"a screen left of the origin", {0, 0, 800, 600}, {{-1280, 0, 1280, 1024}}, {-800, 0, 800, 600}},
        {"no screens known: as it was", {5, 5, 300, 200}, {}, {5, 5, 300, 200}},
    };
    for (const Case& c : cases) {
        const DesktopRect got = fitOntoScreens(c.wanted, c.screens);
        EXPECT_TRUE(got == c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x"
                                       << got.height;
    }
}

}  // namespace
}  // namespace platform
