/*
 * Runs a strip of previews that is dragged, glides on and springs back at its ends. With
 * m_direction 0 it is horizontal, and an item is pulled up to open or down to discard; otherwise
 * it is vertical, and an item is pulled right for its settings or left to delete it. onMouse moves
 * strip and items and may start the show task, while frameStep eases them back into place. m_type
 * gates both: 0 takes gestures, 1 is closing, 2 waits for a discard to be confirmed. setUp comes
 * before start, which builds the scene for the chosen direction.
 */
#include "ui/dialogs/ui_dlg.h"

#include <algorithm>
#include <cmath>

#include "documents/failure_reason.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/file_system.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/dialogs/close_ui.h"
#include "ui/dialogs/list_note.h"
#include "ui/strings/strings.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kNoteName = "note_ui_list_button";
constexpr const char* kOpenNote = "Open the artwork, release any cancellation actions.";
constexpr const char* kDiscardNote = "Discard the artwork, release any cancellation actions.";

float screenW() { return static_cast<float>(platform::screen().width); }
float screenH() { return static_cast<float>(platform::screen().height); }

// Sets the paper values that differ between the two lists and resets offset and metallic to 0. The
// dialog can run without a paper material, so null is accepted.
void setPaper(platform::Material* m, float uvX, float uvY, float ao, float map, float ambient, float smooth) {
    if (!m) return;
    m->setFloat("_paper_uv_x", uvX);
    m->setFloat("_paper_uv_y", uvY);
    m->setFloat("_paper_offset_x", 0);
    m->setFloat("_paper_offset_y", 0);
    m->setFloat("_ambient_occlusion", ao);
    m->setFloat("_map_scale", map);
    m->setFloat("_paper_ambient", ambient);
    m->setFloat("_smoothess", smooth);
    m->setFloat("_metallic", 0);
}

// Null when the object, its renderer or the material is missing; callers test the result. The
// pointer is borrowed from the renderer and not meant to be kept.
platform::Material* materialOf(platform::SceneObject* o) {
    auto* r = o ? o->getComponent<platform::MeshRenderer>() : nullptr;
    return r ? r->material().get() : nullptr;
}

// 20 % of the way from a to b.
Vec3 stepToward(Vec3 a, Vec3 b) { return a + (b - a) * 0.2f; }

// The size test comes first because the unsigned subtraction would wrap around for a string
// shorter than the ending.
bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// [SECTION] Start -------------------------------------------------------------------------------

void ui_dlg::start() {
    ui_touch::start();
    if (material_dlg) material_dlg->setFloat("_a", 0);
    m_x = m_y = 0;
    if (material) {
        material->setFloat("_paper_uv_x", 1);
        material->setFloat("_paper_uv_y", 0.4f);
        material->setFloat("_paper_offset_x", 0);
        material->setFloat("_paper_offset_y", 0);
    }
    mouse_x = mouse_y = -1;
    object().setTag(kTouchTag);
    transform().setLocalPosition({0, 0, 0});
    m_target = scene().find("buffer");

    const float W = bufferTemp::getScreenWidthInGame(), H = bufferTemp::getScreenHeightInGame();
    const float w = width(), h = height();
    m_mask = set_ui(0, 0, W, H, material_dlg, {0.5f, 0.5f}, nullptr);
    m_mask->setName("ui_dlg_mask");
    if (auto* r = m_mask->getComponent<platform::MeshRenderer>()) r->castShadows = false;
    m_mask->transform().setPosition({0, 0, -0.5f});
    // Puts the first item in the middle of the screen: item 0 has its centre 0.5 * w + 5 to the
    // right of the strip's left end, or 0.5 * h + 5 below its top, and this shift cancels that.
    if (m_direction == 0)
        transform().setPosition({-0.5f * w - 5, 0, -0.6f});
    else
        transform().setPosition({1, 0.5f * h + 5, -2});

    // Read before the reparenting below: the mask takes the dialog's place under this parent, and
    // the dialog goes under the mask.
    platform::Transform* parent = transform().parent();
    m_mask->transform().setParent(parent, true);
    transform().setParent(&m_mask->transform(), true);
    m_mask->addComponent<platform::MeshCollider>();
    putOnPanelLayer(*m_mask);
    m_mask->setTag(kBackgroundTag);
    // A tap on the mask closes the dialog through its closer, also in the frames after a
    // command, when the input cool-down holds back a bare backdrop's closing: the gallery's
    // choice at rest sends one, and the painter's tap beside it must still close it.
    m_mask->addComponent<close_ui>();
    if (material_dlg) {
        material_dlg->setInt("_direction", 0);
        material_dlg->setFloat("_start_x", ui_start_x);
        material_dlg->setFloat("_start_y", ui_start_y);
        material_dlg->setFloat("_width", ui_x - ui_start_x);
        material_dlg->setFloat("_height", ui_y - ui_start_y);
        material_dlg->setFloat("_pos", 0);
        material_dlg->setFloat("_screenWidth", screenW());
        material_dlg->setFloat("_screenHeight", screenH());
        material_dlg->setColor("_bgColor", {0, 0, 0, 0.9f});
        material_dlg->setColor("_color", {1, 1, 1, 0.3f});
        material_dlg->setFloat("_a", 0);
    }

    if (m_direction == 0) {
        // Here the mask doubles as m_button, the object that close() destroys last, with the
        // dialog below it.
        m_button = m_mask;
        setPaper(material.get(), 1.0f / 6, 1.0f / 15, 0.6f, 0.3f, 0.3f, 0.7f);
    } else {
        // The gallery's side frame, off screen to the left until the gallery slides it in.
        platform::SceneObject& frame = scene().create("ui_dlg_frame");
        // The frame is 0.4 * W wide and placed by its left edge. With W = 10 it spans -9 to -5,
        // and -5 is the left edge of the screen.
        frame.transform().setPosition({-0.9f * W, 0, -0.1f});
        set_ui_uv(0, 0, 0.4f * W, H, material_dlg, {0, 0.5f}, &frame);
        // The dialog's parent is the mask by now, so the chain becomes mask, frame, dialog.
        frame.transform().setParent(transform().parent(), true);
        transform().setParent(&frame.transform(), true);
        replaceMeshCollider(object());
        frame.addComponent<platform::MeshCollider>();
        putOnPanelLayer(frame);
        frame.setTag(kTouchTag);
        m_button = &frame;
        // -1 means that no action has been started. At 0 or more, frameStep holds the speed at 0
        // and the strip cannot glide.
        m_t = -1;
        setPaper(material.get(), 7.0f / 60, 7.0f / 150, 0.7f, 0.3f, 0.65f, 0.65f);
        if (material) {
            material->setFloat("_paper_grain_scale", 0.15f);
            material->setColor("_paper_color", {0.88f, 0.88f, 0.88f, 1});
        }
    }
    m_mask->transform().setLocalPosition({0, 0, -0.1f});
    if (m_direction == 1) transform().setLocalPosition({1, 5, -2});
    m_speed = 0;
}

