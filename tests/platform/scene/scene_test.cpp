/*
 * Follows objects and components through a scene's life: creation, start, frame steps,
 * deactivation and destruction. Recorder writes each call into a log so that order can be
 * compared, and Counter keeps totals so that surviving state can be seen. runFrame stands in for a
 * main loop and runs the three phases of a frame in the order the tests rely on. Destruction and
 * unloading take effect at the flush, so object counts are checked after it.
 */
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Records the calls it gets into a shared log.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string id) : m_log(log), m_id(std::move(id)) {}
    void start() override { m_log.push_back(m_id + ".start"); }
    void frameStep() override { m_log.push_back(m_id + ".frame"); }
    void onDestroy() override { m_log.push_back(m_id + ".destroy"); }

private:
    // A reference, so the log must outlive the scene that owns the component. The tests declare
    // the log first, which makes it the last to be destroyed.
    std::vector<std::string>& m_log;
    std::string m_id;
};

// Pending components start before the step, so none is stepped before its start. The flush comes
// last, so objects destroyed during a frame exist until its end.
void runFrame(Scene& scene) {
    scene.startPendingComponents();
    scene.forEachActiveComponent([](Component& c) { c.frameStep(); });
    scene.flushDestroyed();
}

}  // namespace

TEST(Scene, FindSeesActiveObjectsOnly) {
    Scene scene;
    SceneObject& parent = scene.create("panel");
    scene.create("button", &parent.transform());
    EXPECT_NE(scene.find("button"), nullptr);
    // Only the parent is switched off; the button's own flag is untouched, but it no longer counts
    // as active. findAny and findChild still reach it.
    parent.setActive(false);
    EXPECT_EQ(scene.find("button"), nullptr);
    EXPECT_NE(scene.findAny("button"), nullptr);
    EXPECT_EQ(Scene::findChild(parent.transform(), "button")->name(), "button");
}

TEST(Scene, ComponentsStartOnceAndStepInCreationOrder) {
    std::vector<std::string> log;
    Scene scene;
    // b is made before a, so the expected log tells creation order from name order.
    scene.create("b").addComponent<Recorder>(log, "b1");
    SceneObject& a = scene.create("a");
    a.addComponent<Recorder>(log, "a1");
    runFrame(scene);
    runFrame(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"b1.start", "a1.start", "b1.frame", "a1.frame", "b1.frame", "a1.frame"}));
}

TEST(Scene, DestroyTakesEffectAtTheEndOfTheFrame) {
    std::vector<std::string> log;
    Scene scene;
    SceneObject& parent = scene.create("parent");
    SceneObject& child = scene.create("child", &parent.transform());
    child.addComponent<Recorder>(log, "child");
    runFrame(scene);
    // Drops the start and the first step, so the log shows just what follows the destroy call.
    log.clear();

    scene.destroy(&parent);
    // Still there for the rest of this frame, but no longer found.
    EXPECT_EQ(scene.objects().size(), 2u);
    EXPECT_EQ(scene.find("child"), nullptr);
    // The child still exists but must not be stepped: the final log holds its destroy entry and no
    // frame entry.
    scene.forEachActiveComponent([](Component& c) { c.frameStep(); });
    scene.flushDestroyed();
    EXPECT_TRUE(scene.objects().empty());
    EXPECT_TRUE(scene.components().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"child.destroy"}));
}

TEST(Scene, TemplatesAndAdditiveScenes) {
    Scene scene;
    // The return type is spelled out because a lambda would otherwise deduce a plain SceneObject
    // and not a reference to the one in the scene.
    scene.registerTemplate("marker", [](Scene& s, Transform* parent) -> SceneObject& {
        SceneObject& o = s.create("marker", parent);
        o.setTag("touch");
        return o;
    });
    scene.registerScene("set", [](Scene& s) {
        s.create("stage");
        s.instantiate("marker");
    });
    EXPECT_EQ(scene.instantiate("missing"), nullptr);
    SceneObject* marker = scene.instantiate("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->tag(), "touch");

    EXPECT_TRUE(scene.loadSceneAdditive("set"));
    // A scene that is already loaded is refused, so stage and its marker are not made twice.
    EXPECT_FALSE(scene.loadSceneAdditive("set"));
    EXPECT_EQ(scene.findWithTag("touch").size(), 2u);
    EXPECT_TRUE(scene.unloadScene("set"));
    // Before the unload there are three objects: the outside marker, stage and the scene's own
    // marker. The flush removes the last two.
    scene.flushDestroyed();
    // The marker made outside the scene stays.
    EXPECT_EQ(scene.objects().size(), 1u);
    EXPECT_FALSE(scene.unloadScene("set"));
}

namespace {

// A counter that keeps what it counted, so a test can see that state survives.
class Counter : public Component {
public:
    int starts = 0;
    int frames = 0;
    void start() override { ++starts; }
    void frameStep() override { ++frames; }
};

}  // namespace

TEST(Scene, ADeactivatedObjectRestsAndComesBackWithItsState) {
    Scene scene;
    SceneObject& engine = scene.create("buffer");
    SceneObject& child = scene.create("child", &engine.transform());
    Counter& counter = engine.addComponent<Counter>();
    Counter& inner = child.addComponent<Counter>();
    runFrame(scene);
    runFrame(scene);
    engine.setActive(false);
    // Five frames pass while the parent is off, and neither its counter nor the child's may move
    // from 2.
    for (int i = 0; i < 5; ++i) runFrame(scene);
    EXPECT_EQ(counter.frames, 2);
    EXPECT_EQ(inner.frames, 2);
    EXPECT_EQ(scene.find("child"), nullptr);
    engine.setActive(true);
    runFrame(scene);
    // The same components, started once, counting on from where they stopped.
    EXPECT_EQ(engine.getComponent<Counter>(), &counter);
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.frames, 3);
    EXPECT_EQ(inner.frames, 3);
}
