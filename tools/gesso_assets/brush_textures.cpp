#include "tools/gesso_assets/brush_textures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"

// Index of this file
// [SECTION] Hashing and tiling noise
// [SECTION] Fields
// [SECTION] Tips
// [SECTION] Grains
// [SECTION] Paint-stroke textures
// [SECTION] The table
// [SECTION] Images and files

namespace gesso_assets {

namespace {

constexpr int N = kBrushTextureSize;
using Field = std::vector<float>;

// ------------------------------------------------------------------------------------------------
// [SECTION] Hashing and tiling noise
// ------------------------------------------------------------------------------------------------

// lowbias32: a cheap, well-mixed 32-bit finaliser.
std::uint32_t mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

std::uint32_t hash(std::uint32_t seed, int x, int y) {
    std::uint32_t h = mix32(seed ^ (static_cast<std::uint32_t>(x) * 0x8da6b343u));
    return mix32(h ^ (static_cast<std::uint32_t>(y) * 0xd8163841u + 0x9e3779b9u));
}

// 0 <= unit < 1 from the top 24 bits.
double unit(std::uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }
int wrap(int v, int period) { return ((v % period) + period) % period; }
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double smoothstep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }  // std::hypot is slow

// Noise whose lattice has a whole number of cells across the texture wraps at the border, which is
// what makes every grain tile: the lattice coordinates are taken modulo the period.

// Value noise, 0..1, at lattice coordinates (x, y) of a lattice periodX by periodY cells.
double valueNoise(std::uint32_t seed, double x, double y, int periodX, int periodY) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = fade(x - x0), fy = fade(y - y0);
    auto at = [&](int i, int j) { return unit(hash(seed, wrap(x0 + i, periodX), wrap(y0 + j, periodY))); };
    return lerp(lerp(at(0, 0), at(1, 0), fx), lerp(at(0, 1), at(1, 1), fx), fy);
}

// Gradient noise, about -0.7..0.7, on the same kind of lattice; sixteen gradient directions.
double gradientNoise(std::uint32_t seed, double x, double y, int periodX, int periodY) {
    static const std::array<std::array<double, 2>, 16> kGradients = [] {
        std::array<std::array<double, 2>, 16> g{};
        for (int i = 0; i < 16; ++i) {
            double a = 2 * std::numbers::pi * (i + 0.5) / 16;
            g[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return g;
    }();
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto dot = [&](int i, int j) {
        const auto& g = kGradients[hash(seed, wrap(x0 + i, periodX), wrap(y0 + j, periodY)) & 15u];
        return g[0] * (fx - i) + g[1] * (fy - j);
    };
    double u = fade(fx), v = fade(fy);
    return lerp(lerp(dot(0, 0), dot(1, 0), u), lerp(dot(0, 1), dot(1, 1), u), v);
}

// Fractal sums over texture coordinates u, v in 0..1: every octave doubles both periods, so the sum
// still tiles.
double gradientFbm(std::uint32_t seed, double u, double v, int periodX, int periodY, int octaves, double gain = 0.5) {
    double sum = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        int px = periodX << o, py = periodY << o;
        sum += amplitude * gradientNoise(seed + static_cast<std::uint32_t>(o) * 101u, u * px, v * py, px, py);
        amplitude *= gain;
    }
    return sum;
}

double valueFbm(std::uint32_t seed, double u, double v, int periodX, int periodY, int octaves, double gain = 0.5) {
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        int px = periodX << o, py = periodY << o;
        sum += amplitude * valueNoise(seed + static_cast<std::uint32_t>(o) * 101u, u * px, v * py, px, py);
        total += amplitude;
        amplitude *= gain;
    }
    return sum / total;
}

// Periodic one-dimensional value noise, 0..1, at t in cells of a lattice of `period` cells.
double valueNoise1(std::uint32_t seed, double t, int period) { return valueNoise(seed, t, 0.0, period, 1); }