// Stores the size of one item, which spaces the whole list, and the selected path. That path stays
// in m_str, the file a "clear" deletes, until a drag or the wheel selects another item.
void ui_dlg::setUp(int direction, float itemWidth, float itemHeight, const std::string& selected) {
    m_direction = direction;
    m_rect = {0, 0, itemWidth, itemHeight};
    m_str = selected;
    m_type = 0;
}

// [SECTION] The list ----------------------------------------------------------------------------

platform::SceneObject* ui_dlg::addButton(const std::string& c_path, float imageAspect) {
    const float w = width(), h = height();
    // The values go into the shared material before it is copied for the item, so the new copy
    // starts out with them.
    if (platform::Material* m = material.get()) {
        if (m_direction == 0) {
            setPaper(m, 1.0f / 3, 2.0f / 15, 0.7f, 0.15f, 0.65f, 0.65f);
        } else {
            setPaper(m, 7.0f / 60, 7.0f / 150, 0.7f, 0.3f, 0.65f, 0.65f);
        }
        m->setFloat("_paper_grain_scale", 0.15f);
        m->setColor("_paper_color", {0.88f, 0.88f, 0.88f, 1});
        m->setFloat("_width_rate", 0.1f);
        // Makes both rates stand for the same length: with w = 4 and h = 2 the height rate is 0.2,
        // and 0.1 * 4 equals 0.2 * 2.
        m->setFloat("_height_rate", h > 0 ? 0.1f * w / h : 0.1f);
    }
    // Only the horizontal list follows the image's aspect. Gallery rows keep height h, because
    // relist, galleryMove and galleryStep find a row by multiples of h. An aspect of 0 or less
    // falls back to h too.
    const float itemH = m_direction == 0 && imageAspect > 0 ? h * imageAspect : h;
    // Each item needs a material of its own, since addItem puts that item's textures on it.
    platform::SceneObject* item = set_ui(0, 0, w, itemH, privateCopy(material), {0.5f, 0.5f}, nullptr);
    // The object's name carries the item's path: itemPaths, the selection in m_str and the
    // engine's m_drawPath are read from it, so renaming an item breaks opening and deleting.
    item->setName(c_path);
    item->transform().setParent(&transform(), false);
    m_list.push_back(item);
    item->addComponent<platform::MeshCollider>();
    putOnPanelLayer(*item);
    item->setTag(kDrawButtonTag);
    relist();
    return item;
}

platform::SceneObject* ui_dlg::addItem(const std::string& path, std::shared_ptr<const platform::Texture> colour,
                                       std::shared_ptr<const platform::Texture> relief, float aspect) {
    platform::SceneObject* item = addButton(path, aspect);
    if (platform::Material* m = materialOf(item)) {
        // A missing preview shows as bare paper, not as whatever the paper material held.
        if (!m_blank)
            if (auto blank = platform::CpuImage::create(1, 1)) {
                m_blank = *blank;
                m_blank->apply();
            }
        // One pixel shared by the items, made on first use like m_blank. If it cannot be made, the
        // pointer stays null and the "_paint" texture is left as it was.
        if (!m_blankInfo)
            if (auto info = platform::CpuImage::create(1, 1)) {
                m_blankInfo = *info;
                auto& p = m_blankInfo->pixels().pixels;
                p[0] = p[1] = p[3] = 255;
                p[2] = 0;
                m_blankInfo->apply();
            }
        if (!colour) colour = m_blank;
        if (!relief) relief = m_blank;
        if (colour) m->setTexture("_Texture2D", colour);
        if (relief) m->setTexture("_tex", relief);
        // The paint information of fresh paper: the canvas's own must not show on the items.
        if (m_blankInfo) m->setTexture("_paint", m_blankInfo);
    }
    return item;
}

