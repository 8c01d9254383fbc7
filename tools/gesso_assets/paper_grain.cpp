/*
 * Builds a square grey height map in two passes: the first blends cellular bumps with stretched
 * value noise into a buffer of doubles and tracks the lowest and highest value, the second
 * rescales that range to bytes. Both noises draw their randomness from one integer hash of wrapped
 * lattice coordinates, which is what makes opposite edges meet. No state survives a call.
 */
#include "tools/gesso_assets/paper_grain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gesso_assets {

namespace {

// A well-mixed 32-bit hash of a lattice point (lowbias32 finaliser).
std::uint32_t hash(std::uint32_t seed, int x, int y) {
    std::uint32_t h =
        seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u) ^ (static_cast<std::uint32_t>(y) * 0xd8163841u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Keeps the low 24 bits, so the result reaches 0 but stays below 1 and a jittered point cannot
// leave its cell.
double unit(std::uint32_t h) { return (h & 0xffffffu) / double(0x1000000); }
// The second modulo is for negative input, where % keeps the sign: with period 48, -1 becomes 47,
// and 48 becomes 0.
int wrap(int v, int period) { return ((v % period) + period) % period; }
double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `period` cells across the unit square, so it tiles.
double valueNoise(std::uint32_t seed, double u, double v, int periodX, int periodY) {
    double x = u * periodX, y = v * periodY;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = smooth(x - x0), fy = smooth(y - y0);
    auto at = [&](int i, int j) { return unit(hash(seed, wrap(i, periodX), wrap(j, periodY))); };
    double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

// Distance to the nearest of one jittered point per cell, over a tiling lattice.
double cellular(std::uint32_t seed, double u, double v, int period) {
    double x = u * period, y = v * period;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    // Starts above any real result, since the point in the sample's own cell is less than 1.42
    // away. Points two cells off are more than 1 away, so the 3 x 3 search is exact below 1, where
    // the caller clamps.
    double best = 2.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            // Only the hash sees wrapped coordinates. In column 0 with i = -1, the point borrows
            // column 47's jitter (period 48) but stays at gx = -1, next to the sample.
            std::uint32_t h = hash(seed, wrap(gx, period), wrap(gy, period));
            double px = gx + unit(h), py = gy + unit(hash(h, 7, 11));
            best = std::min(best, std::hypot(px - x, py - y));
        }
    return best;
}

}  // namespace

platform::Image makePaperGrain(int size, std::uint32_t seed) {
    std::vector<double> height(static_cast<std::size_t>(size) * size);
    double lo = 1e9, hi = -1e9;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // The tooth: rounded bumps, large and then finer.
            double tooth = 1.0 - std::min(cellular(seed, u, v, 48), 1.0);
            tooth = 0.7 * tooth + 0.3 * (1.0 - std::min(cellular(seed + 1, u, v, 96), 1.0));
            // Fibres: noise stretched along x, a few octaves.
            double fibre = 0, amplitude = 0.5;
            for (int octave = 0; octave < 4; ++octave) {
                int p = 16 << octave;
                // Periods run 16, 32, 64, 128 in x and four times that in y, so each cell is four
                // times as long along x.
                fibre += amplitude * valueNoise(seed + 10 + static_cast<std::uint32_t>(octave), u, v, p, p * 4);
                amplitude *= 0.5;
            }
            double h = 0.7 * tooth * tooth + 0.3 * fibre;
            height[static_cast<std::size_t>(y) * size + x] = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    platform::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The floor of 1e-9 avoids dividing by zero when all heights are equal, as with size
            // 1, which gives grey 0.
            double h = (height[static_cast<std::size_t>(y) * size + x] - lo) / std::max(hi - lo, 1e-9);
            auto g = static_cast<std::uint8_t>(std::lround(h * 255.0));
            std::uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    return image;
}

}  // namespace gesso_assets
