#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/scene_object.h"
#include "platform/tasks/task_scheduler.h"

namespace platform {

// All scene objects, in creation order, with the frame tasks they own. Destroy is deferred to
// the end of the frame (flushDestroyed), so an object asked to go stays usable for the rest of
// the frame. Templates are named builders for objects; scenes are named builders that add a
// group of objects which can later be removed together.
class Scene {
public:
    using TemplateBuilder = std::function<SceneObject&(Scene&, Transform* parent)>;
    using SceneBuilder = std::function<void(Scene&)>;

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    SceneObject& create(const std::string& name, Transform* parent = nullptr);
    // Active objects only, the first made first.
    SceneObject* find(const std::string& name) const;
    // Active or not.
    SceneObject* findAny(const std::string& name) const;
    std::vector<SceneObject*> findWithTag(const std::string& tag) const;
    // A direct or deeper child by name, active or not.
    static SceneObject* findChild(const Transform& parent, const std::string& name);

    // The object and its children go at the end of the frame; their tasks stop now.
    void destroy(SceneObject* object);
    void flushDestroyed();

    void registerTemplate(const std::string& name, TemplateBuilder builder);
    bool hasTemplate(const std::string& name) const;
    // nullptr when no template has that name.
    SceneObject* instantiate(const std::string& templateName, Transform* parent = nullptr);

    void registerScene(const std::string& name, SceneBuilder builder);
    // Adds the named scene's objects; false when no scene has that name or it is loaded already.
    bool loadSceneAdditive(const std::string& name);
    // Destroys every object the named scene added; false when it is not loaded.
    bool unloadScene(const std::string& name);
    bool sceneLoaded(const std::string& name) const;

    TaskScheduler& tasks() { return m_tasks; }

    // Light that falls everywhere, for materials (the renderer publishes it).
    Color ambientColor() const { return m_ambient; }
    void setAmbientColor(Color c) { m_ambient = c; }

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return m_objects; }
    // Every component, in the order they were added.
    const std::vector<Component*>& components() const { return m_components; }

    // Runs start() on components that have not started, then calls `step` on every enabled
    // component of an active object. Components added during the pass wait for the next one.
    void forEachActiveComponent(const std::function<void(Component&)>& step);
    void startPendingComponents();

private:
    friend class SceneObject;
    void registerComponent(Component* c) { m_components.push_back(c); }
    void unregisterComponent(Component* c);
    bool stillRegistered(const Component* c, std::uint64_t removalsBefore) const;
    void markDestroyed(SceneObject& object);

    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<Component*> m_components;
    std::uint64_t m_removals = 0;
    std::map<std::string, TemplateBuilder> m_templates;
    std::map<std::string, SceneBuilder> m_sceneBuilders;
    std::vector<std::string> m_loadedScenes;
    std::string m_loadingScene;
    TaskScheduler m_tasks;
    Color m_ambient{0.2f, 0.2f, 0.2f, 1};
};

}  // namespace platform
