/*
 * Lays out a strip of items along one axis, with a frame on the toolbar's own object and one
 * marker for the selection. addButton appends an item to m_list and its record to rectList in
 * step, and relist() turns the records into quads, places and colliders. It sizes the marker,
 * builds the frame, then places the items along the cursors m_x and m_y; each item's place goes
 * back into its record, from which the marker takes its position. A changed m_index, m_direction
 * or m_rect reaches the marker and frame only through another relist().
 */
#include "ui/panels/ui_tools.h"

#include "platform/gpu/material.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::Vec3;

// The base start makes the private material copies that later layouts draw with. A spacing set
// before start is overwritten here.
void ui_tools::start() {
    ui_touch::start();
    if (m_direction == 0 || m_direction == 1) m_index = -1;
    m_button_spacing = 0.05f;
}

platform::SceneObject* ui_tools::addButton(const std::string& c_path, platform::SceneObject* p_button,
                                           platform::Rect rect, int p_type) {
    const float W = m_rect.width, H = m_rect.height;
    platform::SceneObject* item = p_button;
    if (!item) item = set_ui(0, 0, rect.width, rect.height, material_button, {rect.x, rect.y}, nullptr);
    item->setName(c_path);
    item->transform().setParent(&transform(), false);
    // A provisional place: relist() moves the item and restarts m_x.
    item->transform().setLocalPosition({0.5f * W, -m_x - 0.5f * H, -0.05f});
    m_list.push_back(item);
    m_x += H;
    putOnPanelLayer(*item);
    if (p_type == 0) item->setTag(kImageButtonTag);
    // The record keeps the drawn size, so layouts use it unscaled: a plain button asked for at 2 x
    // 2 is recorded as 1.7 x 1.7.
    const float shrink = p_type == 0 ? kButtonShrink : 1.0f;
    rectList.push_back({{"w", rect.width * shrink},
                        {"h", rect.height * shrink},
                        {"pivotX", rect.x},
                        {"pivotY", rect.y},
                        {"type", static_cast<float>(p_type)}});
    return item;
}

void ui_tools::relist() {
    const int count = static_cast<int>(rectList.size());
    layoutMarker(count);
    layoutFrame();
    const float W = m_rect.width, H = m_rect.height;
    // Both cursors start a fifth of a slot in. With H = 1 and buttons 0.85 wide of pivot 0.5, the
    // first centre of a horizontal strip lies at 0.2 + 0.425 = 0.625; the cursor then moves to 1.1
    // and the next centre is 1.525.
    m_x = 0.2f * H;
    m_y = -0.2f * W;
    for (std::size_t i = 0; i < m_list.size() && i < rectList.size(); ++i) {
        platform::SceneObject* item = m_list[i];
        auto& r = rectList[i];
        layoutItem(*item, r);
        if (m_index >= 0 && m_index < count && m_button) {
            // A record gets its place when its item is laid out; the first layout reaches the
            // selected one only at its turn.
            const auto& selected = rectList[static_cast<std::size_t>(m_index)];
            if (selected.contains("x") && selected.contains("y"))
                m_button->transform().setLocalPosition({selected.at("x"), selected.at("y"), -0.1f});
        }
        m_x += r["w"] + m_button_spacing;
        if (m_direction == 1) m_y -= r["h"] + m_button_spacing;
        item->transform().setLocalScale({1, 1, 1});
    }
    // Kept for layoutMarker, which rebuilds an empty strip's marker only when the size has
    // changed.
    m_rectOld = m_rect;
}

void ui_tools::layoutMarker(int count) {
    const float W = m_rect.width, H = m_rect.height;
    const bool valid = m_index >= 0 && m_index < count;
    if (count > 0 && valid) {
        const auto& r = rectList[static_cast<std::size_t>(m_index)];
        m_button = set_ui(0, 0, r.at("w"), r.at("h"), material, {0.5f, 0.5f}, m_button);
    } else if (!m_button || (count == 0 && m_rect != m_rectOld)) {
        // Without records, or before anything is selected, the marker is a slot-size square; it
        // exists from the first layout, hidden until there is a selection.
        m_button = set_ui(0, 0, 0.9f * H, 0.9f * H, material, {0.5f, 0.5f}, m_button);
    }
    if (!m_button) return;
    m_button->setName("tag");
    if (m_button->transform().parent() != &transform()) m_button->transform().setParent(&transform(), false);
    putOnPanelLayer(*m_button);
    m_button->setActive(m_index >= 0);
    // Without records m_rect is the size of one slot: with W = 2, index 3 puts a horizontal marker
    // at x = 1 + 6 = 7.
    if (count == 0 && m_index >= 0) {
        const float slot = static_cast<float>(m_index);
        if (m_direction == 0)
            m_button->transform().setLocalPosition({0.5f * W + W * slot - 0.5f * W * count, 0, -0.1f});
        else
            m_button->transform().setLocalPosition({0, 0.5f * H + H * slot - 0.5f * H * count, -0.1f});
    }
}

void ui_tools::layoutFrame() {
    const float W = m_rect.width, H = m_rect.height;
    // A horizontal strip runs right from its position, centred on it vertically; a vertical one
    // hangs down from it, centred horizontally.
    if (m_direction == 0)
        set_ui_uv(0, 0, W + 0.01f, H, material_dlg, {0, 0.5f}, &object());
    else
        set_ui_uv(0, 0, W, H + 0.01f, material_dlg, {0.5f, 1}, &object());
    if (material_dlg && material_dlg->hasProperty("_direction")) material_dlg->setInt("_direction", m_direction);
    replaceMeshCollider(object());
}

void ui_tools::layoutItem(platform::SceneObject& item, std::map<std::string, float>& r) {
    const float W = m_rect.width, H = m_rect.height;
    putOnPanelLayer(item);
    const float w = r["w"], h = r["h"];
    if (m_direction == 0) {
        r["x"] = m_x + w * r["pivotX"];
        r["y"] = 0;
        item.transform().setLocalPosition({r["x"], -h * r["pivotY"], -0.1f});
    } else {
        r["x"] = 0;
        r["y"] = m_y - h * r["pivotY"];
        item.transform().setLocalPosition({-w * r["pivotX"], r["y"], -0.1f});
    }
    ui_touch* slider = item.getComponent<ui_touch>();
    if (slider && slider->isSlider()) {
        // The slider keeps the size asked for when it fits, else it ends 0.4 slot before the end.
        if (m_direction == 0) {
            slider->m_direction = 0;
            // With W = 10, H = 1 and m_x = 4 the limit is 5: a width of 3 stays, while 6 becomes
            // 10 - 4 - 0.4 = 5.6.
            slider->m_rect = {0, 0, w < W - m_x - H ? w : W - m_x - 0.4f * H, h};
        } else {
            slider->m_direction = 1;
            slider->m_rect = {0, 0, w, h < m_y + H - W ? h : H + m_y - 0.4f * W};
        }
        slider->relist();
    } else {
        // set_ui assigns whatever material it is handed, so the item's own is passed back in; a
        // null would strip the icon.
        std::shared_ptr<platform::Material> own;
        if (auto* renderer = item.getComponent<platform::MeshRenderer>()) own = renderer->material();
        set_ui(0, 0, W, H, own, {0.5f, 0.5f}, &item);
        // A plain button ends with its recorded size, while a panel item keeps the slot-size quad.
        if (r["type"] < 1) set_ui(0, 0, w, h, own, {0.5f, 0.5f}, &item);
        replaceMeshCollider(item);
    }
    if (auto* renderer = item.getComponent<platform::MeshRenderer>()) renderer->castShadows = false;
}

}  // namespace gesso
