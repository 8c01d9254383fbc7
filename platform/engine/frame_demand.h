#pragma once

#include <limits>
#include <string>

namespace platform {

// Whether the next frame is wanted, gathered between frames in a window from everything that
// may want one: new events, components, frame tasks, delayed calls, animations.
struct FrameDemand {
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // A frame is wanted at once, and who wants it (for the log).
    bool now = false;
    std::string reason;
    // Otherwise the frame-clock time by which one is due (a delayed call, a sleeping task);
    // kNever when only new events call for one.
    double dueTime = kNever;

    void want(const std::string& why) {
        if (now) return;
        now = true;
        reason = why;
    }
    void dueBy(double time, const std::string& why) {
        if (now || time >= dueTime) return;
        dueTime = time;
        reason = why;
    }
};

// How long to wait for events before the next frame, in seconds; 0: run it at once. The frame
// clock stands at `clockTime`, the real time `sinceFrame` after its frame began. A single wait
// lasts at most `longestWait`, so the caller checks its own stop conditions now and then.
double idleWaitSeconds(const FrameDemand& demand, double clockTime, double sinceFrame, double longestWait);

}  // namespace platform
