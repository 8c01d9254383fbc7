// The layer stack, the undo history, the full recomposite, reDraw and the clear task.
//
// Index of this file:
//   [SECTION] Targets of a layer
//   [SECTION] Stack operations (add, select, clear, drop, humidity)
//   [SECTION] History (snapshot, copy, trim, undo, redo, restore)
//   [SECTION] Recomposite and redraw
//   [SECTION] Clear task and mirrors
//
// The history is two parallel lists: m_layerInfoList holds each record's layer (a snapshot, or
// a dropped layer itself) and m_layerListItem the stack order at that time, as records that
// carry only an index. layer_index is the record that describes what the canvas shows now.

#include "canvas/buffer_temp.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "canvas/layer_menu.h"
#include "canvas/material_modes.h"
#include "documents/artwork_file.h"
#include "platform/core/log.h"
#include "platform/gpu/gpu.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "ui/strings/strings.h"

namespace gesso {

using platform::RenderTarget;

namespace {

// [SECTION] Targets of a layer

enum class Access { Plain, RandomWrite };

struct CanvasSize {
    int width = 0;
    int height = 0;
};

// Layers have the size of the canvas image, which is m_width x m_height once it exists.
CanvasSize canvasSize(const bufferTemp& engine) {
    if (engine.mat_e) return {engine.mat_e->width(), engine.mat_e->height()};
    return {engine.m_width, engine.m_height};
}

// Three new targets holding copies of the source's colour, height and info, or false (and
// nothing made) when the GPU cannot make them.
bool copyTargets(const DrawLayer& source, DrawLayer& dest, int width, int height, Access access) {
    const bool randomWrite = access == Access::RandomWrite;
    auto colour = bufferTemp::makeTarget(width, height, randomWrite);
    auto heightCopy = bufferTemp::makeTarget(width, height, randomWrite);
    auto info = bufferTemp::makeTarget(width, height, randomWrite);
    if (!colour || !heightCopy || !info) return false;
    if (source.layer) platform::copyTexture(*source.layer, *colour);
    if (source.data) platform::copyTexture(*source.data, *heightCopy);
    if (source.info) platform::copyTexture(*source.info, *info);
    dest.layer = std::move(colour);
    dest.data = std::move(heightCopy);
    dest.info = std::move(info);
    return true;
}

// Lets the targets go now rather than whenever the last reference to the record does.
void releaseTargets(DrawLayer& record) {
    record.layer.reset();
    record.data.reset();
    record.info.reset();
}

// The stack order as records that carry only the index.
std::vector<std::shared_ptr<DrawLayer>> orderOf(const std::vector<std::shared_ptr<DrawLayer>>& stack) {
    std::vector<std::shared_ptr<DrawLayer>> order;
    order.reserve(stack.size());
    for (const auto& l : stack) {
        auto entry = std::make_shared<DrawLayer>();
        entry->index = l->index;
        order.push_back(std::move(entry));
    }
    return order;
}

// A whole decimal number, or nothing.
std::optional<int> parseLayerNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// [SECTION] Stack operations

void bufferTemp::addLayer() {
    // Beyond this many layers a painting could be saved but never opened again.
    if (m_layerList.size() >= static_cast<std::size_t>(kMaxArtworkLayers)) {
        platform::logDebug("add_layer: ", m_layerList.size(), " layers, the most a painting holds");
        showText(getString("layer_limit") + ": " + std::to_string(kMaxArtworkLayers));
        return;
    }
    const auto [w, h] = canvasSize(*this);
    auto added = std::make_shared<DrawLayer>();
    added->layer = makeTarget(w, h, true);
    added->data = makeTarget(w, h, true);
    added->info = makeTarget(w, h, true);
    if (!added->layer || !added->data || !added->info) {
        platform::logError("add_layer: no memory for a ", w, " x ", h, " layer");
        return;
    }
    pushLayer(added);
}

void bufferTemp::pushLayer(const std::shared_ptr<DrawLayer>& added) {
    added->p = 0;
    added->index = layer_record++;
    m_layerList.push_back(added);
    fillTarget(added->layer.get(), kBlankColour);
    fillTarget(added->data.get(), kBlankHeight);
    fillTarget(added->info.get(), kBlankInfo);
    saveLayer(*added);
    layer_id = static_cast<int>(m_layerList.size()) - 1;
    fillTarget(layer.get(), kBlankColour);
    if (m_paperInfo_bak) platform::copyTexture(*added->layer, *m_paperInfo_bak);
    // The height mirror follows the new layer as well: the first stroke on it bounds its pile-up
    // by the height it starts from, which must be this layer's, not the one below.
    if (tempBufferHeight) platform::copyTexture(*added->data, *tempBufferHeight);
}

void bufferTemp::selectLayer(const std::string& command) {
    constexpr std::string_view kPrefix = "layer:";
    const std::string_view text = std::string_view(command).substr(std::min(kPrefix.size(), command.size()));
    const std::optional<int> number = parseLayerNumber(text);
    // The layer menu only offers layers of the stack; any other number selects nothing.
    if (!number || *number < 0 || *number >= static_cast<int>(m_layerList.size())) {
        platform::logDebug("layer: no layer ", text);
        return;
    }
    platform::SceneObject* button = scene().find("layer_button");
    LayerMenu* menu = button ? button->getComponent<LayerMenu>() : nullptr;
    if (menu && menu->selectedIndex() == *number) {
        layer_id = *number;
        m_button_t = 0;
        refreshMirrors();
        onButton("layer_config");
        return;
    }
    makeLayerCurrent(*number);
}

void bufferTemp::makeLayerCurrent(int index) {
    layer_id = index;
    platform::SceneObject* button = scene().find("layer_button");
    if (LayerMenu* menu = button ? button->getComponent<LayerMenu>() : nullptr) menu->setSelectedIndex(layer_id);
    // Also without the menu: the next stroke's merge starts from the mirrors, so they must hold
    // the selected layer, not the one before.
    fillTarget(layer.get(), kBlankColour);
    refreshMirrors();
}

void bufferTemp::clearLayer() {
    DrawLayer* current = currentLayer();
    if (!current) return;
    fillTarget(current->layer.get(), kBlankColour);
    fillTarget(current->data.get(), kBlankHeight);
    fillTarget(tex_t.get(), kBlankHeight);
    fillTarget(texture_t.get(), kBlankHeight);
    fillTarget(current->info.get(), kBlankInfo);
    refreshMirrors();
    reDraw(0);
}

void bufferTemp::dropLayer() {
    if (m_layerList.size() < 2 || !currentLayer()) return;
    const auto position = m_layerList.begin() + layer_id;
    std::shared_ptr<DrawLayer> dropped = *position;
    m_layerListItem.push_back(orderOf(m_layerList));
    m_layerInfoList.push_back(dropped);
    if (dropped->ui) {
        scene().destroy(dropped->ui);
        // A restored layer gets a new entry from the per-frame step.
        dropped->ui = nullptr;
    }
    m_layerList.erase(position);
    layer_index = static_cast<int>(m_layerInfoList.size()) - 1;
    layer_id = std::clamp(layer_id, 0, static_cast<int>(m_layerList.size()) - 1);
    refreshMirrors();
    reDraw(0);
}

void bufferTemp::humidity(float amount) {
    DrawLayer* current = currentLayer();
    if (!current || !m_fillMat || !tempBufferHeight || !current->data) return;
    m_fillMat->setFloat("m_rate", amount);
    blitInMode(current->data.get(), *tempBufferHeight, *m_fillMat, FillMode::AddHeight);
    platform::copyTexture(*tempBufferHeight, *current->data);
    reDraw(0);
}

// [SECTION] History

void bufferTemp::saveLayer(const DrawLayer& source) {
    const auto [w, h] = canvasSize(*this);
    auto snapshot = std::make_shared<DrawLayer>();
    snapshot->index = source.index;
    // Both lists grow together or not at all.
    if (!copyTargets(source, *snapshot, w, h, Access::Plain)) {
        platform::logError("save ", source.index, ": no memory for the snapshot");
        return;
    }
    m_layerListItem.push_back(orderOf(m_layerList));
    m_layerInfoList.push_back(std::move(snapshot));
    layer_index = static_cast<int>(m_layerInfoList.size()) - 1;
    std::string line = "save " + std::to_string(source.index);
    for (const auto& l : m_layerList) line += "  " + std::to_string(l->index);
    platform::logDebug(line);
}

std::shared_ptr<DrawLayer> bufferTemp::copyLayer(const DrawLayer& source) {
    const auto [w, h] = canvasSize(*this);
    auto copy = std::make_shared<DrawLayer>();
    copy->index = source.index;
    if (!copyTargets(source, *copy, w, h, Access::RandomWrite)) return nullptr;
    return copy;
}

int bufferTemp::historyLimit(int width, int height) {
    // A canvas without pixels costs nothing to keep; 64 bits keep a large area from wrapping.
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    if (area <= 0) return 10;
    const std::int64_t limit = 16000000 / area;
    return limit < 3 ? 2 : (limit > 10 ? 10 : static_cast<int>(limit));
}

void bufferTemp::trimHistory() {
    // The redo tail goes: a new step replaces what was undone.
    while (layer_index < static_cast<int>(m_layerInfoList.size()) - 1) {
        releaseTargets(*m_layerInfoList.back());
        m_layerInfoList.pop_back();
        m_layerListItem.pop_back();
    }
    const int limit = historyLimit(m_width, m_height);
    platform::logDebug("size", limit);
    while (static_cast<int>(m_layerInfoList.size()) > limit) {
        releaseTargets(*m_layerInfoList.front());
        m_layerInfoList.erase(m_layerInfoList.begin());
        m_layerListItem.erase(m_layerListItem.begin());
        layer_index = std::max(layer_index - 1, 0);
        platform::logDebug(m_layerInfoList.size(), ".", limit);
    }
}

void bufferTemp::undo() {
    layer_index -= 1;
    if (layer_index < 0) {
        layer_index = 0;
        return;
    }
    m_button_t = 0;
    onButton("updateLayer");
}

void bufferTemp::redo() {
    layer_index += 1;
    const int length = static_cast<int>(m_layerInfoList.size());
    if (layer_index >= length) {
        layer_index = length - 1;
        return;
    }
    m_button_t = 0;
    onButton("updateLayer");
}

void bufferTemp::updateLayer() {
    if (layer_index < 0 || layer_index >= static_cast<int>(m_layerInfoList.size()) ||
        layer_index >= static_cast<int>(m_layerListItem.size()))
        return;
    const DrawLayer& record = *m_layerInfoList[static_cast<std::size_t>(layer_index)];
    const auto& order = m_layerListItem[static_cast<std::size_t>(layer_index)];

    // The copy is made before anything changes, so a GPU that cannot make it leaves the stack.
    std::shared_ptr<DrawLayer> restored = copyLayer(record);
    if (!restored) {
        platform::logError("updateLayer ", layer_index, ": no memory for the restored layer");
        return;
    }
    std::vector<std::shared_ptr<DrawLayer>> stack;
    std::vector<std::shared_ptr<DrawLayer>> left = m_layerList;
    for (const auto& entry : order) {
        if (entry->index == record.index) {
            stack.push_back(restored);
            continue;
        }
        for (auto it = left.begin(); it != left.end();) {
            if ((*it)->index == entry->index) {
                stack.push_back(*it);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Layers the record's time did not have are gone with it.
    for (const auto& l : left) {
        releaseTargets(*l);
        if (l->ui) scene().destroy(l->ui);
        l->ui = nullptr;
    }
    m_layerList = std::move(stack);
    std::string line = std::to_string(layer_index) + "  back  " + std::to_string(m_layerList.size());
    for (const auto& l : m_layerList) line += "  " + std::to_string(l->index);
    platform::logDebug(line);

    layer_id = std::clamp(layer_id, 0, std::max(static_cast<int>(m_layerList.size()) - 1, 0));
    refreshMirrors();
    if (DrawLayer* current = currentLayer(); current && m_paperInfo && current->info)
        platform::copyTexture(*current->info, *m_paperInfo);
    reDraw(0);
    relist_ui();
    if (DrawLayer* current = currentLayer(); current && layer && current->layer)
        platform::copyTexture(*current->layer, *layer);
}

// [SECTION] Recomposite and redraw

void bufferTemp::fullRecomposite() { dabRenderer().fullRecomposite(); }

void bufferTemp::recompositeLayers() { dabRenderer().recompositeLayers(); }

void bufferTemp::reDraw(int) {
    platform::Material* canvasMaterial = nullptr;
    if (m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>()) canvasMaterial = r->material().get();
    pushPaperPlacement(canvasMaterial);
    pushPaperSettings();
    pushPaperPlacement(m_paper_mat.get());

    // Overlap cover mode: the height step first, as at a stroke end.
    if (m_info._paintType == 2 && m_layerMat && buffer_layer && tex_t && texture_t) {
        m_layerMat->setTexture("_MainTexLayer", texture_t);
        m_layerMat->setTexture("heightMap", texCopyHeight);
        blitInMode(buffer_layer.get(), *tex_t, *m_layerMat, LayerMode::OverlapHeight);
        platform::copyTexture(*tex_t, *texture_t);
    }
    toolsType = m_info.m_toolsType;

    fillTarget(texture.get(), _paper_color);
    fillTarget(texture_t.get(), kBlankHeight);
    fillTarget(tex_t.get(), kBlankHeight);
    recompositeLayers();

    if (canvasMaterial) canvasMaterial->setTexture("_tex", tex_t);
    if (m_target) config_scale(m_target->transform().lossyScale());

    fillTarget(layer.get(), kBlankColour);
    if (DrawLayer* current = currentLayer(); current && current->layer && layer &&
                                             current->layer->width() == layer->width() &&
                                             current->layer->height() == layer->height())
        platform::copyTexture(*current->layer, *layer);
    startTask(clear());
}

// [SECTION] Clear task and mirrors

platform::Task bufferTemp::clear() {
    co_await platform::nextFrame();
    co_await platform::nextFrame();
    backdropRefresh();
}

void bufferTemp::refreshMirrors() {
    DrawLayer* current = currentLayer();
    if (!current) return;
    if (current->layer) {
        if (layer) platform::copyTexture(*current->layer, *layer);
        if (m_paperInfo_bak) platform::copyTexture(*current->layer, *m_paperInfo_bak);
    }
    if (current->data && tempBufferHeight) platform::copyTexture(*current->data, *tempBufferHeight);
}

}  // namespace gesso
