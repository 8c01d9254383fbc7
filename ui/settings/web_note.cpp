/*
 * Shows a full-screen page with the program's name, version, licence and description, closed by a
 * tap or Escape. showWebNotePage instantiates the registered template and then calls build, since
 * the template by itself draws nothing. Closing destroys the scene object, and its onDestroy takes
 * the overlay pane with it.
 */
#include "ui/settings/web_note.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/text_element.h"
#include "platform/scene/scene.h"
#include "platform/system/application_name.h"
#include "ui/settings/program_about.h"
#include "ui/strings/strings.h"
#include "ui/templates/interface_templates.h"

namespace gesso {

namespace {

class WebNotePage : public platform::Component {
public:
    platform::Element* pane = nullptr;

    void build() {
        platform::Overlay* overlay = platform::currentOverlay();
        // Without an overlay pane stays null, so a later call can try again; once the pane exists,
        // further calls do nothing.
        if (!overlay || pane) return;
        platform::Element* canvas = overlay->find("Canvas");
        if (!canvas) canvas = &overlay->addCanvas("Canvas");
        // The background is itself the button, so a tap anywhere on the page closes it.
        auto& back = canvas->add<platform::ButtonElement>("webNote");
        back.setAnchors({0, 0}, {1, 1});
        back.setPivot({0, 0});
        back.setAnchoredPosition({0, 0});
        back.setSizeDelta({0, 0});
        back.setColor({0.08f, 0.08f, 0.09f, 0.94f});
        back.setRaycastTarget(true);
        back.setOnClick([this] { close(); });
        pane = &back;
        auto& column = back.add<platform::Element>("column");
        column.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        column.setSizeDelta({640, 420});
        // As large as the screen holds it, and no larger than its density asks for.
        const platform::Vec2 screen = overlay->screenSize();
        const float dpi = platform::screen().dpi > 0 ? platform::screen().dpi : platform::kDefaultDpi;
        // A 1920 x 1080 screen at 192 dpi gives 2.7 by width, about 2.06 by height and 2 by
        // density, so the scale is 2. The outer max keeps small screens at 1 instead of shrinking
        // the text.
        const float s = std::max(1.0f, std::min({0.9f * screen.x / 640, 0.8f * screen.y / 420, dpi / 96}));
        column.setScale({s, s});
        // top is measured downwards from the column's upper edge, hence the minus sign below. The
        // texts let taps through to the background, including "close", which is a plain caption.
        auto line = [&](const char* name, const std::string& text, float size, float top, float height,
                        platform::Color colour) {
            auto& t = column.add<platform::TextElement>(name);
            t.setRaycastTarget(false);
            t.setAnchors({0, 1}, {1, 1});
            t.setPivot({0.5f, 1});
            t.setAnchoredPosition({0, -top});
            t.setSizeDelta({0, height});
            t.setFontSize(size);
            t.setColor(colour);
            t.setAlignment({platform::HorizontalAlignment::Center, platform::VerticalAlignment::Top});
            t.setWrap(platform::TextWrap::Wrap);
            t.setText(text);
        };
        const platform::Color white{1, 1, 1, 0.95f}, grey{1, 1, 1, 0.7f};
        line("name", platform::applicationName(), 44, 0, 60, white);
        line("version", getString("Version") + " " + about::kVersion, 20, 70, 30, grey);
        line("licence", getString("Licence") + ": " + about::kLicence, 20, 104, 30, grey);
        line("about", about::kDescription, 19, 150, 230, white);
        // Ends at 390 + 30 = 420, the column's full height; a further line needs a taller column
        // and a matching divisor in the scale.
        line("close", getString("Close"), 18, 390, 30, grey);
    }

    void close() {
        // A tap and Escape may both arrive before the object is gone, so a second request is
        // dropped.
        if (!object().destroyPending()) scene().destroy(&object());
    }

    void frameStep() override {
        if (platform::input().keyDown(platform::Key::Escape)) close();
    }

    void onDestroy() override {
        // Removes the pane however the object came to be destroyed, and with it the click handler
        // that points to this page.
        if (pane) pane->destroy();
        pane = nullptr;
    }
};

}  // namespace

void registerWebNoteTemplate(platform::Scene& scene) {
    scene.registerTemplate("webNote", [](platform::Scene& s, platform::Transform* parent) -> platform::SceneObject& {
        // The object's name is what showWebNotePage searches for, so the two must stay the same.
        platform::SceneObject& o = s.create("webNote", parent);
        o.addComponent<WebNotePage>();
        return o;
    });
}

void showWebNotePage(platform::Scene& scene) {
    // An open page is left as it is, so repeated requests do not stack panes.
    if (scene.find("webNote")) return;
    platform::SceneObject* page = instantiateTemplate(scene, "webNote");
    if (!page) return;
    if (auto* note = page->getComponent<WebNotePage>()) note->build();
}

}  // namespace gesso
