#include "platform/engine/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";

// Measured on a 15-core machine without a GPU (Mesa 22.3, LLVM 15) shared with other work, on
// the default 1280 x 800 screen: a headless run of 572 frames of the resting sheet, each thread
// count run 2 to 5 times. Median wall time: 1 thread 30 s, 2: 20 s, 4: 9.4 s, 6: 15 s, 8: 16 s,
// 12: 16 s, one a core (15): 15 s; the CPU time grew slowly with the threads (29 to 36 s). Eight threads were fastest
// only while the machine had idle cores (5 s); four were close to their best in every run, since a pass waits for its
// slowest thread. Larger screens have larger passes, which more threads share better: their rows are estimates.
struct Fastest {
    long long upToPixels;
    int threads;
};
constexpr Fastest kFastest[] = {
    {2'400'000, 4},  // up to about 1920 x 1200 (measured)
    {9'000'000, 6},  // up to 4K (estimated)
    {std::numeric_limits<long long>::max(), 8},
};
}  // namespace

int fastestRasterThreads(long long screenPixels, int cores) {
    int threads = kFastest[std::size(kFastest) - 1].threads;
    for (const Fastest& row : kFastest)
        if (screenPixels <= row.upToPixels) {
            threads = row.threads;
            break;
        }
    return std::clamp(threads, 1, std::max(cores, 1));
}

int chooseRasterThreads(long long screenPixels) {
    const char* set = std::getenv(kVariable);
    if (set && *set) return 0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int threads = fastestRasterThreads(screenPixels, cores > 0 ? cores : 1);
    setenv(kVariable, std::to_string(threads).c_str(), 1);
    return threads;
}

void settleRasterThreads(int chosen, const std::string& renderer) {
    if (chosen <= 0) return;
    if (renderer.find("llvmpipe") != std::string::npos) {
        logInfo("llvmpipe: ", chosen,
                " rasteriser threads, the fastest measured for this screen (LP_NUM_THREADS sets them)");
        return;
    }
    unsetenv(kVariable);
}

}  // namespace platform