std::vector<std::string> ui_dlg::itemPaths() const {
    std::vector<std::string> paths;
    for (platform::SceneObject* item : m_list) paths.push_back(item->name());
    return paths;
}

// Sizes the strip for n items with 5 units to spare at each end and centres the item m_index, or
// the first when none is selected. With w = 4 and index 2 the strip stands at -2 - 5 - 8 = -15 and
// the item's centre at 5 + 8 + 2 = 15 within it, which adds up to 0.
void ui_dlg::relist() {
    m_x = 0;
    const float w = width(), h = height();
    const int n = count();
    const float at = static_cast<float>(std::max(m_index, 0));
    if (m_direction == 0) {
        set_ui(0, 0, w * static_cast<float>(n) + 10, h, material_button, {0, 0.5f}, &object());
        // The strip's mesh has just changed its length, so the collider is replaced to match it.
        replaceMeshCollider(object());
        transform().setLocalPosition({-0.5f * w - 5 - w * at, 0, -1});
        for (int i = 0; i < n; ++i)
            m_list[static_cast<std::size_t>(i)]->transform().setLocalPosition(
                {5 + w * static_cast<float>(i) + 0.5f * w, 0, -0.1f});
    } else {
        set_ui(0, 0, w, h * static_cast<float>(n) + 10, material_button, {0, 1}, &object());
        replaceMeshCollider(object());
        if (auto* r = object().getComponent<platform::MeshRenderer>()) r->castShadows = false;
        transform().setLocalPosition({1, 0.5f * h + 5 + h * at, -1});
        for (int i = 0; i < n; ++i) {
            platform::Transform& t = m_list[static_cast<std::size_t>(i)]->transform();
            t.setLocalPosition({0.5f * w, -h * static_cast<float>(i) - 0.5f * h - 5, -0.1f});
            t.setLocalScale({1, 1, 1});
        }
    }
}

// [SECTION] Pointer ------------------------------------------------------------------------------

void ui_dlg::onMouse(float x, float y, int type, int /*tools*/) {
    if (m_type == 2 && type == kPointerPress) {
        // A press cancels the waiting discard; the confirm button goes with it, so that a
        // later tap on it cannot discard what was cancelled.
        mouse_t = 0;
        m_type = 0;
        button_t = 0;
        showNoteButton(false);
        return;
    }
    // While closing or waiting for the confirmation, moves and releases are dropped, so the
    // release that ends an arming drag does not undo the waiting state.
    if (m_type > 0) return;
    if (type == kPointerPress) {
        mouse_x = start_x = x;
        mouse_y = start_y = y;
        const Vec3 origin = transform().position();
        const bool far = m_direction == 0 ? bufferTemp::screenXtoGame(x) < origin.x - width()
                                          : bufferTemp::screenYtoGame(y) < origin.y - height();
        // A count of at least 1 lets later moves through, and each move that is handled adds one.
        mouse_t = far ? 20 : 1;
        return;
    }
    // m_speed keeps the distance of the last move, which is what lets the strip glide on after the
    // release.
    if (type == kPointerRelease) {
        start_x = start_y = 0;
        mouse_t = 0;
        button_t = 0;
        mouse_x = mouse_y = -1;
        return;
    }
    if (type != kPointerMove || mouse_t < 1) return;
    if (m_direction == 0) {
        libraryMove(x, y);
    } else if (!galleryMove(x, y)) {
        return;
    }
    mouse_x = x;
    mouse_y = y;
    mouse_t += 1;
}

