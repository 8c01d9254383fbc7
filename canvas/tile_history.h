#pragma once

// The undo history's storage in tiles. A history record of a layer keeps only the tiles of the
// layer's colour, height and info that changed since the layer's previous record; the snapshot a
// record stands for is put together from the newest tile of each place at or before the record,
// then the tiles the layer's trimmed records left behind (its base), then the blank layer.
//
// Tiles live in atlas pages (plain GPU targets of 4 x 4 tiles, one for each of the three images)
// and are copied with region copies, so a record is made without reading the canvas back to the
// CPU. Pages rather than a target a tile: on a software renderer making a target costs several
// times what copying a tile does.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/gpu/texture.h"

namespace gesso {

struct DrawLayer;

constexpr int kHistoryTile = 128;

constexpr int kAtlasTiles = 4;  // a page is kAtlasTiles x kAtlasTiles tiles

struct AtlasPage {
    std::shared_ptr<platform::RenderTarget> colour, data, info;
    int used = 0;
};

struct TileLease;

// One place of a layer: its colour, height and info tiles, in a slot of an atlas page; or, for a
// dropped layer kept whole, its three canvas-size targets (the tile then lies at its own place).
struct TileTriple {
    std::shared_ptr<platform::RenderTarget> colour, data, info;
    // The slot goes back to the pool when the last copy of the triple goes, whoever drops it.
    std::shared_ptr<TileLease> lease;
    int slot = -1;
    // Where the tile lies in its targets.
    int x() const { return (slot % kAtlasTiles) * kHistoryTile; }
    int y() const { return (slot / kAtlasTiles) * kHistoryTile; }
};

// The places of a canvas's tile grid, as a set. "All" is kept apart, so that a whole-layer change
// costs nothing to note.
class TileSet {
public:
    TileSet() = default;
    TileSet(int columns, int rows) : m_columns(columns), m_rows(rows) {}
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int count() const { return m_columns * m_rows; }
    bool all() const { return m_all; }
    bool empty() const { return !m_all && m_places.empty(); }
    bool contains(int place) const;
    void addAll() {
        m_all = true;
        m_places.clear();
    }
    // The places a rectangle of canvas pixels (any origin, clipped to the grid) touches.
    void addRect(int x, int y, int width, int height);
    void add(const TileSet& other);
    void clear() {
        m_all = false;
        m_places.clear();
    }
    // Every place of the set, in order.
    std::vector<int> places() const;

private:
    int m_columns = 0, m_rows = 0;
    bool m_all = false;
    std::vector<std::uint8_t> m_places;  // one flag a place, or empty
};

// The atlas pages and their free slots. A page goes when none of its slots is in use, except one
// page kept for the next record.
class TilePool {
public:
    // A free slot (a new page when there is none), or a triple without targets when the GPU
    // cannot make a page.
    TileTriple acquire();
    void release(TileTriple&& tiles);
    std::size_t pages() const { return m_state->pages.size(); }
    void trim();

    struct State {
        std::vector<std::shared_ptr<AtlasPage>> pages;
        std::vector<std::pair<std::shared_ptr<AtlasPage>, int>> free;
    };

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

struct TileLease {
    std::weak_ptr<TilePool::State> pool;
    std::shared_ptr<AtlasPage> page;
    int slot = -1;
    TileLease(std::weak_ptr<TilePool::State> p, std::shared_ptr<AtlasPage> pg, int s)
        : pool(std::move(p)), page(std::move(pg)), slot(s) {}
    TileLease(const TileLease&) = delete;
    TileLease& operator=(const TileLease&) = delete;
    ~TileLease();
};

// The history of one layer (by its index), shared by the layer in the stack and its records:
// the base left by trimmed records and what the live layer changed since its newest record.
struct LayerTrack {
    int columns = 0, rows = 0;
    int width = 0, height = 0;
    std::map<int, TileTriple> base;
    // A dropped layer trimmed off the front: its targets stand for every place not in base.
    TileTriple wholeBase;
    TileSet dirty;
};

// What a record keeps: its tiles, or, for a drop record, the dropped layer itself (every place).
struct TileStep {
    std::shared_ptr<LayerTrack> track;
    std::map<int, TileTriple> tiles;
    bool whole = false;
};

// The bytes a record's tiles take on the GPU.
constexpr std::size_t kTileTripleBytes = std::size_t{3} * kHistoryTile * kHistoryTile * 4;

}  // namespace gesso
