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
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "canvas/layer_composite.h"
#include "canvas/layer_menu.h"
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
    m_fillMat->setInt("m_type", 5300);
    m_fillMat->setFloat("m_rate", amount);
    platform::gpu::blit(current->data.get(), *tempBufferHeight, m_fillMat.get());
    m_fillMat->setInt("m_type", 0);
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

namespace {

struct LayerSlot {
    std::string colour, data, info;
};

const std::array<LayerSlot, kCompositeLayers>& layerSlots() {
    static const auto slots = [] {
        std::array<LayerSlot, kCompositeLayers> named;
        for (int k = 0; k < kCompositeLayers; ++k) {
            const std::string prefix = "_Layer" + std::to_string(k);
            named[static_cast<std::size_t>(k)] = {prefix + "Color", prefix + "Data", prefix + "Info"};
        }
        return named;
    }();
    return slots;
}

// The layers of the stack that have all three targets, bottom first.
std::vector<const DrawLayer*> completeLayers(const std::vector<std::shared_ptr<DrawLayer>>& stack) {
    std::vector<const DrawLayer*> complete;
    for (const auto& l : stack)
        if (l && l->layer && l->data && l->info) complete.push_back(l.get());
    return complete;
}

}  // namespace

void compositeLayersPass(platform::Material& m, std::span<const DrawLayer* const> layers,
                         const CompositeAccumulators* from, platform::Color paper, int mergedLayer,
                         const platform::Texture* mergedColour, std::span<RenderTarget* const> outputs) {
    const auto& slots = layerSlots();
    const std::size_t count = std::min(layers.size(), slots.size());
    m.setInt("useHeightMap", 60);
    m.setInt("m_layerCount", static_cast<int>(count));
    m.setInt("m_layerStart", from ? 0 : 1);
    m.setInt("m_mergedLayer", mergedColour ? mergedLayer : -1);
    m.setColor("_PaperColor", paper);
    m.setTexture("_MainTexLayer", from ? from->colour : nullptr);
    m.setTexture("_AccumHeight", from ? from->height : nullptr);
    m.setTexture("_AccumInfo", from ? from->info : nullptr);
    m.setTexture("heightMap", nullptr);
    for (std::size_t k = 0; k < count; ++k) {
        m.setTexture(slots[k].colour, layers[k]->layer);
        m.setTexture(slots[k].data, layers[k]->data);
        m.setTexture(slots[k].info, layers[k]->info);
    }
    platform::gpu::blitMulti(mergedColour, outputs, m);
    // The material must not keep a layer's target alive after the layer is released.
    for (const LayerSlot& slot : slots) {
        m.clearProperty(slot.colour);
        m.clearProperty(slot.data);
        m.clearProperty(slot.info);
    }
    m.setTexture("_MainTexLayer", nullptr);
    m.setTexture("_AccumHeight", nullptr);
    m.setTexture("_AccumInfo", nullptr);
    m.setInt("m_mergedLayer", -1);
    m.setInt("useHeightMap", 0);
}

void bufferTemp::fullRecomposite() {
    // The composite pass starts from the paper colour itself: only an empty stack needs the fill.
    if (!m_layerMat || completeLayers(m_layerList).empty()) fillTarget(texture.get(), _paper_color);
    recompositeLayers();
}

// All layers in passes of kCompositeLayers. The last pass writes what is shown (texture, tex_t
// and texture_t, m_paperInfo); earlier passes alternate between that set and the scratch set
// (layer, texture_t, buffer_layer), so that no pass reads a target it writes. Each pass gives
// the bytes the loop of one colour, height and info pass per layer gives. `layer` keeps the
// current layer's mirror when one pass does it all: every caller refills it afterwards.
void bufferTemp::recompositeLayers() {
    if (!m_layerMat || !texture || !texture_t || !tex_t || !layer || !m_paperInfo) return;
    const std::vector<const DrawLayer*> stack = completeLayers(m_layerList);
    if (stack.empty()) return;
    const std::size_t passes = (stack.size() + kCompositeLayers - 1) / kCompositeLayers;
    if (passes > 1 && !buffer_layer) {
        platform::logError("recomposite: no scratch target for ", stack.size(), " layers");
        return;
    }
    platform::Material& m = *m_layerMat;
    m.setVector("uv", {1, 1, 0, 0});
    m.setVector("uv_rect", {0, 0, 1, 1});
    const std::array<std::shared_ptr<RenderTarget>, 3> shown{texture, tex_t, m_paperInfo};
    const std::array<std::shared_ptr<RenderTarget>, 3> scratch{layer, texture_t, buffer_layer};
    const std::array<std::shared_ptr<RenderTarget>, 3>* previous = nullptr;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const bool toShown = (passes - 1 - pass) % 2 == 0;
        const auto& into = toShown ? shown : scratch;
        std::vector<RenderTarget*> outputs{into[0].get(), into[1].get(), into[2].get()};
        // A single pass writes the second height as well; after a chain tex_t is copied over.
        if (passes == 1) outputs.push_back(texture_t.get());
        CompositeAccumulators from;
        if (previous) from = {(*previous)[0], (*previous)[1], (*previous)[2]};
        const std::size_t first = pass * kCompositeLayers;
        const std::size_t count = std::min<std::size_t>(kCompositeLayers, stack.size() - first);
        compositeLayersPass(m, std::span(stack).subspan(first, count), previous ? &from : nullptr, _paper_color, -1,
                            nullptr, outputs);
        previous = &into;
    }
    if (passes > 1) platform::copyTexture(*tex_t, *texture_t);
}

void bufferTemp::reDraw(int) {
    platform::Material* canvasMaterial = nullptr;
    if (m_target)
        if (auto* r = m_target->getComponent<platform::MeshRenderer>()) canvasMaterial = r->material().get();
    pushPaperPlacement(canvasMaterial);
    pushPaperSettings();
    pushPaperPlacement(m_paper_mat.get());

    // Overlap cover mode: the height step first, as at a stroke end.
    if (m_info._paintType == 2 && m_layerMat && buffer_layer && tex_t && texture_t) {
        m_layerMat->setInt("useHeightMap", 53);
        m_layerMat->setTexture("_MainTexLayer", texture_t);
        m_layerMat->setTexture("heightMap", texCopyHeight);
        platform::gpu::blit(buffer_layer.get(), *tex_t, m_layerMat.get());
        m_layerMat->setInt("useHeightMap", 0);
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
