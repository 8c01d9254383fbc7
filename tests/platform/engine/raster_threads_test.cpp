/*
 * Checks how many rasterizer threads are picked for a screen size and core count, and how that
 * pick passes through the process environment. chooseRasterThreads returns the count it wrote to
 * LP_NUM_THREADS, or 0 when it left the variable alone; settleRasterThreads then takes that count
 * and the renderer's name and decides whether the variable stays. The variable belongs to the
 * whole process, so a guard object restores it afterwards.
 */
#include "platform/engine/raster_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Sets or clears LP_NUM_THREADS for a test and puts back what the test run had.
class RasterVariable {
public:
    // The value is copied into a string because a later setenv may invalidate the pointer that
    // getenv gave.
    RasterVariable() {
        if (const char* v = std::getenv("LP_NUM_THREADS")) m_before = v;
    }
    ~RasterVariable() {
        if (m_before)
            setenv("LP_NUM_THREADS", m_before->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
    }
    static std::optional<std::string> now() {
        const char* v = std::getenv("LP_NUM_THREADS");
        return v ? std::optional<std::string>(v) : std::nullopt;
    }

private:
    // Empty when the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> m_before;
};

}  // namespace

TEST(RasterThreads, TheTableGivesFewThreadsAndNeverMoreThanTheCores) {
    // The last size, ten thousand million pixels, does not fit in 32 bits, so the factors are long
    // long.
    for (long long pixels : {64LL * 48, 1280LL * 800, 1920LL * 1080, 3840LL * 2160, 100000LL * 100000}) {
        const int many = fastestRasterThreads(pixels, 64);
        EXPECT_GE(many, 1) << pixels;
        EXPECT_LE(many, 8) << pixels << " pixels: the passes are small, a core each is slow";
        EXPECT_EQ(fastestRasterThreads(pixels, 1), 1) << pixels;
        EXPECT_LE(fastestRasterThreads(pixels, 2), 2) << pixels;
        EXPECT_EQ(fastestRasterThreads(pixels, 0), 1) << "a machine that does not say has one core";
    }
    // Larger screens never get fewer threads than smaller ones.
    EXPECT_LE(fastestRasterThreads(640 * 480, 64), fastestRasterThreads(3840 * 2160, 64));
}

TEST(RasterThreads, TheUsersSettingStandsAndAChoiceIsTakenBackOffLlvmpipe) {
    RasterVariable restore;

    setenv("LP_NUM_THREADS", "5", 1);
    // Zero says that no choice was made, and the same zero goes to settleRasterThreads below.
    EXPECT_EQ(chooseRasterThreads(1280 * 800), 0);
    EXPECT_EQ(RasterVariable::now(), "5");
    settleRasterThreads(0, "AMD Radeon");
    EXPECT_EQ(RasterVariable::now(), "5") << "never the user's own setting";

    unsetenv("LP_NUM_THREADS");
    const int chosen = chooseRasterThreads(1280 * 800);
    EXPECT_GE(chosen, 1);
    EXPECT_EQ(RasterVariable::now(), std::to_string(chosen));
    settleRasterThreads(chosen, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(RasterVariable::now(), std::to_string(chosen)) << "kept for llvmpipe";
    settleRasterThreads(chosen, "AMD Radeon");
    EXPECT_EQ(RasterVariable::now(), std::nullopt) << "taken back on a GPU";
}
