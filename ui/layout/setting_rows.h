#pragma once

// The texts of the settings rows, refreshed by every layout of the screen: a mode's caption by
// its value, a level, the light's angles, the paint preset's name, and the fixed captions of the
// command rows. The rows themselves belong to the settings pages; a row takes its texts through
// SettingRow.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace gesso {

class bufferTemp;

// What a settings row shows: its main text and the text of its button.
class SettingRow : public platform::Component {
public:
    virtual void setMainText(const std::string& text) = 0;
    virtual void setButtonText(const std::string& text) = 0;
};

struct SettingRowText {
    bool button = false;  // the row's button text, else its main text
    std::string text;
};

// The text of the row of that name for the engine's state, localised; nothing for a row the
// table does not name or a value outside the row's list (the row keeps the text it has).
std::optional<SettingRowText> settingRowText(const bufferTemp& engine, std::string_view row);

// Every row of the table that is in the scene and is a SettingRow takes its text.
void refreshSettingRows(bufferTemp& engine);

}  // namespace gesso
