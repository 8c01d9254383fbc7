#pragma once

#include <string>

namespace platform {

// The thread count of Mesa's software rasteriser (llvmpipe), which reads LP_NUM_THREADS once,
// when the GL context is made. Its default (one thread a core) is slow for this program's many
// small passes: the threads meet after every pass, so a few threads paint faster than many.

// The count measured fastest for a screen of that many pixels (the sheet follows the screen),
// never more than the machine's cores.
int fastestRasterThreads(long long screenPixels, int cores);

// Before the context is made: when the user has not set LP_NUM_THREADS, sets it to the fastest
// count and returns that; returns 0 when the user's own setting stands.
int chooseRasterThreads(long long screenPixels);

// After the context is made, with its renderer's name: logs the choice on llvmpipe, and takes
// back the variable on any other renderer (a GPU's driver ignores it; programs started from
// here should not inherit it).
void settleRasterThreads(int chosen, const std::string& renderer);

}  // namespace platform