// Cellular noise on a tiling lattice of one jittered point per cell. Each point carries a size
// (0.5..1); the result is the smallest distance to a point divided by that point's size, in cells.
double cellular(std::uint32_t seed, double u, double v, int period, double sizeSpread = 0.0) {
    double x = u * period, y = v * period;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    double best = 16.0;  // squared
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            std::uint32_t h = hash(seed, wrap(gx, period), wrap(gy, period));
            // One hash gives the jitter and the size: 10 bits each.
            double px = gx + (h & 1023u) / 1024.0, py = gy + ((h >> 10) & 1023u) / 1024.0;
            double size = 1.0 - sizeSpread * ((h >> 20) & 1023u) / 1024.0;
            double dx = px - x, dy = py - y;
            best = std::min(best, (dx * dx + dy * dy) / (size * size));
        }
    return std::sqrt(best);
}

std::uint32_t nameSeed(std::uint32_t seed, std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return mix32(seed ^ h);
}

// ------------------------------------------------------------------------------------------------
// [SECTION] Fields
// ------------------------------------------------------------------------------------------------

float& at(Field& f, int x, int y) { return f[static_cast<std::size_t>(y) * N + x]; }

// Sets every pixel from its texture coordinates (pixel centres, 0..1).
void fill(Field& f, const std::function<double(double u, double v)>& height) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) at(f, x, y) = static_cast<float>(height((x + 0.5) / N, (y + 0.5) / N));
}

// Stretches the values so that the given fractions of the pixels sit at 0 and 1 (a few outliers
// would otherwise squeeze the useful range of a grain).
void normalise(Field& f, double lowFraction = 0.005, double highFraction = 0.995) {
    auto [lo, hi] = std::minmax_element(f.begin(), f.end());
    double min = *lo, max = *hi;
    if (max - min < 1e-12) return;
    constexpr int kBins = 4096;
    std::vector<std::size_t> histogram(kBins, 0);
    auto bin = [&](double v) { return std::min(kBins - 1, static_cast<int>((v - min) / (max - min) * kBins)); };
    for (float v : f) ++histogram[static_cast<std::size_t>(bin(v))];
    auto level = [&](double fraction) {
        std::size_t target = static_cast<std::size_t>(fraction * static_cast<double>(f.size())), seen = 0;
        for (int b = 0; b < kBins; ++b) {
            seen += histogram[static_cast<std::size_t>(b)];
            if (seen > target) return min + (max - min) * (b + 0.5) / kBins;
        }
        return max;
    };
    double low = level(lowFraction), high = level(highFraction);
    if (high - low < 1e-12) return;
    for (float& v : f) v = static_cast<float>(std::clamp((v - low) / (high - low), 0.0, 1.0));
}

// ------------------------------------------------------------------------------------------------
// [SECTION] Tips
// ------------------------------------------------------------------------------------------------

// Distances are in pixels from the centre of the texture.
constexpr double kCentre = N / 2.0;
// The tip fades out between these radii and is zero beyond the outer one: a circle of 0.46 of the
// side leaves a margin of 4 % to every border at any rotation.
constexpr double kMarginInner = 0.44 * N;
constexpr double kMarginOuter = 0.46 * N;

// Overlapping bristles add up like paint layers (screen), approaching 1 without a hard clip.
void screenInto(float& target, double value) { target = static_cast<float>(1.0 - (1.0 - target) * (1.0 - value)); }

// One bristle's print: a soft ellipse, long axis at `angle` (radians from x).
struct BristlePrint {
    double x, y;  // pixels from the texture's corner
    double alongRadius, acrossRadius;
    double angle;
    double strength;
};

void stamp(Field& f, const BristlePrint& b) {
    double reach = std::max(b.alongRadius, b.acrossRadius) + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(b.x - reach)));
    int x1 = std::min(N - 1, static_cast<int>(std::ceil(b.x + reach)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y - reach)));
    int y1 = std::min(N - 1, static_cast<int>(std::ceil(b.y + reach)));
    double c = std::cos(b.angle), s = std::sin(b.angle);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = x + 0.5 - b.x, dy = y + 0.5 - b.y;
            double a = (dx * c + dy * s) / b.alongRadius, t = (-dx * s + dy * c) / b.acrossRadius;
            double q = a * a + t * t;
            // (1 - q)^2 falls to zero with a flat slope: a soft bristle tip, not a sharp dot.
            if (q < 1) screenInto(at(f, x, y), b.strength * (1 - q) * (1 - q));
        }
}

