#include "brushes/settings/row_captions.h"

#include "ui/layout/setting_rows.h"

namespace gesso {

// The pages show the same texts that the screen's layout gives the rows.
std::optional<std::string> rowCaption(const bufferTemp& engine, const std::string& row) {
    std::optional<SettingRowText> text = settingRowText(engine, row);
    if (!text) return std::nullopt;
    return std::move(text->text);
}

}  // namespace gesso
