// The surface mesh that shows the canvas, texture configuration and the zoom-dependent relief.

#include "canvas/buffer_temp.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace gesso {

using platform::Vec2;
using platform::Vec3;

namespace {

// How far a unit of paint height raises a fine surface mesh, per unit of the canvas's width in
// the scene (the paper program scales it further with the relief's zoom-dependent strength).
constexpr float kSurfaceRaise = 0.05f;

}  // namespace

void bufferTemp::setScene(int c_type, int w1, int h, int size_x, int size_y) {
    platform::Scene& s = scene();
    if (c_type == 0 && w1 > 0 && h > 0 && size_x > 0 && size_y > 0 && m_width > 0) {
        const float B = getScreenWidthInGame();
        const float E = B * static_cast<float>(m_height) / static_cast<float>(m_width);
        const int a = w1;
        for (int i = 0; i < size_x; ++i) {
            for (int j = 0; j < size_y; ++j) {
                std::vector<Vec3> positions;
                std::vector<Vec2> uvs;
                std::vector<Vec3> normals;
                positions.reserve(static_cast<std::size_t>((a + 1) * (h + 1)));
                // The counts are at most a few hundred: exact as floats.
                const auto sx = static_cast<float>(size_x), sy = static_cast<float>(size_y);
                for (int k = 0; k <= h; ++k)
                    for (int l = 0; l <= a; ++l) {
                        float fx = static_cast<float>(i) + static_cast<float>(l) / static_cast<float>(a);
                        float fy = static_cast<float>(j) + static_cast<float>(k) / static_cast<float>(h);
                        positions.push_back({fx * B / sx - B / 2, fy * E / sy - E / 2, 0});
                        uvs.push_back({fx / sx, fy / sy});
                        normals.push_back({0, 0, -1});
                    }
                std::vector<std::uint32_t> triangles;
                triangles.reserve(static_cast<std::size_t>(a * h * 6));
                for (int l = 1; l <= a; ++l)
                    for (int r = 0; r < h; ++r) {
                        auto g = static_cast<std::uint32_t>(l + r * (a + 1));
                        auto A = static_cast<std::uint32_t>(a);
                        triangles.insert(triangles.end(), {g - 1, g + A, g, g, g + A, g + A + 1});
                    }
                auto mesh = std::make_shared<platform::Mesh>();
                mesh->setPositions(std::move(positions));
                mesh->setUv0(std::move(uvs));
                mesh->setNormals(std::move(normals));
                mesh->setTriangles(std::move(triangles));

                platform::SceneObject& tile = s.create("mapShow", m_target ? &m_target->transform() : nullptr);
                if (draw_image > 0) tile.setLayer(platform::render_layer::kWater);
                tile.transform().setLocalPosition({0, 0, 0});
                tile.transform().setLocalScale({1, 1, 1});
                tile.transform().setLocalEulerAngles({0, 0, 0});
                tile.addComponent<platform::MeshFilter>().setMesh(std::move(mesh));
                tile.addComponent<platform::MeshRenderer>().setMaterial(m_paper_mat);
            }
        }
        if (m_target)
            if (auto* r = m_target->getComponent<platform::MeshRenderer>(); r && r->material())
                pushPaperPlacement(r->material().get());
        pushPaperSettings();
        if (m_paper_mat) {
            m_paper_mat->setFloat("_width_rate", 0.05f);
            m_paper_mat->setFloat("_height_rate", static_cast<float>(m_width) / static_cast<float>(m_height) * 0.05f);
            // The finer meshes follow the relief: the paint raises them towards the viewer. The
            // coarsest one (6 x 6) could not follow it and stays flat.
            m_paper_mat->setFloat("_surface_displacement", w1 > 6 ? kSurfaceRaise * B : 0.0f);
            m_paper_mat->setTexture("_Texture2D", texture);
            m_paper_mat->setTexture("_tex", tex_t);
            m_paper_mat->setTexture("_paint", m_paperInfo);
        }
        if (m_target) config_scale(m_target->transform().lossyScale());
    }
    if (platform::SceneObject* pivot = s.find("mapCon")) {
        pivot->transform().setPosition({0, 0, 0});
        pivot->transform().setLocalScale({1, 1, 1});
        pivot->transform().setEulerAngles({0, 0, 0});
    }
    // A surface built anew shows the whole sheet.
    if (c_type == 0) fitView();
}

void bufferTemp::setSceneForLevel(int level) {
    switch (level) {
        case 0:
            setScene(0, 6, 6, 1, 1);
            break;
        case 1:
            setScene(0, 50, 50, 2, 2);
            break;
        case 2:
            setScene(0, 50, 50, 4, 4);
            break;
        case 3:
            setScene(0, 50, 50, 6, 6);
            break;
        default:
            break;  // another level builds no mesh
    }
}

void bufferTemp::rebuildSurface() {
    // Only this canvas's own tiles go: a preview canvas showing at the same time keeps its surface.
    removeOwnSurface();
    setSceneForLevel(m_sysInfo.m_mapLevel);
}

std::shared_ptr<platform::RenderTarget> bufferTemp::config_renderTexture(std::shared_ptr<platform::RenderTarget> tex,
                                                                         int /*wrap_type*/, int type, const char* id) {
    if (!tex) return tex;
    // Render targets clamp whatever wrap is asked for.
    tex->setWrap(platform::TextureWrap::Clamp);
    if (type == 1)
        tex->setFilter(platform::TextureFilter::Bilinear);
    else if (type == 2)
        tex->setFilter(platform::TextureFilter::Point);
    (void)id;  // names only label targets for debugging, which the engine does not keep
    return tex;
}

std::shared_ptr<platform::CpuImage> bufferTemp::config_texture(std::shared_ptr<platform::CpuImage> tex, int wrap_type,
                                                               int type, const char* id) {
    if (!tex) return tex;
    if (wrap_type == 1) tex->setWrap(platform::TextureWrap::Clamp);
    if (type == 2)
        tex->setFilter(platform::TextureFilter::Point);
    else if (type == 1)
        tex->setFilter(platform::TextureFilter::Bilinear);
    (void)id;
    return tex;
}

float bufferTemp::config_scale(Vec3 s) {
    if (draw_image != 0) return 1;
    float t = (s.x + 1) / 7;
    if (t < 0) t = 0.01f;
    if (m_paper_mat) m_paper_mat->setFloat("_paper_grain_scale", m_sysInfo._paper_grain_scale);
    const float W = static_cast<float>(platform::screen().width);
    float k = std::min(3 * W / static_cast<float>(std::max(m_width, 1)), 1.0f);
    float v = std::min(t * t * k, 0.4f);
    v = std::clamp(v, 0.0f, 1.0f);
    if (m_paper_mat) {
        m_paper_mat->setFloat("_map_scale", v * m_sysInfo._map_scale);
        m_paper_mat->setColor("_paper_color", _paper_color);
    }
    return v;
}

}  // namespace gesso
