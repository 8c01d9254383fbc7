#pragma once

#include "canvas/buffer_temp.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace testing_support {

// A scene with the main camera the coordinate conversions read: orthographic size 5 over a
// 1000 x 500 screen, so that one game unit is 50 pixels and the screen spans -10..10 by -5..5.
class PanelScene {
public:
    static constexpr float kPixelsPerUnit = 50;

    PanelScene() {
        platform::ScreenInfo info;
        info.width = 1000;
        info.height = 500;
        info.dpi = 96;
        info.safeArea = {0, 0, 1000, 500};
        platform::setScreen(info);
        platform::SceneObject& camera = scene.create("Main Camera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<platform::Camera>().orthographicSize = 5;
        gesso::bufferTemp::setCoordinateScene(&scene);
    }
    ~PanelScene() {
        gesso::bufferTemp::setCoordinateScene(nullptr);
        platform::setScreen(platform::ScreenInfo{});
    }
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;

    platform::Scene scene;
};

}  // namespace testing_support
