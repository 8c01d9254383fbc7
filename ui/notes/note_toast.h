#pragma once

// The note toast of the painting screen: every status note of the canvas engine shows in the
// note line at the top of the screen for 200 fixed steps; a note with a panel template also
// slides a frosted panel up from the bottom edge, holds it for 200 fixed steps and slides it away.
// One panel ("textNote_show") is shared by the messages; the last one's text wins.

#include <string>

#include "canvas/note_receiver.h"
#include "platform/math/vec.h"
#include "platform/tasks/task.h"

namespace platform {
class Element;
}

namespace gesso {

class NotePanel;

class NoteToast : public NoteReceiver {
public:
    static constexpr int kHoldSteps = 200;
    // The panel's resting and hidden places: it slides toward 55 and stops past 50, and leaves
    // toward 55 below the bottom edge, gone once 50 below.
    static constexpr float kShownY = 50;
    static constexpr float kShownTarget = 55;
    static constexpr float kSlideShare = 0.2f;
    static constexpr const char* kPanelName = "textNote_show";
    static constexpr const char* kStandardPanel = "noteText_show";

    // The note line's text.
    std::string m_text;
    // Where the panel and the note line are made; "Canvas_item" of the running overlay when unset.
    platform::Element* m_canvasItem = nullptr;

    void start() override;
    void frameStep() override;

    void showText(const std::string& text, const std::string& dlg) override;
    void showNote(const std::string& text) { showText(text, kStandardPanel); }
    void hideText(const std::string& text, const std::string& dlg) override;

    // The shared panel, while it exists.
    NotePanel* panel() const;
    // The note line's pane, and its label (made at start when there is an overlay).
    NotePanel* line() const { return m_line; }
    // The note line placed below the safe area's top edge, at the screen's density (the
    // screen's layout calls it too).
    void placeLine();

private:
    platform::Task plainNote(long long generation);
    platform::Task panelNote(std::string text, std::string dlg, long long generation);
    platform::Element* canvasItem();

    // Every message replaces the note line's; every panel message takes the panel over.
    long long m_lineGeneration = 0;
    long long m_panelGeneration = 0;
    NotePanel* m_line = nullptr;
    std::string m_lineShown;
};

}  // namespace gesso
