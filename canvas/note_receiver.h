#pragma once

#include <string>

#include "platform/scene/component.h"

namespace gesso {

// What shows the canvas engine's status notes on screen: the note toast of the interface. It
// sits on the engine's own object ("buffer"); without one a note is only logged. `dlg` is empty
// for the note line alone, or names the template of the panel that also shows it
// ("noteText_show").
class NoteReceiver : public platform::Component {
public:
    virtual void showText(const std::string& text, const std::string& dlg) = 0;
    virtual void hideText(const std::string& text, const std::string& dlg) = 0;
};

}  // namespace gesso