void ui_dlg::libraryMove(float x, float y) {
    const float gy = bufferTemp::screenYtoGame(y);
    const float d = bufferTemp::screenXtoGame(x) - bufferTemp::screenXtoGame(mouse_x);
    Vec3 p = transform().localPosition();
    p.x += d;
    transform().setLocalPosition(p);
    // The distance of this one move doubles as the speed per frame for glide.
    m_speed = d;
    const float w = width(), h = height();
    const int n = count();
    // Counts whole items from the strip's left end to the middle of the screen: with w = 4 and the
    // strip at -15, (-5 + 15) / 4 = 2.5 gives item 2. An empty list gives -1.
    m_index = n == 0 || w <= 0 ? -1 : std::clamp(static_cast<int>((-5 - p.x) / w), 0, n - 1);
    for (int i = 0; i < n; ++i) {
        platform::SceneObject* item = m_list[static_cast<std::size_t>(i)];
        platform::Transform& t = item->transform();
        const float fi = static_cast<float>(i);
        // The other items shrink and return to their slots sideways, but keep their height;
        // libraryStep lets them sink back bit by bit.
        if (i != m_index) {
            const float ly = t.localPosition().y;
            t.setLocalEulerAngles({0, ly, 0});
            t.setLocalScale({0.8f, 0.8f, 1});
            t.setLocalPosition({w * fi + 0.5f * w + 5, ly, -0.05f});
            continue;
        }
        t.setLocalEulerAngles({0, 0, 0});
        const float e = std::fabs(t.localPosition().x + p.x);
        // e is the distance from the middle of the screen. The nearer the item, the larger it
        // gets, up to 1.05: with w = 4 and e = 1 the scale is 0.8 + 0.1 * (2 - 1) = 0.9.
        const float s = std::min(e > 0 && e < 0.5f * w ? 0.8f + 0.1f * (0.5f * w - e) : 0.8f, 1.05f);
        t.setLocalScale({s, s, 1});
        // Set together with m_index, so that a discard deletes the file of the same item that it
        // takes off the list.
        m_str = item->name();
        // The height is the whole distance from the press, not a sum of moves. A start_y of -1,
        // set by libraryStep while an item is still sinking, keeps this drag from lifting it.
        if (y != start_y && start_y >= 0)
            t.setLocalPosition({w * fi + 0.5f * w + 5, gy - bufferTemp::screenYtoGame(start_y), -0.1f});
        if (!note()) makeNote();
        const float ly = t.localPosition().y;
        // A short pull only announces the action. Setting m_t to -1 also calls off a discard being
        // armed, since the "clear" task checks for it at each wait.
        if (ly > 0 && ly < 0.3f * h) {
            m_t = -1;
            showNoteButton(false);
            setNoteText(getString(kOpenNote));
        } else if (ly > -0.3f * h && ly < 0) {
            m_t = -1;
            showNoteButton(false);
            setNoteText(getString(kDiscardNote));
        }
        // Opening starts as soon as the pull passes the mark, without waiting for the release:
        // with h = 10 the text shows up to 3 and the item opens above 5. The test of m_t keeps
        // further moves from starting the task again.
        if (ly > 0.5f * h && n > 0 && m_t != 0) {
            m_t = 0;
            setNoteText(getString(kOpenNote));
            startTask(show("showImage"));
        } else if (ly < -0.3f * h && n > 0 && m_t != 1) {
            // Marks the discard as being armed; the mark both keeps this branch from starting a
            // second task and keeps the first one running.
            m_t = 1;
            setNoteText(getString(kDiscardNote));
            startTask(show("clear"));
        }
    }
}

// Moves the strip and lets the row on the middle line be pulled sideways. Returns false when the
// pull has opened or tried to delete a preset, which ends the drag.
bool ui_dlg::galleryMove(float x, float y) {
    const float gy = bufferTemp::screenYtoGame(y);
    const float d = gy - bufferTemp::screenYtoGame(mouse_y);
    Vec3 p = transform().localPosition();
    p.y += d;
    transform().setLocalPosition(p);
    m_speed = d;
    const float w = width(), h = height();
    const int n = count();
    // A first estimate; the loop below replaces it with the row that lies over the middle line.
    m_index = n == 0 || h <= 0 ? -1 : std::clamp(static_cast<int>((p.y - 5 + 0.5f * h) / h), 0, n - 1);
    // The distance from the top of the first row down to the pointer. With h = 2, the strip at 10
    // and the pointer at 0 it is 5, so the pointer is on row 2. A pointer above the rows gives -1,
    // and no row is pulled.
    const float under = p.y - 5 - gy;
    const int row = under > 0 && h > 0 ? static_cast<int>(under / h) : -1;
    bufferTemp* engine = buffer();
    for (int i = 0; i < n; ++i) {
        platform::SceneObject* item = m_list[static_cast<std::size_t>(i)];
        platform::Transform& t = item->transform();
        const float fi = static_cast<float>(i);
        const float a = std::fabs(t.position().y);
        t.setLocalEulerAngles({10 * a, 0, 0});
        if (a >= 0.5f * h) {
            t.setLocalEulerAngles({t.localPosition().y, 0, 0});
            t.setLocalScale({1, 1, 1});
            t.setLocalPosition({t.localPosition().x, -h * fi - 0.5f * h - 5, -0.05f});
            continue;
        }
        m_index = i;
        // Grows toward the middle line and stops at 1.05: with h = 2 and a = 0.75 the scale is 1 +
        // 0.1 * 0.25 = 1.025, and the cap is reached from a = 0.5 inward.
        const float s = std::min(1 + 0.1f * (0.5f * h - a) / (0.5f * h), 1.05f);
        t.setLocalScale({s, s, 1});
        m_str = item->name();
        if (x != start_x && start_x >= 0 && row == m_index)
            t.setLocalPosition({0.5f * w + (bufferTemp::screenYtoGame(x) - bufferTemp::screenYtoGame(start_x)),
                                -h * fi - 0.5f * h - 5, -0.5f});
        const float pulled = t.localPosition().x - 0.5f * w;
        // Pulling to the right fades the frame's colour: with w = 2 and a pull of 1.1 the alpha is
        // 1 - 1.05 * 1 / 2 = 0.475.
        if (pulled > 0.1f)
            if (platform::Material* m = materialOf(m_button))
                m->setColor("_color", {1, 1, 1, 1 - 1.05f * (pulled - 0.1f) / w});
        if (pulled > 1.5f * w) {
            // The brush settings for this preset; the gallery closes and takes no more gestures.
            if (engine) {
                engine->m_drawPath = item->name();
                engine->onButton("listDraw");
            }
            // From here on frameStep and onMouse do nothing, so the task can slide the item out
            // without its being eased back.
            m_type = 1;
            mouse_t = 0;
            startTask(show("showDraw"));
            return false;
        }
        // A pull to the left of more than half the width deletes at once, with no confirm button.
        // m_str was set to this item just above, so "clear" acts on its file.
        if (pulled < -0.5f * w) {
            mouse_t = 0;
            m_type = 0;
            m_t = 0;
            if (onButton("clear")) {
                // The count n and the index i no longer fit the list after this, hence the return
                // right below. The following rows move up by one index, and galleryStep eases them
                // into their new slots.
                m_list.erase(m_list.begin() + i);
                scene().destroy(item);
            } else {
                // A built-in preset, or one that could not be deleted: the drag ends and the
                // preset falls back into its place.
                start_x = -1;
            }
            return false;
        }
    }
    return true;
}

