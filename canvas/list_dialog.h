#pragma once

// What the canvas engine needs of a list dialog (the artwork library "ui_lib", the brush preset
// gallery "ui_showDraw"): the panel lives above the engine, so it implements this beside its
// panel base and the engine finds it among the dialog object's components, as with the layer
// menu (layer_menu.h).

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Material;
class SceneObject;
class Texture;
}  // namespace platform

namespace gesso {

class ListDialog {
public:
    virtual ~ListDialog() = default;
    // Orientation (0 the library's carousel, 1 the gallery's column), item size in game units and
    // the path shown as selected; the dialog's type becomes 0 (normal).
    virtual void setUp(int direction, float itemWidth, float itemHeight, const std::string& selected) = 0;
    // The mask's and the frame's material (both dialogs), and the items' shared paper look,
    // which the owner may replace before items are added.
    virtual platform::Material* frameMaterial() = 0;
    virtual void setItemMaterial(std::shared_ptr<platform::Material> material) = 0;
    // The object whose destruction closes the dialog: the mask for the library, the side frame
    // for the gallery. Null before the dialog has started.
    virtual platform::SceneObject* frameObject() = 0;
    // A new item named by its path, with its colour picture and its relief picture; the
    // library's items take the aspect of the colour picture.
    virtual platform::SceneObject* addItem(const std::string& path, std::shared_ptr<const platform::Texture> colour,
                                           std::shared_ptr<const platform::Texture> relief, float aspect) = 0;
    virtual void setSelectedIndex(int index) = 0;
    virtual int selectedIndex() const = 0;
    virtual std::string selectedPath() const = 0;
    virtual void setSelectedPath(const std::string& path) = 0;
    virtual std::vector<std::string> itemPaths() const = 0;
    // Lays the strip and the items out for the selected index.
    virtual void layOut() = 0;
    // A frozen dialog does no per-frame work and takes no pointer: the gallery is frozen while it
    // is being filled, so that no preset becomes the brush before the list is complete.
    virtual void setFrozen(bool frozen) = 0;
    // The command "drop": the selected item's file deleted and the item taken out.
    virtual void discardSelected() = 0;
};

}  // namespace gesso
