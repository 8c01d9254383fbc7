#pragma once

// The base of every panel of the painting screen: a scene object drawn as flat quads seen by the
// main camera. It holds the panel's size and layout cursors, its three materials (private copies
// made at start), the two quad builders, the default vertical list that scrolls with the pointer
// and lets an item be dragged off to the right, and the glide after a drag.

#include <memory>
#include <string>
#include <vector>

#include "canvas/buffer_temp.h"
#include "platform/math/vec.h"

namespace platform {
class Material;
class SceneObject;
}  // namespace platform

namespace gesso {

// The tags the press step of the canvas engine dispatches on, and the one panels put on their
// button quads (set, never tested).
inline constexpr const char* kTouchTag = "touch";
inline constexpr const char* kBackgroundTag = "background";
inline constexpr const char* kDrawButtonTag = "draw_button";
inline constexpr const char* kImageButtonTag = "image_button";
// The render layer of panels and their quads, which the press step's hit test sees.
inline constexpr const char* kPanelLayer = "UI";

// Pointer event codes, shared with the stroke queue.
inline constexpr int kPointerPress = 1;
inline constexpr int kPointerMove = 6;
inline constexpr int kPointerRelease = 5;

// The sentinels of the screen bounds before a screen-mapped quad has been built.
inline constexpr float kBoundsUnsetMin = 100;
inline constexpr float kBoundsUnsetMax = -100;

class ui_touch : public PointerReceiver {
public:
    ui_touch();
    ~ui_touch() override;

    // --- Fields, in their order of declaration ------------------------------------------------
    platform::SceneObject* m_button = nullptr;   // the marker ("tag"), a knob or a frame quad
    std::string m_str;                           // the selected item's name, or a dialog's path
    std::vector<platform::SceneObject*> m_list;  // the items, in order
    int m_type = 0;
    float m_x = 0;  // layout cursor along the list
    float m_y = 0;  // second cursor (vertical toolbars)
    std::shared_ptr<platform::Material> material_dlg;
    std::shared_ptr<platform::Material> material_button;
    std::shared_ptr<platform::Material> material;
    float m_speed = 0;  // glide speed, game units per frame
    // 0 not pressed, 1 after a press, one more for every accepted move. The press step reads it
    // through the receiver interface, so the panel uses that very field.
    using PointerReceiver::mouse_t;
    float mouse_x = -1;
    float mouse_y = -1;
    platform::Rect m_rect;
    int m_direction = 1;  // 0 horizontal, 1 vertical
    int m_index = -1;
    platform::Vec2 m_pivot;
    float start_x = 0;
    float start_y = 0;
    float ui_x = kBoundsUnsetMax;
    float ui_y = kBoundsUnsetMax;
    float ui_start_x = kBoundsUnsetMin;
    float ui_start_y = kBoundsUnsetMin;
    platform::Rect m_rectOld;

    // --- The engine's calls --------------------------------------------------------------------
    void start() override;
    // The glide: while not pressed, the panel keeps moving by m_speed, which decays by 0.9.
    void frameStep() override;

    // --- Layout --------------------------------------------------------------------------------
    virtual void relist() {}
    // The receiver's redraw (held-key drags): a panel lays itself out again. The colour plane
    // uses the argument for its content. A subclass that overrides relist() says
    // `using ui_touch::relist;` so that this one stays visible.
    void relist(int /*unused*/) override { relist(); }
    // The nine-vertex quad of w x h game units about `pivot` (fractions of the size), with the
    // material, on `target` or on a new root object. xt and yt are ignored.
    platform::SceneObject* set_ui(float xt, float yt, float w, float h, std::shared_ptr<platform::Material> m,
                                  platform::Vec2 pivot, platform::SceneObject* target);
    // The four-vertex quad whose first uv set is its own place on the screen (0..1), for panes
    // that sample a screen-size texture; its second set holds the corners. Sets the bounds
    // ui_start_x .. ui_x and ui_start_y .. ui_y from that place.
    platform::SceneObject* set_ui_uv(float xt, float yt, float w, float h, std::shared_ptr<platform::Material> m,
                                     platform::Vec2 pivot, platform::SceneObject* target);
    // A list button of the m_rect size below the last one.
    platform::SceneObject* addButton(const std::string& c_path);
    void onButton(const std::string& /*c_path*/) {}

    // --- Pointer ---------------------------------------------------------------------------------
    // The list: a press takes the pointer, a move scrolls the panel and selects the item at its
    // offset; the selected item dragged more than kRemoveDrag to the right is removed.
    void onMouse(float x, float y, int type, int tools) override;
    static constexpr float kRemoveDrag = 3.0f;
    static constexpr float kGlideDecay = 0.9f;

    // The engine behind the panels: the component of the object "buffer", or nullptr.
    bufferTemp* buffer() const;

protected:
    // The shared tail of the quad builders: the mesh holder and renderer on the object (made
    // when missing), the material, and a fresh mesh.
    platform::SceneObject* finishQuad(platform::SceneObject* target, std::vector<platform::Vec3> positions,
                                      std::vector<platform::Vec2> uv0, std::vector<platform::Vec2> uv1,
                                      std::vector<std::uint32_t> triangles, std::shared_ptr<platform::Material> m);
    // A private copy of a material, or nullptr for none.
    static std::shared_ptr<platform::Material> privateCopy(const std::shared_ptr<platform::Material>& m);
    // Puts an object on the panel layer.
    static void putOnPanelLayer(platform::SceneObject& object);
};

// Replaces the mesh collider of an object by a new one on its current mesh.
void replaceMeshCollider(platform::SceneObject& object);

}  // namespace gesso
