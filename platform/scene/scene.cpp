/*
 * Keeps the objects in creation order and a flat list of their components, which the per-frame
 * passes walk. Destruction has two stages: destroy() and unloadScene() only mark objects and stop
 * their tasks, and flushDestroyed() later runs onDestroy(), unlinks and frees them. The passes
 * work on snapshots, and m_removals tells them cheaply whether a snapshot pointer may have been
 * freed. startPendingComponents() has to run before forEachActiveComponent() for a new component
 * to be stepped.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

// The objects are freed by hand in the body because each SceneObject destructor unregisters its
// components from m_components, which as a later member would already be gone if m_objects were
// left to its own destructor.
Scene::~Scene() {
    m_tasks.stopAll();
    // Children first would not matter for memory, but components may look at their parents
    // in onDestroy, so free the newest objects first.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        for (auto& c : (*it)->m_components) c->onDestroy();
    while (!m_objects.empty()) m_objects.pop_back();
}

SceneObject& Scene::create(const std::string& name, Transform* parent) {
    m_objects.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject& object = *m_objects.back();
    object.m_sceneName = m_loadingScene;
    if (parent) object.transform().setParent(parent, false);
    return object;
}

SceneObject* Scene::find(const std::string& name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyPending && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Scene::findAny(const std::string& name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyPending && o->name() == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::findWithTag(const std::string& tag) const {
    std::vector<SceneObject*> found;
    for (const auto& o : m_objects)
        if (!o->m_destroyPending && o->tag() == tag && o->activeInHierarchy()) found.push_back(o.get());
    return found;
}

// Depth first: a match anywhere below the first child wins over a second child with that name.
SceneObject* Scene::findChild(const Transform& parent, const std::string& name) {
    for (Transform* child : parent.children()) {
        if (child->object().name() == name) return &child->object();
        if (SceneObject* deeper = findChild(*child, name)) return deeper;
    }
    return nullptr;
}

void Scene::markDestroyed(SceneObject& object) {
    if (object.m_destroyPending) return;
    object.m_destroyPending = true;
    m_tasks.stopTasksOf(&object);
    for (Transform* child : object.transform().children()) markDestroyed(child->object());
}

void Scene::destroy(SceneObject* object) {
    if (!object) return;
    markDestroyed(*object);
}

void Scene::flushDestroyed() {
    bool any = std::any_of(m_objects.begin(), m_objects.end(), [](const auto& o) { return o->m_destroyPending; });
    if (!any) return;
    // These onDestroy() calls come before any unlinking, so components can still reach parents and
    // children.
    for (auto& o : m_objects) {
        if (!o->m_destroyPending) continue;
        for (auto& c : o->m_components) c->onDestroy();
    }
    // Unlink from the hierarchy before freeing, so no transform points at a freed one.
    for (auto& o : m_objects) {
        if (!o->m_destroyPending) continue;
        o->transform().detachFromParent();
        // Walks a copy because detachFromParent() erases from the very list being read. A child
        // attached after its parent was marked is not marked itself; it outlives the parent and
        // becomes a root.
        for (Transform* child : std::vector<Transform*>(o->transform().children())) child->detachFromParent();
    }
    m_objects.erase(
        std::remove_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return o->m_destroyPending; }),
        m_objects.end());
}

void Scene::unregisterComponent(Component* c) {
    m_components.erase(std::remove(m_components.begin(), m_components.end(), c), m_components.end());
    ++m_removals;
}

bool Scene::stillRegistered(const Component* c, std::uint64_t removalsBefore) const {
    // Nothing was removed since the pass began: every pointer of its snapshot is alive.
    if (m_removals == removalsBefore) return true;
    // Compares addresses without following c, which may point at freed memory.
    return std::find(m_components.begin(), m_components.end(), c) != m_components.end();
}

void Scene::registerTemplate(const std::string& name, TemplateBuilder builder) {
    m_templates[name] = std::move(builder);
}

bool Scene::hasTemplate(const std::string& name) const { return m_templates.count(name) > 0; }

SceneObject* Scene::instantiate(const std::string& templateName, Transform* parent) {
    auto it = m_templates.find(templateName);
    if (it == m_templates.end()) {
        logWarning("no object template named ", templateName);
        return nullptr;
    }
    return &it->second(*this, parent);
}

void Scene::registerScene(const std::string& name, SceneBuilder builder) { m_sceneBuilders[name] = std::move(builder); }

bool Scene::loadSceneAdditive(const std::string& name) {
    auto it = m_sceneBuilders.find(name);
    if (it == m_sceneBuilders.end()) {
        logWarning("no scene named ", name);
        return false;
    }
    if (sceneLoaded(name)) return false;
    // Saved and restored so builders can nest: when "a" loads "b", objects made by "b" get its
    // name, and those "a" makes afterwards get "a" again.
    std::string outer = m_loadingScene;
    m_loadingScene = name;
    it->second(*this);
    m_loadingScene = outer;
    m_loadedScenes.push_back(name);
    return true;
}

bool Scene::unloadScene(const std::string& name) {
    auto it = std::find(m_loadedScenes.begin(), m_loadedScenes.end(), name);
    if (it == m_loadedScenes.end()) return false;
    // Dropped from the list at once, so the scene can be loaded again before the old objects are
    // flushed.
    m_loadedScenes.erase(it);
    for (auto& o : m_objects)
        if (o->sceneName() == name) markDestroyed(*o);
    return true;
}

bool Scene::sceneLoaded(const std::string& name) const {
    return std::find(m_loadedScenes.begin(), m_loadedScenes.end(), name) != m_loadedScenes.end();
}

void Scene::startPendingComponents() {
    // A copy, since start() may add components and so reallocate m_components; the added ones wait
    // for the next call.
    std::vector<Component*> snapshot = m_components;
    const std::uint64_t removals = m_removals;
    for (Component* c : snapshot) {
        // A component freed by an earlier start() in this pass is no longer registered.
        if (!stillRegistered(c, removals)) continue;
        if (c->m_started || !c->m_enabled) continue;
        SceneObject& o = c->object();
        if (o.m_destroyPending || !o.activeInHierarchy()) continue;
        // Set before the call, so a nested pass from within start() does not start it twice.
        c->m_started = true;
        c->start();
    }
}

void Scene::forEachActiveComponent(const std::function<void(Component&)>& step) {
    std::vector<Component*> snapshot = m_components;
    const std::uint64_t removals = m_removals;
    for (Component* c : snapshot) {
        if (!stillRegistered(c, removals)) continue;
        // Starts nothing itself. The state is tested right before each step, so disabling a
        // component or destroying its object earlier in the pass already takes effect.
        if (!c->m_started || !c->m_enabled) continue;
        SceneObject& o = c->object();
        if (o.m_destroyPending || !o.activeInHierarchy()) continue;
        step(*c);
    }
}

}  // namespace platform
