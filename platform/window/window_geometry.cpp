/*
 * Brings a wanted window rectangle onto one of the given screens, choosing the one it overlaps
 * most, then limiting its size and finally its position.
 */
#include "platform/window/window_geometry.h"

#include <algorithm>

namespace platform {
namespace {

long long overlap(const DesktopRect& a, const DesktopRect& b) {
    const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

DesktopRect fitOntoScreens(DesktopRect wanted, const std::vector<DesktopRect>& screens) {
    if (screens.empty()) return wanted;
    // The first screen wins ties and also serves when nothing overlaps.
    const DesktopRect* best = &screens.front();
    long long bestOverlap = overlap(wanted, *best);
    for (const DesktopRect& screen : screens)
        if (long long o = overlap(wanted, screen); o > bestOverlap) {
            best = &screen;
            bestOverlap = o;
        }
    const DesktopRect& s = *best;
    DesktopRect r = wanted;
    // The minimum gives way to a smaller screen.
    r.width = std::min(std::max(r.width, std::min(kMinWindowWidth, s.width)), s.width);
    r.height = std::min(std::max(r.height, std::min(kMinWindowHeight, s.height)), s.height);
    // Valid because the size already fits: 800 wide at x 1500 on a 1920 screen moves to 1120.
    r.x = std::clamp(r.x, s.x, s.x + s.width - r.width);
    r.y = std::clamp(r.y, s.y, s.y + s.height - r.height);
    return r;
}

}  // namespace platform
