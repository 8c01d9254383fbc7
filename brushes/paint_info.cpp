/*
 * Builds the list of standard paints and lends a paint's dilution to the brush. Each paint starts
 * from the common values of makePaint, and adjustStandardPaint then changes what sets it apart. A
 * paint's id number is its position in the list.
 */
#include "brushes/paint_info.h"

#include <utility>

#include "ui/strings/strings.h"

namespace gesso {

PaintInfo makePaint(std::string id) {
    PaintInfo paint;
    paint.id = std::move(id);
    paint.m_renderType = 0;
    paint._ambient_occlusion = 1.0f;
    paint._paintType = 1;
    paint._paintTypeRate = 10.0f;
    paint.m_blendType = 0;
    paint.m_blendRate = 0.3f;
    paint.m_smoothess = 1.0f;
    paint._metallic = 0.0f;
    paint.diluteRate = 0.3f;
    paint.pressure = 0.1f;
    paint.dynamic = 0;
    return paint;
}

void adjustStandardPaint(PaintInfo& paint, int paintId) {
    switch (paintId) {
        case 0:  // oil at half cover
            paint.m_renderType = 0;
            paint._paintTypeRate = 10.0f;
            break;
        case 1:  // oil
            paint.m_renderType = 1;
            paint._paintType = 1;
            paint._paintTypeRate = 15.0f;
            break;
        // The cover rate stays at the 10 from makePaint. This is the one case that sets
        // thicknessRate, which makePaint leaves alone.
        case 2:  // thick oil: overlays instead of thinning, picks nothing up, lays a heavier body
            paint.m_renderType = 1;
            paint._paintType = 0;
            paint.m_blendRate = 0.0f;
            paint.thicknessRate = 0.8f;
            break;
        case 3:  // metal
            paint.m_renderType = 1;
            paint.m_smoothess = 1.0f;
            paint._metallic = 0.7f;
            break;
        case 4:  // diluted paint, which keeps flowing after the stroke
            paint.m_renderType = 0;
            paint._paintType = 1;
            paint.dynamic = 1;
            paint.m_blendRate = 0.5f;
            paint.diluteRate = 1.0f;
            paint.pressure = 1.0f;
            // Thinned paint hides less of what is under it for its thickness.
            paint._paintTypeRate = 4.0f;
            break;
        // Other ids keep the common values unchanged.
        default:
            break;
    }
}

std::vector<PaintInfo> makeStandardPaints() {
    std::vector<PaintInfo> paints;
    paints.reserve(kStandardPaintKeys.size());
    for (std::size_t i = 0; i < kStandardPaintKeys.size(); ++i) {
        PaintInfo paint = makePaint(getString(kStandardPaintKeys[i]));
        // The index selects the case, so the order of kStandardPaintKeys must match the case
        // numbers; reordering the keys alone would give paints each other's properties.
        adjustStandardPaint(paint, static_cast<int>(i));
        paints.push_back(std::move(paint));
    }
    return paints;
}

bool takeDiluteRateFromPaint(data_info& brush, const std::vector<PaintInfo>& paints, int paintId) {
    // An id outside the list leaves the brush as it was. The sign is tested before the cast, which
    // would turn -1 into a huge index.
    if (paintId < 0 || static_cast<std::size_t>(paintId) >= paints.size()) return false;
    // Nothing but the dilution is copied. From the standard list, id 4 gives 1.0 and ids 0 to 3
    // give 0.3.
    brush.diluteRate = paints[static_cast<std::size_t>(paintId)].diluteRate;
    return true;
}

}  // namespace gesso