// [SECTION] Discard -----------------------------------------------------------------------------

void ui_dlg::onButton() {
    // The confirmed discard. The waiting state is cleared before the file is touched, so the list
    // takes gestures again whether or not the deletion works.
    if (m_index < 0 || m_index >= count()) return;
    showNoteButton(false);
    m_type = 0;
    m_t = 0;
    mouse_t = 0;
    button_t = 0;
    // A file that could not be deleted keeps its entry; the note says why.
    if (!onButton("clear")) return;
    // Taken before the erase, which shifts the later entries. With m_index at -1 nothing is
    // selected until the next drag or turn of the wheel.
    platform::SceneObject* item = m_list[static_cast<std::size_t>(m_index)];
    m_item = item;
    m_list.erase(m_list.begin() + m_index);
    scene().destroy(item);
    m_index = -1;
}

// Handles only "clear", which deletes the file named by m_str. True means that the file is gone
// and the caller should drop the item; an empty path, a built-in preset or a failed deletion gives
// false.
bool ui_dlg::onButton(const std::string& c_path) {
    if (c_path != "clear") return false;
    const std::string path = m_str;
    if (path.empty()) return false;
    bufferTemp* engine = buffer();
    // The built-in presets come with the program and are never deleted.
    if (path.starts_with("data:")) {
        platform::logInfo("clear: a built-in brush is kept: ", path);
        if (engine) engine->showText(getString("A built-in brush cannot be deleted."));
        return false;
    }
    platform::logInfo("clear:", path);
    std::vector<std::string> files{path};
    if (endsWith(path, ".json")) {
        // The brush preset's previews go with it, so that no orphan files pile up.
        const std::string stem = path.substr(0, path.size() - 5);
        // For "a.json" the stem is "a", and the list holds "a.json", "a.png", "aInfo.bytes" and
        // "aInfo.png". The preset comes first: if it cannot be deleted, the loop ends before its
        // previews are touched.
        for (const char* suffix : {".png", "Info.bytes", "Info.png"}) files.push_back(stem + suffix);
    }
    for (const std::string& file : files) {
        if (platform::Status gone = platform::deleteFile(file); !gone) {
            platform::logError("clear: ", gone.message());
            if (engine) engine->showText(getString("Cannot delete") + ": " + getString(failureReason(gone.message())));
            // The preset itself is what matters: its previews are only logged.
            if (file == path) return false;
        }
    }
    return true;
}

// [SECTION] The per-frame step -------------------------------------------------------------------

void ui_dlg::frameStep() {
    // While closing, the show task moves the item itself, and easing it back here would work
    // against that.
    if (m_type == 1) return;
    bufferTemp* engine = buffer();
    if (engine && engine->m_drawTools_t == 0) button_t = 0;
    // An opening or discard under way keeps the strip still.
    if (m_t >= 0) m_speed = 0;
    wheelAndKeys();
    // Escape may have closed the dialog in the call above, and then there is nothing left to move.
    if (m_button == nullptr || m_button->destroyPending()) return;
    // Order matters: the pull back to the ends goes into m_speed first, and glide then uses it up
    // in the same frame.
    springBack();
    if (m_direction == 0)
        libraryStep();
    else
        galleryStep();
    glide();
    // Once the gallery has come to rest, the selected preset becomes the engine's brush. Comparing
    // the names keeps it from being loaded again in each frame.
    if (m_direction == 1 && !pressed() && m_speed == 0 && m_index >= 0 && m_index < count() && engine) {
        const std::string& name = m_list[static_cast<std::size_t>(m_index)]->name();
        if (name != engine->m_drawPath) {
            engine->m_drawPath = name;
            engine->onLoadDraw(name);
        }
    }
}

