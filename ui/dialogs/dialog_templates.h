#pragma once

// The templates of the list dialogs and the layer menu:
//   "ui_lib"     a list dialog (ui_dlg) with its mask, strip and paper materials; the library
//                and the brush preset gallery are both made from it
//   "noteImage"  the dialogs' note, with its text "noteText" and confirm button "noteButton"
//   "layer_ui"   a layer's thumbnail row in the layer menu
// and the layer menu itself on the scene object "layer_button".

namespace platform {
class Scene;
}  // namespace platform

namespace gesso {

void registerDialogTemplates(platform::Scene& scene);

// The scene object "layer_button" with its menu, standing behind the overlay button of that
// name (made when missing), so that the menu's thumbnails hang below the button.
void buildLayerMenu(platform::Scene& scene);

}  // namespace gesso
