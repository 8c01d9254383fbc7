/*
 * Notes which tiles of a canvas changed, and lends out atlas slots to hold their copies. A TileSet
 * marks places by row * columns + column. TilePool and its leases share one State: acquire takes a
 * free slot and counts it on its page, and the end of the lease gives it back. Only trim drops
 * pages, so it has to be called for GPU memory to shrink.
 */
#include "canvas/tile_history.h"

#include <algorithm>

#include "platform/core/log.h"

namespace gesso {

bool TileSet::contains(int place) const {
    if (place < 0 || place >= count()) return false;
    if (m_all) return true;
    return !m_places.empty() && m_places[static_cast<std::size_t>(place)] != 0;
}

void TileSet::addRect(int x, int y, int width, int height) {
    if (m_all || width <= 0 || height <= 0 || count() <= 0) return;
    const int left = std::max(x, 0) / kHistoryTile;
    const int bottom = std::max(y, 0) / kHistoryTile;
    // The last pixel is inclusive, and 64-bit so that x + width cannot overflow: x = 100, width =
    // 60 ends at 159 and marks columns 0 and 1.
    const long long rightPixel = static_cast<long long>(x) + width - 1;
    const long long topPixel = static_cast<long long>(y) + height - 1;
    // Division rounds towards zero, so without this test a rectangle ending at -1 would mark
    // column 0.
    if (rightPixel < 0 || topPixel < 0) return;
    const int right = static_cast<int>(std::min<long long>(rightPixel / kHistoryTile, m_columns - 1));
    const int top = static_cast<int>(std::min<long long>(topPixel / kHistoryTile, m_rows - 1));
    if (left > right || bottom > top) return;
    if (m_places.empty()) m_places.assign(static_cast<std::size_t>(count()), 0);
    for (int row = bottom; row <= top; ++row)
        for (int column = left; column <= right; ++column)
            m_places[static_cast<std::size_t>(row * m_columns + column)] = 1;
}

void TileSet::add(const TileSet& other) {
    if (m_all || other.empty()) return;
    // Flags of grids with different counts cannot be matched, so the set widens to every place.
    if (other.m_all || other.count() != count()) {
        addAll();
        return;
    }
    if (m_places.empty()) m_places.assign(static_cast<std::size_t>(count()), 0);
    for (std::size_t i = 0; i < m_places.size(); ++i) m_places[i] |= other.m_places[i];
}

std::vector<int> TileSet::places() const {
    std::vector<int> out;
    for (int p = 0; p < count(); ++p)
        if (contains(p)) out.push_back(p);
    return out;
}

TileTriple TilePool::acquire() {
    State& state = *m_state;
    if (state.free.empty()) {
        platform::RenderTargetOptions options;
        options.wrap = platform::TextureWrap::Clamp;
        constexpr int side = kAtlasTiles * kHistoryTile;
        auto page = std::make_shared<AtlasPage>();
        for (auto* target : {&page->colour, &page->data, &page->info}) {
            auto made = platform::RenderTarget::create(side, side, options);
            if (!made) {
                platform::logError("history tiles: ", made.message());
                return {};
            }
            *target = *made;
        }
        state.pages.push_back(page);
        // Slots are pushed from last to first because acquire takes from the back: slot 0 goes out
        // first.
        for (int slot = kAtlasTiles * kAtlasTiles - 1; slot >= 0; --slot) state.free.emplace_back(page, slot);
    }
    auto [page, slot] = std::move(state.free.back());
    state.free.pop_back();
    ++page->used;
    TileTriple tiles{page->colour, page->data, page->info, std::make_shared<TileLease>(m_state, page, slot), slot};
    return tiles;
}

// Dropping this triple frees the slot only if no other copy still holds the lease.
void TilePool::release(TileTriple&& tiles) { tiles = {}; }

TileLease::~TileLease() {
    if (!page) return;
    --page->used;
    // When the pool is already gone, the page simply goes with its last holder.
    if (auto state = pool.lock()) state->free.emplace_back(std::move(page), slot);
}

void TilePool::trim() {
    State& state = *m_state;
    bool spareKept = false;
    for (auto it = state.pages.begin(); it != state.pages.end();) {
        if ((*it)->used > 0 || !spareKept) {
            spareKept = spareKept || (*it)->used == 0;
            ++it;
            continue;
        }
        const AtlasPage* gone = it->get();
        // The free list also owns the page; a leftover entry would keep its targets alive and let
        // acquire hand them out.
        std::erase_if(state.free, [&](const auto& entry) { return entry.first.get() == gone; });
        it = state.pages.erase(it);
    }
}

}  // namespace gesso