// A tuft of bristles on a jittered grid over the footprint. `footprint` gives 0..1 at an offset from
// the centre: where a bristle may stand, how likely it is there and how much paint it carries.
struct Tuft {
    double spacing;                    // of the grid, pixels
    double alongRadius, acrossRadius;  // of a print, varied by up to 30 %
    double presence;                   // chance of a bristle in a cell where the footprint is 1
    double body;                       // faint paint held between the bristles, 0..1
    double clumping;                   // 0..1: bristles gather into groups across the tip
};

void paintTuft(Field& f, std::uint32_t seed, const std::function<double(double dx, double dy)>& footprint,
               const Tuft& tuft) {
    int cells = static_cast<int>(std::ceil(kMarginOuter / tuft.spacing));
    for (int j = -cells; j < cells; ++j)
        for (int i = -cells; i < cells; ++i) {
            std::uint32_t h = hash(seed, i, j);
            double dx = (i + unit(h)) * tuft.spacing, dy = (j + unit(mix32(h ^ 1u))) * tuft.spacing;
            double weight = footprint(dx, dy);
            if (weight <= 0 || unit(mix32(h ^ 2u)) >= tuft.presence * std::sqrt(weight)) continue;
            // Groups across the tip: a slow noise along y thins the bristles between them.
            double clump = lerp(1.0, smoothstep(0.2, 0.7, valueNoise1(seed ^ 0x51u, (dy + kCentre) / N * 14, 1 << 20)),
                                tuft.clumping);
            double size = 0.7 + 0.6 * unit(mix32(h ^ 3u));
            BristlePrint print{kCentre + dx,
                               kCentre + dy,
                               tuft.alongRadius * size,
                               tuft.acrossRadius * size,
                               (unit(mix32(h ^ 4u)) - 0.5) * 0.25,
                               (0.5 + 0.5 * unit(mix32(h ^ 5u))) * std::pow(weight, 0.3) * lerp(0.35, 1.0, clump)};
            stamp(f, print);
        }
    if (tuft.body > 0)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                double w = footprint(x + 0.5 - kCentre, y + 0.5 - kCentre);
                if (w > 0) screenInto(at(f, x, y), tuft.body * w * w);
            }
}

// Nothing of a tip may reach into the margin.
void clipToMargin(Field& f) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double d = length(x + 0.5 - kCentre, y + 0.5 - kCentre);
            at(f, x, y) *= static_cast<float>(1.0 - smoothstep(kMarginInner, kMarginOuter, d));
        }
}

double roundFootprint(double dx, double dy, double radius, double softFrom) {
    return 1.0 - smoothstep(softFrom, 1.0, length(dx, dy) / radius);
}

void makeRoundSoft(Field& f, std::uint32_t) {
    const double radius = 0.43 * N;
    fill(f, [&](double u, double v) {
        double r = length(u * N - kCentre, v * N - kCentre) / radius;
        if (r >= 1) return 0.0;
        // (1 - r^2)^2: full in the middle, a long soft shoulder, no edge.
        return (1 - r * r) * (1 - r * r);
    });
    clipToMargin(f);
}

void makeRoundHard(Field& f, std::uint32_t) {
    const double radius = 0.42 * N;
    fill(f, [&](double u, double v) {
        double d = length(u * N - kCentre, v * N - kCentre);
        return std::clamp((radius - d) / 2.0 + 0.5, 0.0, 1.0);  // two pixels of antialiasing
    });
    clipToMargin(f);
}

void makeRoundBristle(Field& f, std::uint32_t seed) {
    paintTuft(
        f, seed, [](double dx, double dy) { return roundFootprint(dx, dy, 0.42 * N, 0.7); },
        Tuft{.spacing = 18, .alongRadius = 16, .acrossRadius = 8, .presence = 0.95, .body = 0.3, .clumping = 0.35});
    clipToMargin(f);
}

// A flat brush is wide across the stroke and thin along it, square at the corners.
void makeFlatBristle(Field& f, std::uint32_t seed) {
    const double halfAlong = 0.10 * N, halfAcross = 0.40 * N;
    paintTuft(
        f, seed,
        [&](double dx, double dy) {
            double e = std::pow(std::abs(dx) / halfAlong, 4) + std::pow(std::abs(dy) / halfAcross, 8);
            return 1.0 - smoothstep(0.45, 1.0, e);
        },
        Tuft{.spacing = 12, .alongRadius = 15, .acrossRadius = 5.5, .presence = 0.9, .body = 0.22, .clumping = 0.5});
    clipToMargin(f);
}

