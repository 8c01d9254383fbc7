#pragma once

#include "platform/tasks/task.h"

namespace platform {

class Scene;
class SceneObject;
class Transform;

// Behaviour attached to a scene object. The frame loop calls, for every enabled component of
// every active object, in creation order: start() once before its first step, frameStep()
// every frame, fixedStep() at the fixed rate and overlayPass() while the overlay is drawn.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& object() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool started() const { return m_started; }

    // Starts a frame task owned by this component's object: it runs now up to its first wait
    // and is stopped when the object is destroyed.
    TaskHandle startTask(Task task);

    virtual void start() {}
    virtual void frameStep() {}
    virtual void fixedStep() {}
    virtual void overlayPass() {}
    // In a window, frames run only while something wants them; between them the program
    // waits for events. A component that changes what is shown, or counts frames or time,
    // without new input (a countdown, an animation, work queued for later frames) says so
    // here, every frame it does. Asked between frames, so keep it cheap and free of effects.
    virtual bool wantsFrames() const { return false; }
    // Called when the object is destroyed, before the component is freed.
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_started = false;
};

}  // namespace platform
