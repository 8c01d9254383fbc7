#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "canvas/buffer_temp.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// A headless engine running the painting scene on a screen of the given size, with its own data
// and cache folders. startPainting() runs frames until the main canvas has finished starting.
class PaintingRun {
public:
    PaintingRun(int screenWidth, int screenHeight, float dpi = 96);
    ~PaintingRun();

    bool ok() const { return m_engine != nullptr; }
    const std::string& error() const { return m_error; }
    platform::Engine& engine() { return *m_engine; }
    gesso::bufferTemp& canvas() { return *m_canvas; }
    const TempDir& folders() const { return m_folders; }
    std::string dataPath() const;

    // Builds the painting scene without running a frame.
    bool buildScene();
    // Builds the scene (unless built) and runs frames until start-up has ended (or maxFrames).
    bool startPainting(int maxFrames = 30);
    void runFrames(int frames);

private:
    TempDir m_folders;
    std::unique_ptr<platform::Engine> m_engine;
    gesso::bufferTemp* m_canvas = nullptr;
    platform::TaskHandle m_startup;
    std::string m_error;
};

// A layer's colour as the GPU holds it; a blank layer without targets reads as the blank layer
// it stands for.
platform::Image layerColourOf(gesso::bufferTemp& c, const gesso::DrawLayer& l);

}  // namespace testing_support