// A filbert is a flat brush with a rounded end: an oval that thins out towards its rim.
void makeFilbertBristle(Field& f, std::uint32_t seed) {
    const double halfAlong = 0.14 * N, halfAcross = 0.36 * N;
    paintTuft(
        f, seed,
        [&](double dx, double dy) {
            double e = (dx / halfAlong) * (dx / halfAlong) + (dy / halfAcross) * (dy / halfAcross);
            return 1.0 - smoothstep(0.25, 1.0, e);
        },
        Tuft{.spacing = 12, .alongRadius = 14, .acrossRadius = 5, .presence = 0.9, .body = 0.18, .clumping = 0.4});
    clipToMargin(f);
}

// A fan: two staggered rows of thin bristles spread on an arc, with gaps between them.
void makeFanBristle(Field& f, std::uint32_t seed) {
    const double arcRadius = 0.55 * N, hubX = kCentre - 0.45 * N;
    const double spread = std::numbers::pi / 4;  // each side of the middle
    for (int row = 0; row < 2; ++row) {
        const int count = row == 0 ? 44 : 37;
        for (int k = 0; k < count; ++k) {
            std::uint32_t h = hash(seed, k, row);
            if (unit(h) < 0.08) continue;  // a splayed bristle that does not touch
            double t = (k + 0.5 + (unit(mix32(h ^ 1u)) - 0.5) * 0.6) / count;
            double angle = -spread + 2 * spread * t;
            double r = arcRadius - row * 34 + (unit(mix32(h ^ 2u)) - 0.5) * 14;
            BristlePrint print{hubX + r * std::cos(angle),
                               kCentre + r * std::sin(angle),
                               18 + 8 * unit(mix32(h ^ 3u)),
                               4 + 1.5 * unit(mix32(h ^ 4u)),
                               angle,
                               (row == 0 ? 0.7 : 0.5) + 0.3 * unit(mix32(h ^ 5u))};
            stamp(f, print);
        }
    }
    clipToMargin(f);
}

// A palette knife lays paint with the flat of its blade: hard edges, an even load that is a little
// heavier at the leading edge, a blade that narrows towards its rounded tip.
void makePaletteKnife(Field& f, std::uint32_t) {
    const double halfLength = 0.40 * N, heelHalfWidth = 0.085 * N;
    fill(f, [&](double u, double v) {
        double dx = u * N - kCentre, dy = v * N - kCentre;
        double t = dy / halfLength;  // -1 heel .. 1 tip
        if (std::abs(t) >= 1) return 0.0;
        double halfWidth = heelHalfWidth * (1.0 - 0.3 * (t + 1) / 2);
        double end = std::abs(t) > 0.8 ? std::sqrt(std::max(0.0, 1.0 - std::pow((std::abs(t) - 0.8) / 0.2, 2))) : 1.0;
        halfWidth *= end;
        double inside = std::clamp((halfWidth - std::abs(dx)) / 1.5 + 0.5, 0.0, 1.0);
        double load = 0.86 + 0.14 * std::clamp((dx / std::max(halfWidth, 1.0) + 1) / 2, 0.0, 1.0);
        return inside * load;
    });
    clipToMargin(f);
}

// A dry round brush: few bristles still carry paint, and that breaks up along them. Stored
// inverted (dark paint on white), so it also exercises the light-corner preparation.
void makeDryRound(Field& f, std::uint32_t seed) {
    paintTuft(
        f, seed, [](double dx, double dy) { return roundFootprint(dx, dy, 0.40 * N, 0.6); },
        Tuft{.spacing = 13, .alongRadius = 18, .acrossRadius = 4.5, .presence = 0.65, .body = 0.0, .clumping = 0.6});
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double broken = smoothstep(0.35, 0.6, valueFbm(seed ^ 0x77u, (x + 0.5) / N, (y + 0.5) / N, 24, 96, 3));
            at(f, x, y) *= static_cast<float>(broken);
        }
    clipToMargin(f);
    for (float& v : f) v = 1.0f - v;
}

// ------------------------------------------------------------------------------------------------
// [SECTION] Grains
// ------------------------------------------------------------------------------------------------

