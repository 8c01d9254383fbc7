#include "app/painting_scene.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"

namespace gesso {

void buildPaintingScene(platform::Scene& scene) {
    using namespace platform;
    SceneObject& cameraObject = scene.create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    camera.backgroundColor = {0.32f, 0.32f, 0.33f, 1};
    camera.cullingMask = layerBit(render_layer::kDefault);

    SceneObject& lightObject = scene.create("light");
    lightObject.transform().setEulerAngles({46.68f, 59.5f, 0});
    lightObject.addComponent<Light>();
    scene.setAmbientColor({0.5f, 0.5f, 0.5f, 1});
}

}  // namespace gesso
