// Paint presets and the brush record side of loading a brush preset.

#include "canvas/buffer_temp.h"

#include "brushes/brush_preset_file.h"
#include "brushes/paint_info.h"
#include "documents/sys_info.h"
#include "platform/core/log.h"

namespace gesso {

PaintInfo& bufferTemp::add_paint(const std::string& id, const std::string& /*group*/, const std::string& /*path*/) {
    m_paintList.push_back(makePaint(id));
    return m_paintList.back();
}

void bufferTemp::onLoadDraw(const std::string& path) {
    // A preset that cannot be read leaves the brush as it was (the reason is in the log); the
    // textures and the settings are still brought up to date.
    if (auto loaded = loadBrushPreset(m_info, path, brushesList.get())) {
        m_info = loaded->info;
        // The paint brush covers by its coverage, on every sheet; the paint preset's cover
        // applies on canvas type 2.
        m_info._paintType = 0;
        rememberToolPreset(m_sysInfo, loaded->slot, path);
        m_drawPath = path;
    }
    loadBrushTextures();
    onButton("saveSystemInfo");
    useDynamicTip();
    takeDiluteRateFromPaint(m_info, m_paintList, paint_id);
    pushKernelTextures();
    pushKernelBrushValues();
    m_info.sideRate = 0.7f;
}

}  // namespace gesso
