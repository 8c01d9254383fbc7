#include "platform/engine/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

int FrameClock::beginFrame(double dt) {
    dt = std::clamp(dt, 0.0, kMaxCatchUp);
    ++m_frame;
    m_delta = dt;
    m_time += dt;
    // A small tolerance keeps 1/60 s frames from drifting into an extra or missing step
    // through rounding.
    double due = (m_time - m_fixedTime) / kFixedStep + 1e-9;
    int steps = static_cast<int>(std::floor(due));
    int cap = static_cast<int>(kMaxCatchUp / kFixedStep + 0.5);
    if (steps > cap) {
        // Drop the backlog beyond the cap rather than running ever later.
        m_fixedTime = m_time - cap * kFixedStep;
        steps = cap;
    }
    return std::max(steps, 0);
}

void FrameClock::runFixedStep() {
    m_fixedTime += kFixedStep;
    ++m_fixedSteps;
}

void FrameClock::passIdle(double seconds) {
    if (!(seconds > 0)) return;
    m_time += seconds;
    m_fixedTime += seconds;
}

FrameClock& mutableFrameClock() {
    static FrameClock clock;
    return clock;
}

const FrameClock& frameClock() { return mutableFrameClock(); }

}  // namespace platform
