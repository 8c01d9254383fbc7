/*
 * Turns a demand into a wait: due at 10.5, clock at 10 and 0.1 since the frame give 0.4.
 */
#include "platform/engine/frame_demand.h"

#include <algorithm>

namespace platform {

double idleWaitSeconds(const FrameDemand& demand, double clockTime, double sinceFrame, double longestWait) {
    if (demand.now) return 0;
    const double untilDue = demand.dueTime - (clockTime + std::max(sinceFrame, 0.0));
    if (!(untilDue > 0)) return 0;
    return std::min(untilDue, longestWait);
}

}  // namespace platform