// Plain-woven canvas: warp threads along y and weft threads along x pass over and under each other
// in a checkerboard; the threads wobble and vary in thickness, with fibres on top.
void makeCanvasWeave(Field& f, std::uint32_t seed) {
    constexpr int kThreads = 64;  // per side; even, so the over-under pattern also tiles
    auto across = [](double t, double width) {
        double d = (t - 0.5) / (0.5 * width);
        return d * d < 1 ? std::sqrt(1 - d * d) : 0.0;  // a round thread's cross-section
    };
    fill(f, [&](double u, double v) {
        double x = u * kThreads + 0.18 * gradientFbm(seed, u, v, 6, 6, 2);
        double y = v * kThreads + 0.18 * gradientFbm(seed + 1, u, v, 6, 6, 2);
        double i = std::floor(x), j = std::floor(y);
        int ii = wrap(static_cast<int>(i), kThreads), jj = wrap(static_cast<int>(j), kThreads);
        double warpWidth = 0.78 + 0.2 * valueNoise(seed + 2, ii, v * 8, kThreads, 8);
        double weftWidth = 0.78 + 0.2 * valueNoise(seed + 3, u * 8, jj, 8, kThreads);
        double warp = across(x - i, warpWidth) * (0.62 + 0.38 * std::cos(std::numbers::pi * (y - 0.5 + ii)));
        double weft = across(y - j, weftWidth) * (0.62 + 0.38 * std::cos(std::numbers::pi * (x - 0.5 + jj + 1)));
        double fibre = valueFbm(seed + 4, u, v, 256, 32, 2);
        return std::max(warp, weft) + 0.12 * fibre;
    });
    normalise(f);
}

// Fine paper: a close, shallow tooth under soft fibres.
void makePaperFine(Field& f, std::uint32_t seed) {
    fill(f, [&](double u, double v) {
        double tooth = 1.0 - std::min(1.0, cellular(seed, u, v, 160, 0.4));
        double fibre = gradientFbm(seed + 1, u, v, 48, 96, 3);
        return 0.55 * tooth * tooth + 0.45 * fibre;
    });
    normalise(f);
}

// Rough (cold-pressed) paper: big rounded bumps with deep valleys between them.
void makePaperRough(Field& f, std::uint32_t seed) {
    fill(f, [&](double u, double v) {
        double big = 1.0 - std::min(1.0, cellular(seed, u, v, 28, 0.5));
        double small = 1.0 - std::min(1.0, cellular(seed + 1, u, v, 70, 0.5));
        double fibre = gradientFbm(seed + 2, u, v, 24, 24, 4);
        return 0.55 * big * big + 0.25 * small + 0.3 * fibre;
    });
    normalise(f);
}

// Long fine streaks along x, as dry bristles leave in a ground.
void makeStreaks(Field& f, std::uint32_t seed) {
    fill(f, [&](double u, double v) {
        double n = valueFbm(seed, u, v, 3, 120, 3, 0.6);
        double ridges = 1.0 - std::abs(2 * valueFbm(seed + 1, u, v, 2, 60, 2) - 1);
        return 0.7 * n + 0.3 * ridges;
    });
    normalise(f);
}

// Sponge: round pores of many sizes in a springy body; the pores are the pits.
void makeSponge(Field& f, std::uint32_t seed) {
    fill(f, [&](double u, double v) {
        double large = smoothstep(0.35, 0.62, cellular(seed, u, v, 22, 0.6));
        double small = smoothstep(0.3, 0.55, cellular(seed + 1, u, v, 52, 0.6));
        double body = 0.75 + 0.25 * gradientFbm(seed + 2, u, v, 12, 12, 3);
        return std::min(large, small) * body;
    });
    normalise(f);
}

// Isotropic fractal noise over many scales.
void makeNoise(Field& f, std::uint32_t seed) {
    fill(f, [&](double u, double v) { return gradientFbm(seed, u, v, 16, 16, 6, 0.55); });
    normalise(f);
}

// ------------------------------------------------------------------------------------------------
// [SECTION] Paint-stroke textures
// ------------------------------------------------------------------------------------------------

