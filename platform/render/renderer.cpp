/*
 * Draws a scene once per active camera. renderCameras publishes the lights as global shader
 * values, orders the cameras and calls renderCamera, which gathers one item per mesh and material,
 * sorts them and draws them. For cameras with kept layers, renderKept holds those items' picture
 * in a separate target and redraws all of it, a damaged box or nothing, judged by a key of
 * everything compared and by the textures' write counts. Lighting must be published before any
 * camera runs, since the globals are part of that key. Items hold raw pointers into the scene and
 * the mesh cache, so they last for one camera's pass only.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/gpu/texture.h"

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace platform {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Returns the GPU copy, uploading it when the mesh's version has moved on. The cache owns the
// result, which stays valid until dropDeadMeshes removes its entry.
GpuMesh* Renderer::gpuMeshFor(const std::shared_ptr<Mesh>& mesh) {
    CachedMesh& cached = m_meshes[mesh->id()];
    if (!cached.gpu) {
        cached.gpu = std::make_unique<GpuMesh>();
        cached.source = mesh;
        // Mesh versions start at 1 and only rise, so 0 forces the first upload below.
        cached.version = 0;
    }
    if (cached.version != mesh->version()) {
        cached.gpu->upload(*mesh);
        cached.version = mesh->version();
    }
    return cached.gpu.get();
}

// Entries watch their mesh without keeping it alive, so the GPU copy goes once the last owner lets
// the mesh go. It runs after the cameras, when no item still points at a copy.
void Renderer::dropDeadMeshes() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
        it = it->second.source.expired() ? m_meshes.erase(it) : std::next(it);
}

// Collects active lights in component order up to the limit. The first also fills the single-light
// values, for programs that read just one.
void Renderer::publishLighting(Scene& scene) {
    PropertyBlock& g = gpu::globals();
    std::vector<const Light*> lights;
    for (Component* c : scene.components()) {
        auto* l = dynamic_cast<Light*>(c);
        if (l && l->enabled() && !l->object().destroyPending() && l->object().activeInHierarchy()) {
            lights.push_back(l);
            if (lights.size() == kMaxDirectionalLights) break;
        }
    }
    auto colourOf = [](const Light& l) {
        return Color{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
    };
    if (!lights.empty()) {
        g.set("_LightDirection", Vec4{lights.front()->transform().forward(), 0});
        g.set("_LightColor", colourOf(*lights.front()));
    } else {
        // With no light the colour is black, so a stale light from an earlier frame does not
        // linger in the globals; the direction is a plain unit vector.
        g.set("_LightDirection", Vec4{0, 0, 1, 0});
        g.set("_LightColor", Color{0, 0, 0, 1});
    }
    // Every light, for the programs that sum them (a lit set with a key and a fill light).
    std::vector<float> directions(4 * kMaxDirectionalLights, 0.0f), colours(4 * kMaxDirectionalLights, 0.0f);
    // Four floats per light, so light 2 starts at index 8. The arrays keep their full length with
    // zeros in unused slots, and the count tells how many are filled. The direction's fourth float
    // stays 0.
    for (std::size_t i = 0; i < lights.size(); ++i) {
        Vec3 d = lights[i]->transform().forward();
        Color c = colourOf(*lights[i]);
        float* dir = directions.data() + 4 * i;
        float* col = colours.data() + 4 * i;
        dir[0] = d.x, dir[1] = d.y, dir[2] = d.z;
        col[0] = c.r, col[1] = c.g, col[2] = c.b, col[3] = 1;
    }
    g.set("_DirectionalLightDirections", std::move(directions));
    g.set("_DirectionalLightColors", std::move(colours));
    g.set("_DirectionalLightCount", static_cast<int>(lights.size()));
    g.set("_AmbientColor", scene.ambientColor());
}

void Renderer::renderCameras(Scene& scene) {
    if (!gpu::ready()) return;
    publishLighting(scene);
    std::vector<Camera*> cameras;
    for (Component* c : scene.components()) {
        auto* cam = dynamic_cast<Camera*>(c);
        if (cam && cam->enabled() && cam->started() && !cam->object().destroyPending() &&
            cam->object().activeInHierarchy())
            cameras.push_back(cam);
    }
    // Cameras with a target go before those on the screen, whatever their depth, so the screen can
    // show this frame's targets. Within each group the lower depth goes first, and equal depths
    // keep component order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture() != nullptr, bt = b->targetTexture() != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    // Mark and sweep: renderKept sets the flag again for each camera that still keeps a picture.
    for (auto& [camera, kept] : m_kept) kept.used = false;
    for (Camera* cam : cameras) renderCamera(scene, *cam);
    // A camera that no longer renders (or is gone) lets its kept picture go.
    std::erase_if(m_kept, [](const auto& entry) { return !entry.second.used; });
    // Leaves the screen bound, not the last camera's target, for whatever draws next.
    gpu::setRenderTarget(nullptr);
    dropDeadMeshes();
}

namespace {

// Values compared by their bits: a NaN equals itself, so that it does not redraw every frame.
template <class T>
bool sameBits(const T& a, const T& b) {
    // Bits also tell 0 from -0, which costs at most a redraw that was not needed.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The index check must come first: std::get on the other value throws if it holds a different
// type. Textures compare by pointer here; changes to their texels are followed through write
// counts in renderKept.
bool sameValue(const PropertyValue& a, const PropertyValue& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::vector<float>>)
                return x.size() == y.size() &&
                       (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0);
            else if constexpr (std::is_same_v<T, std::shared_ptr<const Texture>>)
                return x == y;
            else
                return sameBits(x, y);
        },
        a);
}

// Both maps are sorted by name, so with equal sizes one parallel walk finds any difference in
// names or values.
bool sameValues(const std::map<std::string, PropertyValue>& a, const std::map<std::string, PropertyValue>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameValue(i->second, j->second)) return false;
    return true;
}

bool sameState(const RenderState& a, const RenderState& b) {
    return a.blend == b.blend && a.depthTest == b.depthTest && a.depthWrite == b.depthWrite && a.cull == b.cull &&
           a.transparent == b.transparent && a.renderQueue == b.renderQueue;
}

// The textures a draw samples: its material's and the global ones.
template <class F>
void forEachTexture(const Material& material, F&& visit) {
    // The same texture may be visited more than once, when two names or both blocks hold it;
    // callers must cope with that.
    const PropertyBlock& globals = gpu::globals();
    for (const PropertyBlock* block : {&material.properties(), &globals})
        for (const auto& [name, value] : block->values())
            if (const auto* t = std::get_if<std::shared_ptr<const Texture>>(&value); t && *t) visit(**t);
}

// A box of pixels whose x1 and y1 lie just past the last pixel.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const PixelBox& o) {
        // Empty boxes are left out of the union, as their zeros would stretch it to the origin:
        // the default box plus 10..20 gives 10..20, not 0..20.
        if (o.empty()) return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    PixelRect rect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

}  // namespace

// True when nothing the key records has changed since the kept picture was made. Items are
// compared in draw order, so a new sorting counts as a change even with the same set of items.
bool Renderer::sameKey(const KeptKey& a, const KeptKey& b) {
    if (!sameBits(a.view, b.view) || !sameBits(a.projection, b.projection) || !(a.position == b.position) ||
        !(a.rect == b.rect) || !sameBits(a.background, b.background) || a.destination != b.destination ||
        !sameValues(a.globals, b.globals) || a.items.size() != b.items.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const KeptItemKey& x = a.items[i];
        const KeptItemKey& y = b.items[i];
        if (x.renderer != y.renderer || x.material != y.material || x.program != y.program || x.mesh != y.mesh ||
            x.meshVersion != y.meshVersion || !sameBits(x.model, y.model) || !sameState(x.state, y.state) ||
            !sameValues(x.properties, y.properties))
            return false;
    }
    return true;
}

// The pixels of the viewport where an item shows any texel inside the uv box. An empty rectangle
// means it shows none; nullopt means the answer cannot be known and the caller must redraw
// everything.
std::optional<PixelRect> Renderer::reachedPixels(const Item& item, const Mat4& viewProjection, PixelRect viewport,
                                                 const UvBox& uv) {
    if (!item.source) return std::nullopt;
    const Mat4 toClip = viewProjection * item.model;
    // A pass may move its vertices along the mesh's z (the paint's relief does): only where z
    // does not move a point on the screen is a vertex's place known.
    constexpr float kFlat = 1e-6f;
    // These are z's shares of clip x, y and w. Its share of clip z is not tested, since depth
    // alone does not move a point on the screen.
    if (std::fabs(toClip.at(0, 2)) > kFlat || std::fabs(toClip.at(1, 2)) > kFlat || std::fabs(toClip.at(3, 2)) > kFlat)
        return std::nullopt;
    const float u0 = uv.u0, u1 = uv.u1, v0 = uv.v0, v1 = uv.v1;
    const std::vector<Vec3>& positions = item.source->positions();
    const std::vector<Vec2>& uvs = item.source->uv0();
    const std::vector<std::uint32_t>& triangles = item.source->triangles();
    // Without one uv per vertex there is no way to tell which triangles show the written texels.
    if (uvs.size() != positions.size()) return std::nullopt;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    bool any = false;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= uvs.size() || b >= uvs.size() || c >= uvs.size()) return std::nullopt;
        const float tu0 = std::min({uvs[a].x, uvs[b].x, uvs[c].x}), tu1 = std::max({uvs[a].x, uvs[b].x, uvs[c].x});
        const float tv0 = std::min({uvs[a].y, uvs[b].y, uvs[c].y}), tv1 = std::max({uvs[a].y, uvs[b].y, uvs[c].y});
        // Compares bounding boxes, so a triangle may be counted without truly touching the region,
        // but one that touches it is not missed. A triangle over u 0 to 0.25 is skipped for a
        // write over 0.3 to 0.4.
        if (tu1 < u0 || tu0 > u1 || tv1 < v0 || tv0 > v1) continue;
        for (std::uint32_t k : {a, b, c}) {
            const Vec3& p = positions[k];
            const Vec4 clip = toClip * Vec4{p.x, p.y, p.z, 1};
            // A w near zero has no place on the screen; phrased as a negated test, it turns NaN
            // away too.
            if (!(std::fabs(clip.w) > 1e-12f)) return std::nullopt;
            const float x = clip.x / clip.w, y = clip.y / clip.w;
            lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
            any = true;
        }
    }
    // No triangle shows the region: a known answer, unlike nullopt, so this item adds no damage.
    if (!any) return PixelRect{};
    // Normalised device coordinates to the viewport's pixels, a pixel wider on every side for
    // the rasteriser's rounding.
    auto toPixel = [](float ndc, int origin, int size) {
        // NDC 0.5 in an 800 pixel viewport at origin 0 gives 0.75 * 800 = 600.
        return static_cast<double>(origin) + (static_cast<double>(ndc) * 0.5 + 0.5) * size;
    };
    const double fx0 = std::max<double>(toPixel(lo[0], viewport.x, viewport.width), viewport.x - 2);
    const double fx1 = std::min<double>(toPixel(hi[0], viewport.x, viewport.width), viewport.x + viewport.width + 2);
    const double fy0 = std::max<double>(toPixel(lo[1], viewport.y, viewport.height), viewport.y - 2);
    const double fy1 = std::min<double>(toPixel(hi[1], viewport.y, viewport.height), viewport.y + viewport.height + 2);
    // Rounds outwards and then adds the extra pixel: an edge span of 600.4 to 610.2 becomes 599 to
    // 612. The clamps below then cut it to the viewport.
    PixelBox box{static_cast<int>(std::floor(fx0)) - 1, static_cast<int>(std::floor(fy0)) - 1,
                 static_cast<int>(std::ceil(fx1)) + 1, static_cast<int>(std::ceil(fy1)) + 1};
    box.x0 = std::max(box.x0, viewport.x), box.y0 = std::max(box.y0, viewport.y);
    box.x1 = std::min(box.x1, viewport.x + viewport.width), box.y1 = std::min(box.y1, viewport.y + viewport.height);
    if (box.empty()) return PixelRect{};
    return box.rect();
}

// Brings the kept picture up to date, copies it to the camera's target and leaves that target
// bound, so that renderCamera can draw the other items on top. Whichever way it ends, the kept
// items have been drawn or copied and the caller must not draw them again.
void Renderer::renderKept(Camera& camera, const std::vector<Item>& items, const Mat4& viewProjection) {
    const PixelRect rect = camera.pixelRect();
    KeptView& kept = m_kept[&camera];
    kept.used = true;
    // The target reaches from the origin to the viewport's far corner, so the same rectangle
    // addresses the same pixels in both: a viewport at x 100, 300 wide, needs a width of 400.
    const int width = rect.x + rect.width, height = rect.y + rect.height;
    // With keeping disabled the picture still passes through the kept target, but is redrawn whole
    // each frame.
    bool whole = m_keepingDisabled;
    if (!kept.target || kept.target->width() != width || kept.target->height() != height) {
        auto made = RenderTarget::create(width, height, {false, true, TextureWrap::Clamp, TextureFilter::Point});
        if (!made) {
            // Without its target this frame draws the kept layers straight to the camera's.
            logError("kept view: ", made.message());
            // Ends the life of the entry that kept refers to, so nothing may use it afterwards.
            // The next frame tries to create the target again.
            m_kept.erase(&camera);
            drawKeptDirectly(camera, items);
            return;
        }
        kept.target = *made;
        whole = true;
    }

    KeptKey key;
    key.view = camera.viewMatrix();
    key.projection = camera.projectionMatrix();
    key.position = camera.transform().position();
    key.rect = rect;
    key.background = camera.backgroundColor;
    // A raw pointer used as an identity; null stands for the screen.
    key.destination = camera.targetTexture().get();
    key.globals = gpu::globals().values();
    for (const Item& i : items) {
        if (!i.kept) continue;
        // Property values and state are stored beside the material's pointer because a material
        // can be edited in place, which the pointer alone would not show. The mesh's version does
        // the same for its geometry.
        key.items.push_back({i.renderer, i.material, i.material->program().get(), i.material->properties().values(),
                             i.material->state(), i.source ? i.source->id() : 0, i.source ? i.source->version() : 0,
                             i.model});
    }
    // The first frame has no key to compare with and is drawn whole.
    whole = whole || !kept.key || !sameKey(*kept.key, key);

    // What the textures' writes reach: their regions, with the margin, in the uv of the meshes
    // (the same for every kept item, as they sample the same textures the same way), then per item
    // on the screen.
    PixelBox damage;
    // One box around all writes, in uv. Two small writes in opposite corners therefore damage
    // everything between them: more is redrawn, but nothing is missed.
    std::optional<UvBox> written;
    const float margin = static_cast<float>(camera.keptTexelMargin);
    for (const Item& i : items) {
        if (!i.kept || whole) continue;
        forEachTexture(*i.material, [&](const Texture& texture) {
            // The walk over the textures cannot be stopped from here, so the remaining visits
            // return at once.
            if (whole) return;
            auto seen = kept.seen.find(&texture);
            // No write count was noted for this texture, so what changed in it is unknown.
            if (seen == kept.seen.end()) {
                whole = true;
                return;
            }
            const WrittenRegion since = texture.writtenSince(seen->second);
            if (since.kind == WrittenRegion::Kind::Nothing) return;
            if (since.kind == WrittenRegion::Kind::Whole) {
                whole = true;
                return;
            }
            const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
            const PixelRect& r = since.region;
            // Texels to uv, widened by the margin: for a write at x 100, 10 wide, in a 256 texel
            // texture with margin 3, u runs from 97/256 to 113/256, about 0.379 to 0.441.
            const UvBox box{(static_cast<float>(r.x) - margin) / w, (static_cast<float>(r.x + r.width) + margin) / w,
                            (static_cast<float>(r.y) - margin) / h, (static_cast<float>(r.y + r.height) + margin) / h};
            if (!written) {
                written = box;
            } else {
                written->u0 = std::min(written->u0, box.u0), written->u1 = std::max(written->u1, box.u1);
                written->v0 = std::min(written->v0, box.v0), written->v1 = std::max(written->v1, box.v1);
            }
        });
    }
    if (!whole && written) {
        for (const Item& i : items) {
            if (!i.kept) continue;
            const std::optional<PixelRect> reached = reachedPixels(i, viewProjection, rect, *written);
            // One item whose place is unknown is enough to give up on the partial redraw.
            if (!reached) {
                whole = true;
                break;
            }
            // Rectangle to corner form; an empty one is ignored by add.
            damage.add({reached->x, reached->y, reached->x + reached->width, reached->y + reached->height});
        }
    }

    gpu::DrawMatrices matrices{key.view, key.projection, key.position};
    if (whole || !damage.empty()) {
        gpu::setRenderTarget(kept.target.get(), rect);
        // The scissor goes on before the clear, so a partial redraw replaces just the damaged box.
        // All kept items are then drawn again, not only those that were written to, since others
        // may overlap the box.
        gpu::setScissor(whole ? std::nullopt : std::optional<PixelRect>(damage.rect()));
        gpu::clearCurrent(camera.backgroundColor, true);
        for (const Item& i : items)
            if (i.kept) gpu::drawMesh(*i.mesh, *i.material, i.model, matrices);
        // Taken off again so that the copy and the camera's later draws are not cut to the damaged
        // box.
        gpu::setScissor(std::nullopt);
        if (whole) {
            ++m_keptCounts.whole;
        } else {
            ++m_keptCounts.partial;
            // Widened before the multiplication, so the product is not computed in int.
            m_keptCounts.partialPixels += static_cast<long long>(damage.rect().width) * damage.rect().height;
        }
    } else {
        ++m_keptCounts.copied;
    }
    // Noted anew each frame, even when nothing was drawn, so the next frame asks just for writes
    // made after this one. Clearing first drops textures that the items no longer sample.
    kept.seen.clear();
    for (const Item& i : items)
        if (i.kept) forEachTexture(*i.material, [&](const Texture& t) { kept.seen[&t] = t.writeCount(); });
    // Moved last, since the matrices above are built from the key.
    kept.key = std::move(key);

    gpu::setRenderTarget(camera.targetTexture().get(), rect);
    // The copy runs even when the picture is unchanged, because the camera's own target is drawn
    // over by the other items each frame.
    if (gpu::copyTargetToCurrent(*kept.target, rect)) return;
    // The kept picture cannot be copied there: the camera draws as it did without it.
    logWarning("kept view: the GPU cannot copy the kept picture to where the camera draws; it is drawn whole");
    // Ends keeping for all cameras of this renderer: renderCamera tests this flag before it comes
    // here. Clearing the map also frees the entry in use, so the fallback works from the camera
    // and items alone.
    m_keepingUnavailable = true;
    m_kept.clear();
    drawKeptDirectly(camera, items);
}

// Clears as well as draws, because renderCamera leaves the clear to the kept path whenever it has
// chosen it.
void Renderer::drawKeptDirectly(Camera& camera, const std::vector<Item>& items) {
    gpu::setRenderTarget(camera.targetTexture().get(), camera.pixelRect());
    gpu::setScissor(std::nullopt);
    gpu::clearCurrent(camera.backgroundColor, true);
    const gpu::DrawMatrices matrices{camera.viewMatrix(), camera.projectionMatrix(), camera.transform().position()};
    for (const Item& i : items)
        if (i.kept) gpu::drawMesh(*i.mesh, *i.material, i.model, matrices);
}

// Collects and sorts what the camera sees, decides whether its kept layers can use a stored
// picture, then draws. Expects the lighting to be published already.
void Renderer::renderCamera(Scene& scene, Camera& camera) {
    gpu::DrawMatrices matrices{camera.viewMatrix(), camera.projectionMatrix(), camera.transform().position()};

    std::vector<Item> opaque, transparent;
    std::size_t order = 0;
    for (Component* c : scene.components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r || !r->enabled()) continue;
        SceneObject& o = r->object();
        if (o.destroyPending() || !o.activeInHierarchy() || !(camera.cullingMask & layerBit(o.layer()))) continue;
        auto* filter = o.getComponent<MeshFilter>();
        // An object with nothing to draw is passed over before a GPU copy is made for it.
        if (!filter || !filter->mesh() || filter->mesh()->triangles().empty()) continue;
        GpuMesh* mesh = gpuMeshFor(filter->mesh());
        Mat4 model = o.transform().localToWorld();
        auto [lo, hi] = filter->mesh()->bounds();
        Vec3 centre = model.transformPoint((lo + hi) * 0.5f);
        // View space looks along -Z, so the sign is turned to make distance ahead positive: a
        // centre at view z -7 has depth 7. The centre of the bounds stands for the whole mesh.
        float depth = -matrices.view.transformPoint(centre).z;
        const bool kept = (camera.keptLayers & layerBit(o.layer())) != 0;
        // Each material draws the whole mesh once, so two materials give two items with the same
        // model and depth. Empty slots and materials without a program are skipped.
        for (const auto& m : r->materials()) {
            if (!m || !m->program()) continue;
            Item item{r, m.get(), mesh, filter->mesh().get(), model, depth, order++, kept};
            (m->state().transparent ? transparent : opaque).push_back(item);
        }
    }
    // Within a queue the stable sort keeps component order; no sorting by distance is done here.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.material->state().renderQueue < b.material->state().renderQueue;
    });
    // By queue first, then farthest first so that nearer surfaces blend over those behind them:
    // depth 9 draws before depth 4. Sorting order decides only between equal depths.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.material->state().renderQueue != b.material->state().renderQueue)
            return a.material->state().renderQueue < b.material->state().renderQueue;
        if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
    // Opaque items all come before transparent ones, even where a transparent material has the
    // lower queue number.
    std::vector<Item> items = std::move(opaque);
    items.insert(items.end(), transparent.begin(), transparent.end());

    // The kept picture stands for the kept layers only when they are drawn first, onto the
    // camera's clear colour.
    bool keeping = !m_keepingUnavailable && camera.keptLayers != 0 && camera.clear == CameraClear::Color;
    // Kept, kept, other allows keeping; kept, other, kept does not, because a copy of the finished
    // picture would put the last item underneath the other one.
    bool othersBegan = false, anyKept = false;
    for (const Item& i : items) {
        if (!i.kept)
            othersBegan = true;
        else if (othersBegan)
            keeping = false;
        anyKept = anyKept || i.kept;
    }
    keeping = keeping && anyKept;

    if (keeping) {
        renderKept(camera, items, matrices.projection * matrices.view);
    } else {
        // Drops any stored picture, so a camera that returns to keeping starts with a whole
        // redraw.
        m_kept.erase(&camera);
        gpu::setRenderTarget(camera.targetTexture().get(), camera.pixelRect());
        gpu::setScissor(std::nullopt);
        switch (camera.clear) {
            case CameraClear::Color:
                gpu::clearCurrent(camera.backgroundColor, true);
                break;
            case CameraClear::DepthOnly:
                gpu::clearCurrent(std::nullopt, true);
                break;
            case CameraClear::Nothing:
                break;
        }
    }
    // When keeping, the kept items are already in the target, which renderKept left bound, and
    // just the rest are added; otherwise this draws everything in sorted order.
    for (const Item& i : items)
        if (!keeping || !i.kept) gpu::drawMesh(*i.mesh, *i.material, i.model, matrices);
}

}  // namespace platform