void ui_dlg::wheelAndKeys() {
    platform::Input& input = platform::input();
    if (input.keyDown(platform::Key::Escape)) {
        close();
        return;
    }
    const float wheel = input.wheelDelta();
    if (wheel == 0 || pressed()) return;
    // The wheel is the list's while it is open, not the canvas zoom's.
    if (bufferTemp* engine = buffer()) engine->m_wheelPending = 0;
    const float notches = wheel > 0 ? 1.0f : -1.0f;
    const int n = count();
    Vec3 p = transform().localPosition();
    if (m_direction == 0) {
        const float w = width();
        // One notch moves the strip by one item, and the bounds centre the last and the first
        // item: with w = 4 and three items, -15 and -7.
        p.x = std::clamp(p.x + notches * w, 0.5f * w - w * static_cast<float>(n) - 5, -0.5f * w - 5);
        // Measured from centre to centre and therefore rounded, where libraryMove measures from
        // the strip's end and cuts off: (-7 + 15) / 4 gives item 2.
        m_index =
            n == 0 || w <= 0 ? -1 : std::clamp(static_cast<int>(std::lround((-0.5f * w - 5 - p.x) / w)), 0, n - 1);
        if (m_index >= 0) m_str = m_list[static_cast<std::size_t>(m_index)]->name();
    } else {
        const float h = height();
        // The inner maximum keeps the upper bound from dropping below the lower one when the list
        // is empty, as std::clamp requires.
        p.y = std::clamp(p.y - notches * h, 0.5f * h + 5,
                         std::max(0.5f * h + 5, h * static_cast<float>(n) - 0.5f * h + 5));
        m_index = n == 0 || h <= 0 ? -1 : std::clamp(static_cast<int>(std::lround((p.y - 0.5f * h - 5) / h)), 0, n - 1);
        if (m_index >= 0) m_str = m_list[static_cast<std::size_t>(m_index)]->name();
    }
    transform().setLocalPosition(p);
    // Otherwise a glide still running would carry the strip past the item just chosen.
    m_speed = 0;
}

void ui_dlg::springBack() {
    const float h = height(), w = width();
    // A faster glide has to run down first; the pull back begins below 0.1 and never works against
    // a held pointer.
    if (std::fabs(m_speed) >= 0.1f || pressed() || h <= 0) return;
    const float n = static_cast<float>(count());
    const Vec3 p = transform().localPosition();
    if (m_direction == 0) {
        // The positions that centre the last and the first item. Beyond them a tenth of the
        // overshoot is added to the speed: with w = 4 and three items the limit is -15, so a strip
        // at -17 gets 0.2 toward it.
        const float L = 0.5f * w - w * n - 5, U = -0.5f * w - 5;
        if (p.x < L) m_speed += 0.1f * (L - p.x);
        if (p.x > U) m_speed -= 0.1f * (p.x - U);
    } else {
        const float B = 0.5f * h + 5, T = h * n - 0.5f * h + 5;
        if (p.y < B) m_speed -= 0.1f * (p.y - B);
        if (p.y > T) m_speed -= 0.1f * (p.y - T);
    }
    m_speed = std::clamp(m_speed, -1.0f, 1.0f);
}

// Moves the strip by the speed and takes 0.2 off it per frame, so a speed of 1 carries it about 3
// units: 1, 0.8, 0.6, 0.4 and 0.2. Stopping at exactly 0 matters, as frameStep takes that for
// rest.
void ui_dlg::glide() {
    if (pressed() || m_speed == 0) return;
    Vec3 p = transform().localPosition();
    if (m_direction == 0)
        p.x += m_speed;
    else
        p.y += m_speed;
    transform().setLocalPosition(p);
    m_speed = m_speed > 0 ? std::max(0.0f, m_speed - 0.2f) : std::min(0.0f, m_speed + 0.2f);
}

void ui_dlg::libraryStep() {
    const float w = width(), h = height();
    const float x = transform().localPosition().x;
    const int n = count();
    ListNote* card = note();
    const float H = screenH(), W = screenW();
    const float k = card ? card->scale() : 1;
    const float nh = ListNote::kHeight * k;
    bool placed = false;
    for (int i = 0; i < n; ++i) {
        platform::Transform& t = m_list[static_cast<std::size_t>(i)]->transform();
        const float fi = static_cast<float>(i);
        Vec3 lp = t.localPosition();
        // While the pointer is held, libraryMove places the items; after the release each one goes
        // a fifth of the way to its slot per frame.
        if (!pressed()) lp = stepToward(lp, {w * fi + 0.5f * w + 5, 0, -0.1f});
        const float e = std::fabs(lp.x + x);
        const float s = std::min(e > 0 && e < 0.5f * w ? 0.8f + 0.1f * (0.5f * w - e) : 0.8f, 1.05f);
        t.setLocalScale(stepToward(t.localScale(), {s, s, 1}));
        const bool selected = i == m_index;
        if (selected) {
            // Pulling up thins the mask and pulling down thickens it. With h = 10, "_a" is 0.5 *
            // (1 + 0.51) = 0.755 at rest and 0.5 at a height of 5.1.
            if (platform::Material* m = materialOf(m_button))
                m->setFloat("_a", 0.5f * (1 - (lp.y - 0.5f * h - 0.1f) / h));
            const float drag = std::fabs(bufferTemp::screenXtoGame(mouse_x) - bufferTemp::screenXtoGame(start_x));
            // The note follows the pull only while the pointer has stayed within 3.5 units
            // sideways of the press, and not once the confirm button is waiting.
            if (card && drag < 3.5f && m_type < 2) {
                // The note slides in with the pull, from the top for an upward one and from the
                // bottom otherwise. With h = 10 and nh = 100, a height of 1 gives follow = -50 and
                // ay = H - 45, so 45 of its 100 units show; from 2.1 on it is fully in.
                const float follow = (lp.y / (-0.2f * h)) * nh;
                const float ax = (W - k * ListNote::kWidth) / 2;
                float ay = 0;
                if (lp.y > 0.05f)
                    ay = std::max(H + follow + 5, H - nh);
                else
                    ay = std::min(follow - nh - 5, 0.0f);
                card->setAnchoredPosition({ax, ay});
                placed = true;
            }
        }
        if (!(selected && pressed()) && std::fabs(lp.y) > 0.01f) {
            lp.y *= 0.9f;
            // Still well away from its slot: -1 tells libraryMove not to lift an item with the
            // present drag.
            if (std::fabs(lp.y) > 0.1f) start_y = -1;
        }
        t.setLocalPosition(lp);
    }
    // In state 2 the note has to stay where it is, since it carries the confirm button.
    if (!placed && m_type <= 1) easeNoteAway();
}

