#pragma once

#include "platform/image/image.h"

namespace gesso_assets {

// The pigment mixing lookup "color": kSize x kSize texels, texel (i, j) is the colour of an
// equal mix of two pure pigments, the one of hue (i + 0.5) / kSize in x and the one of hue
// (j + 0.5) / kSize in y (hues 0..1 from red through yellow, green, cyan, blue and magenta).
// Alpha is 255.
//
// Paint mixes by what it absorbs, not by the light it sends back: blue and yellow give green,
// not grey. Each pigment gets a smooth reflectance spectrum from its colour (kBands bands over
// the visible range); the two are mixed with the Kubelka-Munk ratio K/S = (1 - R)^2 / 2R, and the
// mix is seen through three cone-like sensitivities. The table is symmetric and its diagonal is
// each pigment's own colour as this model sees it.
constexpr int kColorLookupSize = 256;

platform::Image makeColorLookup();

}  // namespace gesso_assets
