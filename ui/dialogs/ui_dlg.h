#pragma once

// The two list dialogs of the painting screen, one class in two orientations: the artwork
// library "ui_lib" (m_direction 0), a carousel whose middle item is pulled up to open the
// artwork or pulled down and held to discard it after a confirmation; and the brush preset
// gallery "ui_showDraw" (m_direction 1), a column whose preset on the middle line becomes the
// brush, pulled right for its settings or left to delete it. Both dim the screen behind them
// with a mask; destroying m_button (the mask, or the gallery's side frame) closes the dialog.

#include <memory>
#include <string>

#include "canvas/list_dialog.h"
#include "platform/tasks/task.h"
#include "ui/panels/ui_touch.h"

namespace platform {
class ButtonElement;
class CpuImage;
class TextElement;
}  // namespace platform

namespace gesso {

class ListNote;

class ui_dlg : public ui_touch, public ListDialog {
public:
    // --- Fields, in their order of declaration ------------------------------------------------
    platform::SceneObject* m_target = nullptr;  // "buffer"
    platform::SceneObject* m_mask = nullptr;    // the full-screen dimming quad, tag "background"
    platform::SceneObject* m_note = nullptr;    // "note_ui_list_button", made on the first drag
    platform::ButtonElement* m_note_button = nullptr;
    platform::TextElement* m_note_text = nullptr;
    // -1 armed (a pull under way, nothing triggered), 0 open triggered, 1 discard triggered.
    int m_t = 0;
    platform::SceneObject* m_item = nullptr;  // the item a confirmed discard removed last
    int button_t = 0;                         // 1 while a discard waits for its confirmation

    // --- The engine's calls --------------------------------------------------------------------
    void start() override;
    void frameStep() override;
    bool wantsFrames() const override { return true; }

    // --- The list ----------------------------------------------------------------------------------
    platform::SceneObject* addButton(const std::string& c_path, float imageAspect);
    using ui_touch::relist;
    void relist() override;
    void onMouse(float x, float y, int type, int tools) override;
    // Discard the selected item now ("drop").
    void onButton();
    // "clear": the file m_str deleted (with its preview files for a brush preset); true when
    // it is gone. Any other text does nothing.
    bool onButton(const std::string& c_path);
    platform::Task show(std::string str);
    // Closes the dialog: its note and its frame go (the dialog hangs below the frame).
    void close();

    // --- ListDialog -------------------------------------------------------------------------------
    void setUp(int direction, float itemWidth, float itemHeight, const std::string& selected) override;
    platform::Material* frameMaterial() override { return material_dlg.get(); }
    void setItemMaterial(std::shared_ptr<platform::Material> m) override { material = std::move(m); }
    platform::SceneObject* frameObject() override { return m_button; }
    platform::SceneObject* addItem(const std::string& path, std::shared_ptr<const platform::Texture> colour,
                                   std::shared_ptr<const platform::Texture> relief, float aspect) override;
    void setSelectedIndex(int index) override { m_index = index; }
    int selectedIndex() const override { return m_index; }
    std::string selectedPath() const override { return m_str; }
    void setSelectedPath(const std::string& path) override { m_str = path; }
    std::vector<std::string> itemPaths() const override;
    void layOut() override { relist(); }
    void setFrozen(bool frozen) override { m_type = frozen ? 1 : 0; }
    void discardSelected() override { onButton(); }

    // Wheel notches scroll the list by this share of an item.
    static constexpr float kWheelStep = 0.5f;

private:
    // The picture of an item whose preview is missing: one transparent pixel.
    std::shared_ptr<platform::CpuImage> m_blank;
    std::shared_ptr<platform::CpuImage> m_blankInfo;
    bool pressed() const { return mouse_t > 0; }
    void libraryMove(float x, float y);
    // false when the event's handling ended (an item was deleted).
    bool galleryMove(float x, float y);
    void libraryStep();
    void galleryStep();
    void springBack();
    void glide();
    void wheelAndKeys();
    void makeNote();
    void setNoteText(const std::string& text);
    void showNoteButton(bool shown);
    void easeNoteAway();
    ListNote* note() const;
    float width() const { return m_rect.width; }
    float height() const { return m_rect.height; }
    int count() const { return static_cast<int>(m_list.size()); }
};

}  // namespace gesso