// Bristle streaks along x: `bristles` streaks across the texture, each drifting a little across
// the stroke, thickening and thinning along it; dry ones break into pieces. Every variation along
// x is periodic across the texture and the streaks wrap across y, so the texture tiles.
struct StreakStyle {
    int bristles;
    double minHalfWidth, maxHalfWidth;  // pixels
    double drift;                       // pixels of wander across the stroke
    double dryness;                     // 0: continuous streaks .. 1: mostly broken
    double ground;                      // faint paint between the streaks
};

void paintStreaks(Field& f, std::uint32_t seed, const StreakStyle& style) {
    std::fill(f.begin(), f.end(), 0.0f);
    for (int k = 0; k < style.bristles; ++k) {
        std::uint32_t h = hash(seed, k, 0);
        double centre = (k + unit(h)) * N / style.bristles;
        double halfWidth = lerp(style.minHalfWidth, style.maxHalfWidth, unit(mix32(h ^ 1u)));
        double strength = 0.55 + 0.45 * unit(mix32(h ^ 2u));
        std::uint32_t own = mix32(h ^ 3u);
        int reach = static_cast<int>(std::ceil(halfWidth)) + 1;
        for (int x = 0; x < N; ++x) {
            double t = (x + 0.5) / N;
            double y = centre + style.drift * (2 * valueNoise1(own, t * 4, 4) - 1);
            double load = 0.6 + 0.4 * valueNoise1(own + 1, t * 12, 12);
            if (style.dryness > 0) {
                double cut = lerp(0.0, 0.75, style.dryness);
                load *= smoothstep(cut, cut + 0.15, valueFbm(own + 2, t, 0.5, 10, 1, 3));
            }
            double width = halfWidth * (0.8 + 0.4 * valueNoise1(own + 3, t * 8, 8));
            int yc = static_cast<int>(std::floor(y));
            for (int dy = -reach; dy <= reach; ++dy) {
                int row = wrap(yc + dy, N);
                double d = (yc + dy + 0.5 - y) / width;
                if (d * d >= 1) continue;
                double profile = std::cos(d * std::numbers::pi / 2);
                screenInto(at(f, x, row), strength * load * profile * profile);
            }
        }
    }
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            double u = (x + 0.5) / N, v = (y + 0.5) / N;
            double grit = 0.06 * gradientFbm(seed + 9, u, v, 64, 64, 2);
            float& p = at(f, x, y);
            p = static_cast<float>(style.ground + (1 - style.ground) * p + grit);
        }
    normalise(f, 0.002, 0.998);
}

void makeStrokeFine(Field& f, std::uint32_t seed) {
    paintStreaks(f, seed,
                 {.bristles = 230, .minHalfWidth = 1.5, .maxHalfWidth = 3.2, .drift = 3, .dryness = 0, .ground = 0.12});
}
void makeStrokeMedium(Field& f, std::uint32_t seed) {
    paintStreaks(f, seed,
                 {.bristles = 120, .minHalfWidth = 3, .maxHalfWidth = 6.5, .drift = 5, .dryness = 0, .ground = 0.1});
}
void makeStrokeCoarse(Field& f, std::uint32_t seed) {
    paintStreaks(f, seed,
                 {.bristles = 46, .minHalfWidth = 6, .maxHalfWidth = 13, .drift = 9, .dryness = 0, .ground = 0.06});
}
void makeStrokeDry(Field& f, std::uint32_t seed) {
    paintStreaks(f, seed,
                 {.bristles = 90, .minHalfWidth = 2, .maxHalfWidth = 5, .drift = 4, .dryness = 0.5, .ground = 0.04});
}

// ------------------------------------------------------------------------------------------------
// [SECTION] The table
// ------------------------------------------------------------------------------------------------

