#pragma once

// The real painting scene on a headless screen of a size and density, started, with the places
// of its fixed panels on the screen in pixels (origin bottom left).

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/painting_scene.h"
#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const platform::Rect& r, float slack = 0.5f) const {
        return x0 >= r.x - slack && y0 >= r.y - slack && x1 <= r.x + r.width + slack && y1 <= r.y + r.height + slack;
    }
};

class PaintingScreenRun {
public:
    // Starts the painting scene; `safe` empty for the whole screen.
    PaintingScreenRun(int width, int height, float dpi, std::optional<platform::Rect> safe = std::nullopt);
    ~PaintingScreenRun();
    PaintingScreenRun(const PaintingScreenRun&) = delete;
    PaintingScreenRun& operator=(const PaintingScreenRun&) = delete;

    bool ok() const { return m_canvas != nullptr; }
    const std::string& error() const { return m_error; }
    platform::Engine& engine() { return *m_engine; }
    platform::Scene& scene() { return m_engine->scene(); }
    gesso::bufferTemp& canvas() { return *m_canvas; }
    void frames(int n);
    // The fixed panels on the screen by name, each the box of what it draws.
    std::map<std::string, PixelBox> panelBoxes();
    // A screen change to another size and density, as a resized window makes it.
    void resize(int width, int height, float dpi);

private:
    TempDir m_folders;
    std::unique_ptr<platform::Engine> m_engine;
    gesso::bufferTemp* m_canvas = nullptr;
    std::string m_error;
};

}  // namespace testing_support
