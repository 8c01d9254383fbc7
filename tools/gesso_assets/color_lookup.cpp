#include "tools/gesso_assets/color_lookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace gesso_assets {

namespace {

constexpr int kBands = 16;
constexpr double kFirstNm = 400;
constexpr double kLastNm = 700;

struct Rgb {
    double r, g, b;
};

double bandNm(int band) { return kFirstNm + (kLastNm - kFirstNm) * band / (kBands - 1); }
double gaussian(double x, double centre, double width) {
    double d = (x - centre) / width;
    return std::exp(-0.5 * d * d);
}
// A lobe wider on one side than on the other.
double skewed(double x, double centre, double below, double above) {
    return gaussian(x, centre, x < centre ? below : above);
}

// Pure pigment of a hue, full saturation and value.
Rgb hueColor(double hue) {
    double h = (hue - std::floor(hue)) * 6.0;
    double f = h - std::floor(h);
    switch (static_cast<int>(h) % 6) {
        case 0:
            return {1, f, 0};
        case 1:
            return {1 - f, 1, 0};
        case 2:
            return {0, 1, f};
        case 3:
            return {0, 1 - f, 1};
        case 4:
            return {f, 0, 1};
        default:
            return {1, 0, 1 - f};
    }
}

using Spectrum = std::array<double, kBands>;

// Overlapping reflectance lobes, as pigments have them: a blue pigment's reflectance reaches far
// into the green, while yellow absorbs nearly all blue. Where both reflect, in the green, is
// where their mix still reflects.
Spectrum reflectanceOf(Rgb c) {
    Spectrum s{};
    for (int i = 0; i < kBands; ++i) {
        double nm = bandNm(i);
        double blue = skewed(nm, 455, 40, 70), green = skewed(nm, 540, 28, 45), red = skewed(nm, 625, 40, 60);
        double white = blue + green + red;
        s[static_cast<std::size_t>(i)] = std::clamp((c.b * blue + c.g * green + c.r * red) / white, 0.02, 0.98);
    }
    return s;
}

double ksOf(double r) { return (1 - r) * (1 - r) / (2 * r); }
double reflectanceOfKs(double ks) { return 1 + ks - std::sqrt(ks * ks + 2 * ks); }

Rgb seen(const Spectrum& s) {
    double sum[3] = {0, 0, 0}, weight[3] = {0, 0, 0};
    const double centres[3] = {605, 545, 450};
    const double widths[3] = {35, 32, 28};
    for (int i = 0; i < kBands; ++i)
        for (int c = 0; c < 3; ++c) {
            double w = gaussian(bandNm(i), centres[c], widths[c]);
            sum[c] += w * s[static_cast<std::size_t>(i)];
            weight[c] += w;
        }
    return {sum[0] / weight[0], sum[1] / weight[1], sum[2] / weight[2]};
}

// The mix is brightened so that its brightest channel matches the brighter of the two
// pigments: the lookup carries the hue of a mix, and the paint model keeps its own value.
Rgb normalised(Rgb mix, Rgb a, Rgb b) {
    double peak = std::max({mix.r, mix.g, mix.b});
    double target = std::max(std::max({a.r, a.g, a.b}), std::max({b.r, b.g, b.b}));
    double k = peak > 1e-6 ? target / peak : 1.0;
    return {std::min(mix.r * k, 1.0), std::min(mix.g * k, 1.0), std::min(mix.b * k, 1.0)};
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

platform::Image makeColorLookup() {
    const int n = kColorLookupSize;
    std::vector<Spectrum> spectra(static_cast<std::size_t>(n));
    std::vector<Rgb> selfSeen(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        spectra[static_cast<std::size_t>(i)] = reflectanceOf(hueColor((i + 0.5) / n));
        selfSeen[static_cast<std::size_t>(i)] = seen(spectra[static_cast<std::size_t>(i)]);
    }
    platform::Image image(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Spectrum& a = spectra[static_cast<std::size_t>(i)];
            const Spectrum& b = spectra[static_cast<std::size_t>(j)];
            Spectrum mixed{};
            for (std::size_t k = 0; k < mixed.size(); ++k) mixed[k] = reflectanceOfKs(0.5 * (ksOf(a[k]) + ksOf(b[k])));
            Rgb c =
                normalised(seen(mixed), selfSeen[static_cast<std::size_t>(i)], selfSeen[static_cast<std::size_t>(j)]);
            std::uint8_t* p = image.at(i, j);
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = 255;
        }
    return image;
}

}  // namespace gesso_assets