using K = BrushTextureKind;
constexpr std::array kTextures{
    // Tips ("shape/")
    BrushTexture{"round_soft", K::Tip, "round tip with a long soft falloff, no edge (airbrush-like, blending)",
                 makeRoundSoft},
    BrushTexture{"round_hard", K::Tip, "round tip of even paint with a crisp antialiased edge", makeRoundHard},
    BrushTexture{"round_bristle", K::Tip, "round bristle brush: clumped soft bristle prints over a faint body",
                 makeRoundBristle},
    BrushTexture{"flat_bristle", K::Tip, "flat bristle brush: a wide row of bristles across the stroke, square corners",
                 makeFlatBristle},
    BrushTexture{"filbert_bristle", K::Tip, "filbert: flat bristle brush with a rounded oval end, thinning at the rim",
                 makeFilbertBristle},
    BrushTexture{"fan_bristle", K::Tip, "fan brush: two staggered rows of separate thin bristles on an arc",
                 makeFanBristle},
    BrushTexture{"palette_knife", K::Tip, "palette knife blade: hard edges, even load, tapering to a rounded tip",
                 makePaletteKnife},
    BrushTexture{"dry_round", K::InvertedTip, "dry round brush, broken bristle marks; stored dark on white",
                 makeDryRound},
    // Grains ("grain/")
    BrushTexture{"canvas_weave", K::Grain, "plain-woven canvas, 64 threads a tile, over-under checkerboard",
                 makeCanvasWeave},
    BrushTexture{"paper_fine", K::Grain, "fine paper: close shallow tooth with soft fibres", makePaperFine},
    BrushTexture{"paper_rough", K::Grain, "rough cold-pressed paper: large rounded bumps, deep valleys",
                 makePaperRough},
    BrushTexture{"streaks", K::Grain, "long fine bristle streaks along x in a ground", makeStreaks},
    BrushTexture{"sponge", K::Grain, "sponge: round pores of many sizes", makeSponge},
    BrushTexture{"noise", K::Grain, "isotropic fractal noise over six octaves", makeNoise},
    // Paint-stroke textures ("grain/")
    BrushTexture{"stroke_fine", K::PaintStroke, "dense fine bristle streaks along x (230 a tile)", makeStrokeFine},
    BrushTexture{"stroke_medium", K::PaintStroke, "bristle streaks along x of medium width (120 a tile)",
                 makeStrokeMedium},
    BrushTexture{"stroke_coarse", K::PaintStroke, "few broad bristle streaks along x with deep grooves (46 a tile)",
                 makeStrokeCoarse},
    BrushTexture{"stroke_dry", K::PaintStroke, "dry-brush streaks along x broken into pieces with gaps (90 a tile)",
                 makeStrokeDry},
};

}  // namespace

std::string_view brushTextureFolder(BrushTextureKind kind) {
    return kind == BrushTextureKind::Tip || kind == BrushTextureKind::InvertedTip ? "shape" : "grain";
}

std::string brushTextureResource(const BrushTexture& texture) {
    return std::string(brushTextureFolder(texture.kind)) + "/" + std::string(texture.name);
}

std::span<const BrushTexture> brushTextures() { return kTextures; }

const BrushTexture* findBrushTexture(std::string_view resource) {
    for (const BrushTexture& texture : kTextures)
        if (brushTextureResource(texture) == resource) return &texture;
    return nullptr;
}

// ------------------------------------------------------------------------------------------------
// [SECTION] Images and files
// ------------------------------------------------------------------------------------------------

platform::Image makeBrushTexture(const BrushTexture& texture, std::uint32_t seed) {
    Field field(static_cast<std::size_t>(N) * N, 0.0f);
    texture.make(field, nameSeed(seed, texture.name));
    platform::Image image(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            auto g = static_cast<std::uint8_t>(std::lround(std::clamp(at(field, x, y), 0.0f, 1.0f) * 255.0f));
            std::uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    return image;
}

platform::Status writeBrushTextures(const std::string& root, std::uint32_t seed) {
    for (std::string_view folder : {"shape", "grain"})
        if (platform::Status made = platform::createFolder(root + "/" + std::string(folder)); !made) return made;
    // The textures do not depend on each other: a few threads make and encode them, each taking the
    // next one from the table. Every texture's bytes are the same whichever thread makes it.
    std::vector<platform::Status> results(kTextures.size());
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i = next++; i < kTextures.size(); i = next++) {
            const BrushTexture& texture = kTextures[i];
            platform::Result<platform::Bytes> png = platform::encodePng(makeBrushTexture(texture, seed));
            if (!png) {
                results[i] = platform::fail(brushTextureResource(texture) + ": " + png.message());
                continue;
            }
            results[i] = platform::writeFile(root + "/" + brushTextureResource(texture) + ".png", *png);
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    workers.clear();  // joins
    for (platform::Status& result : results)
        if (!result) return result;
    return {};
}

}  // namespace gesso_assets
