// The layer stack, the undo history, the full recomposite, reDraw and the clear task.

#include "canvas/buffer_temp.h"

namespace gesso {

void bufferTemp::addLayer() {}
void bufferTemp::selectLayer(const std::string&) {}
void bufferTemp::clearLayer() {}
void bufferTemp::dropLayer() {}
void bufferTemp::humidity(float) {}
void bufferTemp::undo() {}
void bufferTemp::redo() {}
void bufferTemp::updateLayer() {}
void bufferTemp::saveLayer(const DrawLayer&) {}
std::shared_ptr<DrawLayer> bufferTemp::copyLayer(const DrawLayer& source) { return std::make_shared<DrawLayer>(source); }
void bufferTemp::trimHistory() {}
int bufferTemp::historyLimit(int width, int height) {
    int limit = 16000000 / (width * height);
    return limit < 3 ? 2 : (limit > 10 ? 10 : limit);
}
void bufferTemp::fullRecomposite() {}
void bufferTemp::recompositeLayers() {}
platform::Task bufferTemp::clear() { co_return; }
void bufferTemp::refreshMirrors() {}
void bufferTemp::reDraw(int) {}

}  // namespace gesso
