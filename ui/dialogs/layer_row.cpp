/*
 * Passes a tapped row's id to the engine on the object "buffer"; without one, nothing happens.
 */
#include "ui/dialogs/layer_row.h"

#include "canvas/buffer_temp.h"
#include "platform/scene/scene.h"

namespace gesso {

void LayerRow::onButton(const std::string& id) {
    platform::SceneObject* o = scene().find("buffer");
    if (auto* engine = o ? o->getComponent<bufferTemp>() : nullptr) engine->onButton(id);
}

}  // namespace gesso