void ui_dlg::easeNoteAway() {
    ListNote* card = note();
    if (!card) return;
    const float H = screenH(), W = screenW();
    const float k = card->scale();
    Vec2 p = card->anchoredPosition();
    const float cx = (W - k * ListNote::kWidth) / 2;
    // The note leaves by the nearer edge, a tenth of the remaining way per frame: from the upper
    // third to above the screen, from the lower third to below it. In the middle third it keeps
    // its height and is only centred sideways.
    if (p.y > 2 * H / 3) {
        p.y += (H - p.y) * 0.1f;
    } else if (p.y < H / 3) {
        p.y += (-k * ListNote::kHeight - 1 - p.y) * 0.1f;
    }
    p.x += (cx - p.x) * 0.1f;
    card->setAnchoredPosition(p);
}

void ui_dlg::galleryStep() {
    const float w = width(), h = height();
    const float W = bufferTemp::getScreenWidthInGame();
    // Ties the image offset to the frame's place on the screen: with W = 10 it is -0.4 while the
    // frame stands at -9 and 0 once it reaches -5.
    if (m_button && W > 0)
        if (platform::Material* m = materialOf(m_button))
            m->setTextureScaleOffset("_img", {1, 1}, {(m_button->transform().position().x + 0.5f * W) / W, -0.5f});
    const int n = count();
    for (int i = 0; i < n; ++i) {
        platform::Transform& t = m_list[static_cast<std::size_t>(i)]->transform();
        const float fi = static_cast<float>(i);
        Vec3 lp = t.localPosition();
        if (!pressed()) lp = stepToward(lp, {0.5f * w, -h * fi - 0.5f * h - 5, -0.1f});
        const float a = std::fabs(t.position().y);
        if (a < 0.5f * h) {
            t.setLocalEulerAngles({10 * a, 0, 0});
            const float s = std::min(1 + 0.1f * (0.5f * h - a) / (0.5f * h), 1.05f);
            t.setLocalScale({s, s, 1});
            // The preset on the middle line is the selected one, also after a glide or the wheel.
            if (!pressed()) m_index = i;
        } else {
            t.setLocalScale(stepToward(t.localScale(), {1, 1, 1}));
        }
        const bool selected = i == m_index;
        // The mask fades as the selected row is pulled to the right: with w = 2, "_a" is 0.525 in
        // its slot and 0.025 after a pull of one full width.
        if (selected)
            if (platform::Material* m = materialOf(m_mask))
                m->setFloat("_a", 0.5f * (1 - (lp.x - 0.5f * w - 0.1f) / w));
        const float vertical = std::fabs(bufferTemp::screenYtoGame(mouse_y) - bufferTemp::screenYtoGame(start_y));
        // A sideways pull holds only for the selected row, while pressed and with the pointer less
        // than 0.7 units above or below the press. Otherwise the offset loses a tenth per frame,
        // and start_x = -1 stops galleryMove from pulling again with this drag.
        if (!(selected && pressed() && vertical < 0.7f)) {
            float m = lp.x - 0.5f * w;
            if (std::fabs(m) > 0.01f) {
                m *= 0.9f;
                lp.x = 0.5f * w + m;
                if (std::fabs(m) > 0.1f) start_x = -1;
            }
        }
        t.setLocalPosition(lp);
    }
}

// [SECTION] The note -----------------------------------------------------------------------------

ListNote* ui_dlg::note() const {
    // m_note_text and m_note_button point into the note's pane, so setNoteText and showNoteButton
    // ask here first and do nothing once the note is on its way out.
    return m_note && !m_note->destroyPending() ? m_note->getComponent<ListNote>() : nullptr;
}

