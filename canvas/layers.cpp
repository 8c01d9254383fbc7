// The layer stack, the undo history, the full recomposite, reDraw and the clear task.
//
// Index of this file:
//   [SECTION] Targets of a layer
//   [SECTION] Stack operations (add, select, clear, drop, humidity)
//   [SECTION] History (snapshot, copy, trim, undo, redo, restore)
//   [SECTION] Recomposite and redraw
//   [SECTION] Clear task and mirrors
//
// The history is two parallel lists: m_layerInfoList holds each record's layer (the tiles its
// layer changed since the layer's previous record, or a dropped layer itself) and m_layerListItem
// the stack order at that time, as records that carry only an index. layer_index is the record
// that describes what the canvas shows now. A record restores the whole snapshot of its time:
// each place from the newest record of the layer at or before it that holds the place, then the
// tiles the layer's trimmed records left (canvas/tile_history.h).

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

// Layers have the size of the sheet's targets.
CanvasSize canvasSize(const bufferTemp& engine) { return {engine.sheetWidth(), engine.sheetHeight()}; }

// Three new targets holding copies of the source's colour, height and info, or false (and
// nothing made) when the GPU cannot make them. A source without targets gives a copy without.
bool copyTargets(const DrawLayer& source, DrawLayer& dest, int width, int height, Access access) {
    if (!source.hasStorage()) return true;
    const bool randomWrite = access == Access::RandomWrite;
    auto colour = bufferTemp::makeTarget(width, height, randomWrite);
    auto heightCopy = bufferTemp::makeTarget(width, height, randomWrite);
    auto info = bufferTemp::makeTarget(width, height, randomWrite);
    if (!colour || !heightCopy || !info) return false;
    platform::copyTexture(*source.layer, *colour);
    platform::copyTexture(*source.data, *heightCopy);
    platform::copyTexture(*source.info, *info);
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

// History tracks and places

std::shared_ptr<LayerTrack> newTrack(int width, int height) {
    auto track = std::make_shared<LayerTrack>();
    track->width = std::max(width, 1);
    track->height = std::max(height, 1);
    track->columns = (track->width + kHistoryTile - 1) / kHistoryTile;
    track->rows = (track->height + kHistoryTile - 1) / kHistoryTile;
    track->dirty = TileSet(track->columns, track->rows);
    return track;
}

// A layer without a track (made elsewhere) gets one whose every place counts as changed.
LayerTrack& trackOf(DrawLayer& l, int width, int height) {
    if (!l.track || l.track->width != std::max(width, 1) || l.track->height != std::max(height, 1)) {
        l.track = newTrack(width, height);
        l.track->dirty.addAll();
    }
    return *l.track;
}

struct PlaceRect {
    int x = 0, y = 0, w = 0, h = 0;
};

PlaceRect placeRect(const LayerTrack& track, int place) {
    const int x = (place % track.columns) * kHistoryTile;
    const int y = (place / track.columns) * kHistoryTile;
    return {x, y, std::min(kHistoryTile, track.width - x), std::min(kHistoryTile, track.height - y)};
}

// The places a record keeps (all for a drop record).
TileSet placesOf(const TileStep& step) {
    TileSet set(step.track->columns, step.track->rows);
    if (step.whole) {
        set.addAll();
        return set;
    }
    for (const auto& [place, tiles] : step.tiles)
        set.addRect(placeRect(*step.track, place).x, placeRect(*step.track, place).y, 1, 1);
    return set;
}

bool ofTrack(const DrawLayer& record, const LayerTrack& track) {
    return record.step && record.step->track.get() == &track;
}

void releaseTiles(TilePool& pool, std::map<int, TileTriple>& tiles) {
    for (auto& [place, triple] : tiles) pool.release(std::move(triple));
    tiles.clear();
}

// Where the snapshot of record k takes a place of the layer from: the newest record of the layer
// at or before k that holds the place, then the base. Neither a tile nor a whole layer's targets
// (a dropped layer that had none) means the blank layer.
struct PlaceSource {
    const TileTriple* tiles = nullptr;
    TileTriple whole;
    bool blank() const { return !tiles && !whole.colour; }
};

PlaceSource placeSource(const std::vector<std::shared_ptr<DrawLayer>>& records, int k, const LayerTrack& track,
                        int place) {
    PlaceSource source;
    for (int j = k; j >= 0; --j) {
        const DrawLayer& record = *records[static_cast<std::size_t>(j)];
        if (!ofTrack(record, track)) continue;
        if (record.step->whole) {
            source.whole = {record.layer, record.data, record.info, nullptr, -1};
            return source;
        }
        if (auto it = record.step->tiles.find(place); it != record.step->tiles.end()) {
            source.tiles = &it->second;
            return source;
        }
    }
    if (auto it = track.base.find(place); it != track.base.end())
        source.tiles = &it->second;
    else if (track.wholeBase.colour)
        source.whole = track.wholeBase;
    return source;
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
    // The new layer is blank: it gets its targets when something is first written into it.
    auto added = std::make_shared<DrawLayer>();
    if (!s_storageOnDemand && !ensureStorage(*added)) return;
    pushLayer(added);
}

bool bufferTemp::ensureStorage(DrawLayer& l) {
    if (l.hasStorage()) return true;
    const auto [w, h] = canvasSize(*this);
    auto colour = makeTarget(w, h, true);
    auto height = makeTarget(w, h, true);
    auto info = makeTarget(w, h, true);
    if (!colour || !height || !info) {
        platform::logError("layer ", l.index, ": no memory for its ", w, " x ", h, " targets");
        return false;
    }
    // Cleared rather than drawn: the blank values are whole steps, which a clear stores exactly
    // as the fill does, and on a software renderer it costs a fraction of a drawn fill. A new
    // target is cleared to the blank height already.
    colour->clear(kBlankColour);
    info->clear(kBlankInfo);
    l.layer = std::move(colour);
    l.data = std::move(height);
    l.info = std::move(info);
    return true;
}

bool bufferTemp::prepareStrokeLayers() {
    DrawLayer* current = currentLayer();
    if (!current) return false;
    if (!ensureStorage(*current)) {
        showText(getString("reason_memory"));
        return false;
    }
    if (gpu_draw == 1 && draw_image == 0)
        for (const auto& l : m_layerList)
            if (!ensureStorage(*l)) return false;
    return true;
}

void bufferTemp::copyPlane(const std::shared_ptr<RenderTarget>& plane, RenderTarget* dst, platform::Color blank) {
    if (!dst) return;
    if (plane)
        platform::copyTexture(*plane, *dst);
    else
        fillTarget(dst, blank);
}

void bufferTemp::pushLayer(const std::shared_ptr<DrawLayer>& added) {
    added->p = 0;
    added->index = layer_record++;
    // A blank layer: its history needs no tiles until something is painted.
    const auto [w, h] = canvasSize(*this);
    added->track = newTrack(w, h);
    m_layerList.push_back(added);
    if (added->hasStorage()) {
        fillTarget(added->layer.get(), kBlankColour);
        fillTarget(added->data.get(), kBlankHeight);
        fillTarget(added->info.get(), kBlankInfo);
    }
    saveLayer(*added);
    layer_id = static_cast<int>(m_layerList.size()) - 1;
    fillTarget(layer.get(), kBlankColour);
    copyPlane(added->layer, m_paperInfo_bak.get(), kBlankColour);
    // The height mirror follows the new layer as well: the first stroke on it bounds its pile-up
    // by the height it starts from, which must be this layer's, not the one below.
    copyPlane(added->data, tempBufferHeight.get(), kBlankHeight);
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
    // A layer without targets is blank already: clearing it changes nothing the history keeps.
    const bool stored = current->hasStorage();
    fillTarget(current->layer.get(), kBlankColour);
    fillTarget(current->data.get(), kBlankHeight);
    fillTarget(tex_t.get(), kBlankHeight);
    fillTarget(texture_t.get(), kBlankHeight);
    fillTarget(current->info.get(), kBlankInfo);
    if (stored) layerChanged(*current);
    refreshMirrors();
    reDraw(0);
}

void bufferTemp::dropLayer() {
    if (m_layerList.size() < 2 || !currentLayer()) return;
    const auto position = m_layerList.begin() + layer_id;
    std::shared_ptr<DrawLayer> dropped = *position;
    // The drop record keeps the layer itself, which stands for every place of it.
    const auto [w, h] = canvasSize(*this);
    trackOf(*dropped, w, h);
    dropped->step = std::make_shared<TileStep>();
    dropped->step->track = dropped->track;
    dropped->step->whole = true;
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
    if (!current || !m_fillMat || !tempBufferHeight || !ensureStorage(*current)) return;
    m_fillMat->setFloat("m_rate", amount);
    blitInMode(current->data.get(), *tempBufferHeight, *m_fillMat, FillMode::AddHeight);
    platform::copyTexture(*tempBufferHeight, *current->data);
    layerChanged(*current);
    reDraw(0);
}

// [SECTION] History

void bufferTemp::layerChanged(DrawLayer& changed, const WorkRegion& region) {
    const auto [w, h] = canvasSize(*this);
    trackOf(changed, w, h).dirty.addRect(region.x, region.y, region.w, region.h);
}

void bufferTemp::layerChanged(DrawLayer& changed) {
    const auto [w, h] = canvasSize(*this);
    trackOf(changed, w, h).dirty.addAll();
}

void bufferTemp::saveLayer(DrawLayer& source) {
    const auto [w, h] = canvasSize(*this);
    LayerTrack& track = trackOf(source, w, h);
    auto step = std::make_shared<TileStep>();
    step->track = source.track;
    // A layer without targets is blank: what it changed is kept as blank tiles, as for a layer
    // that has them (seldom: a blank layer's changes are no-ops, and a write gives it targets).
    if (!track.dirty.empty()) ensureStorage(source);
    // Both lists grow together or not at all.
    if (source.hasStorage()) {
        for (const int place : track.dirty.places()) {
            TileTriple tiles = m_tilePool.acquire();
            if (!tiles.colour) {
                releaseTiles(m_tilePool, step->tiles);
                platform::logError("save ", source.index, ": no memory for the snapshot");
                return;
            }
            const PlaceRect r = placeRect(track, place);
            platform::copyTextureRegion(*source.layer, r.x, r.y, r.w, r.h, *tiles.colour, tiles.x(), tiles.y());
            platform::copyTextureRegion(*source.data, r.x, r.y, r.w, r.h, *tiles.data, tiles.x(), tiles.y());
            platform::copyTextureRegion(*source.info, r.x, r.y, r.w, r.h, *tiles.info, tiles.x(), tiles.y());
            step->tiles.emplace(place, std::move(tiles));
        }
    }
    track.dirty.clear();
    auto snapshot = std::make_shared<DrawLayer>();
    snapshot->index = source.index;
    snapshot->track = source.track;
    snapshot->step = std::move(step);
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

std::size_t bufferTemp::historyBudget() const {
    int megabytes = m_sysInfo.historyMegabytes;
    if (megabytes < kHistoryMegabytesMin || megabytes > kHistoryMegabytesMax) megabytes = kHistoryMegabytesDefault;
    return static_cast<std::size_t>(megabytes) * 1024 * 1024;
}

std::size_t bufferTemp::historyBytes() const {
    std::size_t bytes = 0;
    std::vector<const LayerTrack*> tracks;
    auto note = [&](const std::shared_ptr<LayerTrack>& t) {
        if (t && std::find(tracks.begin(), tracks.end(), t.get()) == tracks.end()) tracks.push_back(t.get());
    };
    for (const auto& record : m_layerInfoList) {
        if (!record->step) continue;
        note(record->step->track);
        if (record->step->whole) {
            if (record->layer)
                bytes += std::size_t{3} * 4 * static_cast<std::size_t>(record->layer->width()) *
                         static_cast<std::size_t>(record->layer->height());
        } else {
            bytes += record->step->tiles.size() * kTileTripleBytes;
        }
    }
    for (const LayerTrack* t : tracks) {
        bytes += t->base.size() * kTileTripleBytes;
        if (t->wholeBase.colour)
            bytes += std::size_t{3} * 4 * static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height);
    }
    return bytes;
}

void bufferTemp::trimHistory() {
    // The redo tail goes: a new step replaces what was undone. What its records changed is, for
    // each layer, a change since the layer's newest record that stays.
    while (layer_index < static_cast<int>(m_layerInfoList.size()) - 1) {
        DrawLayer& cut = *m_layerInfoList.back();
        if (cut.step) {
            cut.step->track->dirty.add(placesOf(*cut.step));
            releaseTiles(m_tilePool, cut.step->tiles);
        }
        releaseTargets(cut);
        m_layerInfoList.pop_back();
        m_layerListItem.pop_back();
    }
    // The budget: the oldest records go first, until the history and the record to come fit.
    const std::size_t budget = historyBudget();
    std::size_t coming = 0;
    if (DrawLayer* current = currentLayer(); current && current->track) {
        const TileSet& dirty = current->track->dirty;
        coming = (dirty.all() ? static_cast<std::size_t>(dirty.count()) : dirty.places().size()) * kTileTripleBytes;
    }
    std::size_t bytes = historyBytes();
    platform::logDebug("history ", bytes / 1024, " KB of ", budget / 1024);
    while (m_layerInfoList.size() > 1 && bytes + coming > budget) {
        dropOldestRecord();
        bytes = historyBytes();
        platform::logDebug(m_layerInfoList.size(), ".", bytes / 1024);
    }
    m_tilePool.trim();
}

void bufferTemp::dropOldestRecord() {
    if (m_layerInfoList.size() <= 1) return;
    std::shared_ptr<DrawLayer> oldest = m_layerInfoList.front();
    m_layerInfoList.erase(m_layerInfoList.begin());
    m_layerListItem.erase(m_layerListItem.begin());
    layer_index = std::max(layer_index - 1, 0);
    if (oldest->step) {
        // Its tiles become the layer's base while the layer or a record of it remains.
        LayerTrack& track = *oldest->step->track;
        bool needed = std::any_of(m_layerInfoList.begin(), m_layerInfoList.end(),
                                  [&](const auto& r) { return ofTrack(*r, track); }) ||
                      std::any_of(m_layerList.begin(), m_layerList.end(),
                                  [&](const auto& l) { return l->track.get() == &track; });
        if (!needed) {
            releaseTiles(m_tilePool, oldest->step->tiles);
            releaseTiles(m_tilePool, track.base);
            track.wholeBase = {};
        } else if (oldest->step->whole) {
            releaseTiles(m_tilePool, track.base);
            track.wholeBase = {oldest->layer, oldest->data, oldest->info, nullptr, -1};
        } else {
            for (auto& [place, tiles] : oldest->step->tiles) {
                if (auto it = track.base.find(place); it != track.base.end()) {
                    m_tilePool.release(std::move(it->second));
                    it->second = std::move(tiles);
                } else {
                    track.base.emplace(place, std::move(tiles));
                }
            }
            oldest->step->tiles.clear();
        }
    }
    releaseTargets(*oldest);
}

void bufferTemp::startHistoryHere() {
    // Each layer's record holds what it changed; the older records then go into the layers'
    // bases, so that undo stops here and gives back what the records hold.
    DrawLayer* current = currentLayer();
    for (const auto& l : m_layerList)
        if (l && l.get() != current && l->track && !l->track->dirty.empty()) saveLayer(*l);
    // The current layer's record is the one that stays, so that undoing its strokes reaches it.
    if (current) saveLayer(*current);
    while (m_layerInfoList.size() > 1) dropOldestRecord();
    layer_index = static_cast<int>(m_layerInfoList.size()) - 1;
    m_tilePool.trim();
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

bool bufferTemp::restoreTiles(int k, const LayerTrack& track, const std::vector<int>& places, DrawLayer& dest) {
    // A layer without targets is blank: it needs them only where the snapshot holds paint.
    if (!dest.hasStorage()) {
        const bool blank = std::all_of(places.begin(), places.end(), [&](int place) {
            return placeSource(m_layerInfoList, k, track, place).blank();
        });
        if (blank) return true;
        if (!ensureStorage(dest)) return false;
    }
    if (!m_blankTiles.colour) {
        m_blankTiles = m_tilePool.acquire();
        if (!m_blankTiles.colour) return false;
        const platform::PixelRect slot{m_blankTiles.x(), m_blankTiles.y(), kHistoryTile, kHistoryTile};
        platform::gpu::setScissor(slot);
        fillTarget(m_blankTiles.colour.get(), kBlankColour);
        fillTarget(m_blankTiles.data.get(), kBlankHeight);
        fillTarget(m_blankTiles.info.get(), kBlankInfo);
        platform::gpu::setScissor(std::nullopt);
    }
    for (const int place : places) {
        const PlaceRect r = placeRect(track, place);
        const PlaceSource source = placeSource(m_layerInfoList, k, track, place);
        const TileTriple* tiles = source.tiles;
        const TileTriple& whole = source.whole;
        if (whole.colour) {
            platform::copyTextureRegion(*whole.colour, r.x, r.y, r.w, r.h, *dest.layer, r.x, r.y);
            platform::copyTextureRegion(*whole.data, r.x, r.y, r.w, r.h, *dest.data, r.x, r.y);
            platform::copyTextureRegion(*whole.info, r.x, r.y, r.w, r.h, *dest.info, r.x, r.y);
            continue;
        }
        const TileTriple& from = tiles ? *tiles : m_blankTiles;
        platform::copyTextureRegion(*from.colour, from.x(), from.y(), r.w, r.h, *dest.layer, r.x, r.y);
        platform::copyTextureRegion(*from.data, from.x(), from.y(), r.w, r.h, *dest.data, r.x, r.y);
        platform::copyTextureRegion(*from.info, from.x(), from.y(), r.w, r.h, *dest.info, r.x, r.y);
    }
    return true;
}

void bufferTemp::updateLayer() {
    if (layer_index < 0 || layer_index >= static_cast<int>(m_layerInfoList.size()) ||
        layer_index >= static_cast<int>(m_layerListItem.size()))
        return;
    const DrawLayer& record = *m_layerInfoList[static_cast<std::size_t>(layer_index)];
    const auto& order = m_layerListItem[static_cast<std::size_t>(layer_index)];

    std::shared_ptr<DrawLayer> restored;
    if (!record.step) {
        // A record made without tiles: its targets are the snapshot.
        restored = copyLayer(record);
    } else {
        const std::shared_ptr<LayerTrack>& track = record.step->track;
        // What the layer's newer records changed: the live layer differs there from the record.
        TileSet later(track->columns, track->rows);
        for (std::size_t j = static_cast<std::size_t>(layer_index) + 1; j < m_layerInfoList.size(); ++j)
            if (ofTrack(*m_layerInfoList[j], *track)) later.add(placesOf(*m_layerInfoList[j]->step));
        auto live = std::find_if(m_layerList.begin(), m_layerList.end(),
                                 [&](const auto& l) { return l->index == record.index && l->track == track; });
        if (live != m_layerList.end()) {
            // In place: only the places where the layer may differ from the record.
            TileSet places = track->dirty;
            places.add(later);
            if (restoreTiles(layer_index, *track, places.places(), **live)) restored = *live;
        } else {
            // A layer the stack lost comes back with targets only when its snapshot holds paint.
            auto made = std::make_shared<DrawLayer>();
            made->index = record.index;
            made->track = track;
            if (!s_storageOnDemand && !ensureStorage(*made)) made.reset();
            TileSet all(track->columns, track->rows);
            all.addAll();
            if (made && restoreTiles(layer_index, *track, all.places(), *made)) restored = std::move(made);
        }
        if (restored) track->dirty = later;
    }
    // Nothing changes when the GPU cannot make the restored layer.
    if (!restored) {
        platform::logError("updateLayer ", layer_index, ": no memory for the restored layer");
        return;
    }
    std::vector<std::shared_ptr<DrawLayer>> stack;
    std::vector<std::shared_ptr<DrawLayer>> left = m_layerList;
    std::erase(left, restored);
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
    if (DrawLayer* current = currentLayer()) copyPlane(current->info, m_paperInfo.get(), kBlankInfo);
    reDraw(0);
    relist_ui();
    if (DrawLayer* current = currentLayer()) copyPlane(current->layer, layer.get(), kBlankColour);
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

    // A current layer without targets leaves the blank mirror.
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
    copyPlane(current->layer, layer.get(), kBlankColour);
    copyPlane(current->layer, m_paperInfo_bak.get(), kBlankColour);
    copyPlane(current->data, tempBufferHeight.get(), kBlankHeight);
}

}  // namespace gesso
