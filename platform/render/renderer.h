#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {

class Camera;
class GpuMesh;
class Mesh;
class Scene;

// Draws what every active camera sees: the cameras with a target first, then those that
// render to the screen, each group by camera depth. Within a camera, opaque materials draw
// first (by render queue), then transparent ones from the farthest to the nearest.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void renderCameras(Scene& scene);
    void renderCamera(Scene& scene, Camera& camera);
    // Publishes the scene's directional lights and ambient colour to every program: the first
    // active light as _LightDirection and _LightColor, and the first kMaxDirectionalLights as
    // the vec4 arrays _DirectionalLightDirections and _DirectionalLightColors (colour times
    // intensity) with their number in _DirectionalLightCount.
    void publishLighting(Scene& scene);
    static constexpr std::size_t kMaxDirectionalLights = 4;

private:
    GpuMesh* gpuMeshFor(const std::shared_ptr<Mesh>& mesh);
    void dropDeadMeshes();

    struct CachedMesh {
        std::weak_ptr<Mesh> source;
        std::unique_ptr<GpuMesh> gpu;
        std::uint64_t version = 0;
    };
    std::unordered_map<std::uint64_t, CachedMesh> m_meshes;
};

}  // namespace platform