void ui_dlg::makeNote() {
    platform::SceneObject* made = instantiateTemplate(scene(), "noteImage");
    if (!made) return;
    auto* card = made->getComponent<ListNote>();
    platform::Overlay* overlay = platform::currentOverlay();
    platform::Element* canvas = overlay ? overlay->find("Canvas") : nullptr;
    // Without a canvas the new object is dropped again and m_note stays as it was; libraryMove
    // tries once more at the next move.
    if (!card || !canvas) {
        scene().destroy(made);
        return;
    }
    made->setName(kNoteName);
    card->attach(*canvas);
    m_note = made;
    m_note_text = card->m_text;
    m_note_button = card->m_button;
    if (m_note_text) m_note_text->setText("");
    showNoteButton(false);
    const float H = screenH(), W = screenW();
    // Fits the note into 15 % of the screen's height and 90 % of its width, whichever is tighter.
    // On a 1080 x 1920 screen that is min(1.92, 1.52), which makes the note 972 wide and about 228
    // high.
    const float k = std::min(0.15f * H / ListNote::kHeight, 0.9f * W / ListNote::kWidth);
    card->setScale(k);
    card->setAnchoredPosition({(W - k * ListNote::kWidth) / 2, -k * ListNote::kHeight - 1});
    if (m_button) {
        auto* closer = m_button->getComponent<close_ui>();
        if (!closer) closer = &m_button->addComponent<close_ui>();
        // The note is an object of its own, so the closer has to be told about it to take it away
        // with the dialog.
        closer->m_ui = m_note;
    }
}

void ui_dlg::setNoteText(const std::string& text) {
    if (!note() || !m_note_text) return;
    m_note_text->setText(text);
    m_note_text->setActive(true);
}

// Button and text are both centred in the pane, so one is hidden whenever the other shows.
void ui_dlg::showNoteButton(bool shown) {
    if (!note()) return;
    if (m_note_button) m_note_button->setActive(shown);
    if (m_note_text) m_note_text->setActive(!shown);
}

void ui_dlg::close() {
    // A window that rests between events shows the screen without the dialog too.
    if (platform::Engine* engine = platform::currentEngine()) engine->keepAwake(0.1);
    // The note is not below the mask or the frame, so destroying those would leave it on the
    // screen.
    if (m_note && !m_note->destroyPending()) scene().destroy(m_note);
    m_note = nullptr;
    // The gallery's mask is not below its frame: it goes as well, so no dimming stays behind.
    if (m_mask && m_mask != m_button && !m_mask->destroyPending()) scene().destroy(m_mask);
    if (m_button && !m_button->destroyPending()) scene().destroy(m_button);
}

// [SECTION] The show task ------------------------------------------------------------------------

platform::Task ui_dlg::show(std::string str) {
    // One coroutine for the two ways of closing and for arming a discard. str is held by value, so
    // it stays valid across the waits after the caller's temporary is gone.
    bufferTemp* engine = buffer();
    if (str == "showImage") {
        if (m_index < 0 || m_index >= count()) co_return;
        platform::SceneObject* item = m_list[static_cast<std::size_t>(m_index)];
        // The dialog is closing: it takes no more gestures.
        m_type = 1;
        if (engine) engine->openLibraryEntry(item->name());
        // Twenty frames raise the item by 2 units in all and enlarge it to about 6.7 times its
        // size; the dialog closes after that.
        for (int i = 0; i < 20; ++i) {
            platform::Transform& t = item->transform();
            Vec3 p = t.position();
            p.y += 0.1f;
            t.setPosition(p);
            t.setLocalScale(t.localScale() * 1.1f);
            co_await platform::nextFrame();
        }
        m_t = 0;
        close();
        co_await platform::nextFrame();
        co_return;
    }
    if (str == "clear") {
        // The pull has to be held for ten waits of 0.03 s, about 0.3 s. Letting go or moving back
        // near the slot in that time ends the task without asking.
        for (int i = 0; i < 10; ++i) {
            co_await platform::waitSeconds(0.03);
            if (!pressed() || m_t != 1) co_return;
        }
        // Ends the drag although the pointer may still be down, and swaps the text for the confirm
        // button. From now on the next press reaching onMouse calls the discard off.
        mouse_t = 0;
        m_type = 2;
        button_t = 1;
        showNoteButton(true);
        m_t = 1;
        co_return;
    }
    if (str == "showDraw") {
        // galleryMove has already set m_type to 1, so just returning would leave a dialog open
        // that takes no more gestures.
        if (m_index < 0 || m_index >= count()) {
            close();
            co_return;
        }
        platform::SceneObject* item = m_list[static_cast<std::size_t>(m_index)];
        // Thirty frames carry the item 3 units to the right and tip it from 0 to 87 degrees before
        // the dialog closes.
        for (int i = 0; i < 30; ++i) {
            platform::Transform& t = item->transform();
            Vec3 p = t.position();
            p.x += 0.1f;
            t.setPosition(p);
            t.setLocalEulerAngles({3.0f * static_cast<float>(i), 0, 0});
            co_await platform::nextFrame();
        }
        close();
        co_await platform::nextFrame();
    }
}

}  // namespace gesso
