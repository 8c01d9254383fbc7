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
    const long long rightPixel = static_cast<long long>(x) + width - 1;
    const long long topPixel = static_cast<long long>(y) + height - 1;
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
    auto take = [this]() -> std::shared_ptr<platform::RenderTarget> {
        if (!m_free.empty()) {
            auto target = std::move(m_free.back());
            m_free.pop_back();
            return target;
        }
        platform::RenderTargetOptions options;
        options.wrap = platform::TextureWrap::Clamp;
        auto made = platform::RenderTarget::create(kHistoryTile, kHistoryTile, options);
        if (!made) {
            platform::logError("history tile: ", made.message());
            return nullptr;
        }
        return *made;
    };
    TileTriple tiles{take(), take(), take()};
    if (!tiles.colour || !tiles.data || !tiles.info) {
        release(std::move(tiles));
        return {};
    }
    return tiles;
}

void TilePool::release(TileTriple&& tiles) {
    for (auto* target : {&tiles.colour, &tiles.data, &tiles.info})
        if (*target && (*target)->width() == kHistoryTile && (*target)->height() == kHistoryTile)
            m_free.push_back(std::move(*target));
    tiles = {};
}

void TilePool::trim(std::size_t keep) {
    if (m_free.size() > keep) m_free.resize(keep);
}

}  // namespace gesso
