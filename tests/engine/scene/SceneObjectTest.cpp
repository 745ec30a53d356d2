/*
 * Tests the scene layer: when components wake, run and end, how scenes replace each other, and how
 * singletons settle which instance counts. Recorder writes its callbacks into a shared Trace, and
 * the tests take the trace after an action to compare what ran and in which order. The fixture
 * wires clock, scheduler, frame driver and world together, so one Step plays a whole frame,
 * including deferred work at its end such as freeing destroyed objects and switching scenes. Mono
 * and Kept are minimal subclasses of the two singleton bases.
 */
#include "engine/scene/Singleton.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

struct Trace {
    std::vector<std::string> Lines;
    void Add(const std::string& s) { Lines.push_back(s); }
    // Hands out the lines and leaves the list empty, so a check sees just what happened since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(Lines, {}); }
};

class Recorder : public Component {
public:
    Recorder(Trace& trace, std::string name, Event<>* listenTo = nullptr)
        : _trace(trace), _name(std::move(name)), _listenTo(listenTo) {}
    int Heard = 0;

protected:
    void Awake() override { _trace.Add(_name + ".Awake"); }
    void OnEnable() override {
        _trace.Add(_name + ".OnEnable");
        // Storing the subscription in Listening ties it to the enabled state: it is dropped on
        // disable and taken anew on the next enable. If it outlived the disable, one Raise would
        // count twice after reactivation.
        if (_listenTo)
            Listening().Add(_listenTo->Subscribe([this] { ++Heard; }));
    }
    void Start() override { _trace.Add(_name + ".Start"); }
    void Update() override { _trace.Add(_name + ".Update"); }
    void LateUpdate() override { _trace.Add(_name + ".LateUpdate"); }
    void OnDisable() override { _trace.Add(_name + ".OnDisable"); }
    void OnDestroy() override { _trace.Add(_name + ".OnDestroy"); }

private:
    Trace& _trace;
    std::string _name;
    Event<>* _listenTo;
};

struct Mono : MonoSingleton<Mono> {
    static constexpr const char* TypeName = "Tests.Mono";
    int Woken = 0;

protected:
    void SingletonAwake() override { ++Woken; }
};

struct Kept : KeptSingleton<Kept> {
    static constexpr const char* TypeName = "Kept";
};

class SceneObjectTest : public ::testing::Test {
protected:
    SceneObjectTest() : log([this](LogLevel, std::string_view l) { logLines.emplace_back(l); }) {}
    void Step() { driver.Step(1.0f / 120.0f); }

    // The order matters, since members are built from top to bottom: the logger's callback writes
    // to logLines, the scheduler reads time, the driver uses both, and the world is built on
    // driver and log.
    std::vector<std::string> logLines;
    Logger log;
    Time time;
    Scheduler scheduler{time};
    FrameDriver driver{time, scheduler};
    World world{driver, log};
    Trace trace;
};

TEST_F(SceneObjectTest, LifecycleRunsInHierarchyOrderAcrossFrames) {
    world.RegisterScene("S", [this](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.AddComponent<Recorder>(trace, "A");
        a.CreateChild("B").AddComponent<Recorder>(trace, "B");
        trace.Add("built");
    });
    world.LoadSceneNow("S");
    // Objects of a scene wake only once the whole scene is built.
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"built", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update",
                                                      "A.LateUpdate", "B.LateUpdate"}));
    Step();
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(SceneObjectTest, DeactivationDropsSubscriptionsAndRoutinesUntilActiveAgain) {
    Event<> ping;
    GameObject& a = world.ActiveScene().CreateObject("A");
    auto& r = a.AddComponent<Recorder>(trace, "A", &ping);
    bool fired = false;
    scheduler.Delay(r.Routines(), 0.5f, Clock::Real, [&] { fired = true; });
    ping.Raise();
    EXPECT_EQ(r.Heard, 1);
    trace.Take();

    a.SetActive(false);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.OnDisable"}));
    ping.Raise();
    EXPECT_EQ(r.Heard, 1);
    // 120 steps of 1/120 s make one second, twice the routine's delay of 0.5 s, so it would have
    // fired had deactivation not dropped it.
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_FALSE(fired);
    EXPECT_TRUE(trace.Take().empty()) << "an inactive object takes no frame passes";

    a.SetActive(true);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.OnEnable"})) << "Awake runs once";
    ping.Raise();
    EXPECT_EQ(r.Heard, 2);
}

TEST_F(SceneObjectTest, ChildrenLeavingAnInactiveHolderWakeInHolderOrder) {
    GameObject& holder = world.ActiveScene().CreateObject("Holder");
    holder.SetActive(false);
    for (const char* name : {"A", "B", "C"})
        holder.CreateChild(name).AddComponent<Recorder>(trace, name);
    EXPECT_TRUE(trace.Take().empty());
    // The count is taken first because ChildCount shrinks with each move. Child(0) is right for
    // the same reason: once A has left, B sits at index 0, and indexing with i would skip it.
    const std::size_t n = holder.ChildCount();
    for (std::size_t i = 0; i < n; ++i)
        holder.Child(0).SetParent(nullptr);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                                      "C.Awake", "C.OnEnable"}));
    ASSERT_EQ(world.ActiveScene().RootCount(), 4u);
    EXPECT_EQ(world.ActiveScene().Root(1).Name, "A");
    EXPECT_EQ(world.ActiveScene().Root(3).Name, "C");
}

TEST_F(SceneObjectTest, DestroyedObjectsLeavePlayAtOnceAndAreFreedAtTheEndOfTheFrame) {
    GameObject& a = world.ActiveScene().CreateObject("A");
    a.AddComponent<Recorder>(trace, "A");
    a.CreateChild("B").AddComponent<Recorder>(trace, "B");
    Step();
    trace.Take();
    auto handle = a.GetHandle();
    // Destroy works in two stages. OnDisable runs at once, parent before child; OnDestroy waits
    // for the end of the next step and runs child before parent, and then the handle turns false.
    a.Destroy();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"A.OnDisable", "B.OnDisable"}));
    EXPECT_TRUE(handle);
    Step();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"B.OnDestroy", "A.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.ActiveScene().RootCount(), 0u);
}

TEST_F(SceneObjectTest, SceneLoadsReplaceTheSceneButKeepObjectsMarkedToSurvive) {
    int loaded = 0;
    std::vector<std::string> unloaded;
    auto s1 = world.OnSceneLoaded.Subscribe([&](Scene&) { ++loaded; });
    auto s2 = world.OnSceneUnloaded.Subscribe([&](Scene& s) { unloaded.push_back(s.Name()); });
    world.RegisterScene("One", [this](Scene& s) {
        s.CreateObject("Kept").AddComponent<Recorder>(trace, "Kept");
        s.CreateObject("Gone").AddComponent<Recorder>(trace, "Gone");
    });
    world.RegisterScene("Two",
                        [this](Scene& s) { s.CreateObject("New").AddComponent<Recorder>(trace, "New"); });
    world.LoadSceneNow("One");
    world.ActiveScene().Find("Kept")->DontDestroyOnLoad();
    trace.Take();

    world.LoadScene("Two");
    EXPECT_EQ(world.ActiveScene().Name(), "One") << "a load takes effect at the end of the frame";
    Step();
    EXPECT_EQ(world.ActiveScene().Name(), "Two");
    const auto lines = trace.Take();
    // Looks for single lines instead of comparing the whole list, because the same step also runs
    // the ordinary frame passes of the objects.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Gone.OnDestroy"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Kept.OnDestroy"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "New.Awake"), lines.end());
    EXPECT_EQ(unloaded, (std::vector<std::string>{"", "One"})) << "the empty start scene, then One";
    EXPECT_EQ(loaded, 2);
    EXPECT_NE(world.PersistentScene().Find("Kept"), nullptr);

    world.LoadScene("Nowhere");
    Step();
    EXPECT_EQ(world.ActiveScene().Name(), "Two");
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("Nowhere"), std::string::npos);
}

TEST_F(SceneObjectTest, AsyncLoadReportsProgressThenReplaces) {
    world.RegisterScene("Two", [](Scene&) {});
    world.AsyncLoadFrames = 4;
    auto op = world.LoadSceneAsync("Two");
    std::vector<float> seen;
    // With AsyncLoadFrames at 4, each step adds a quarter. The step that reaches 1.0 also sets
    // IsDone and makes the new scene active, so the loop ends with four entries.
    while (!op->IsDone) {
        Step();
        seen.push_back(op->Progress);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(world.ActiveScene().Name(), "Two");
}

TEST_F(SceneObjectTest, ComponentsAreFoundByTypeIncludingInactiveOnes) {
    GameObject& root = world.ActiveScene().CreateObject("Root");
    GameObject& off = root.CreateChild("Off");
    off.SetActive(false);
    // Added to an inactive object, the component exists but has not woken. The searches skip it
    // unless the caller passes true, and finding it does not wake it.
    auto& hidden = off.AddComponent<Recorder>(trace, "Hidden");
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &hidden);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(false), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(true), &hidden);
    EXPECT_FALSE(hidden.IsAwake());
}

TEST_F(SceneObjectTest, MonoSingletonFirstWinsAndDuplicatesRemoveThemselves) {
    GameObject& first = world.ActiveScene().CreateObject("First");
    auto& a = first.AddComponent<Mono>();
    GameObject& second = world.ActiveScene().CreateObject("Second");
    auto& b = second.AddComponent<Mono>();
    EXPECT_EQ(Mono::Instance(world), &a);
    // The duplicate is detected while it is being added, and its whole object is marked destroyed.
    // b may still be read because the object is freed at the end of the frame, so these checks
    // must stay before the Step.
    EXPECT_FALSE(a.IsDuplicate());
    EXPECT_TRUE(b.IsDuplicate());
    EXPECT_EQ(b.Woken, 0) << "a duplicate skips its own wake work";
    EXPECT_TRUE(second.IsDestroyed());
    Step();
    EXPECT_EQ(world.ActiveScene().Find("Second"), nullptr);
    EXPECT_EQ(Mono::Instance(world), &a);

    Mono::DeleteInstance(world);
    Step();
    // CachedInstance looks without creating, so it has to be asked first. Instance would make a
    // new object, named after TypeName, and hide whether the old one had been cleared.
    EXPECT_EQ(world.CachedInstance<Mono>(), nullptr);
    Mono* made = Mono::Instance(world);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name, "Tests.Mono");
}

TEST_F(SceneObjectTest, MonoSingletonInstanceReturnsAnInactiveOneWithoutMakingASecond) {
    GameObject& off = world.ActiveScene().CreateObject("Off");
    off.SetActive(false);
    auto& sleeping = off.AddComponent<Mono>();
    EXPECT_EQ(Mono::Instance(world), &sleeping);
    EXPECT_EQ(world.CachedInstance<Mono>(), nullptr) << "found, not cached: it caches itself when it wakes";
    EXPECT_EQ(world.ActiveScene().RootCount(), 1u);
    off.SetActive(true);
    EXPECT_EQ(world.CachedInstance<Mono>(), &sleeping);
}

TEST_F(SceneObjectTest, SingletonThatCannotWakeIsReportedWithTheRulesMessage) {
    // While a scene is being built nothing wakes, so a made instance never caches itself.
    bool asked = false;
    Mono* got = nullptr;
    world.RegisterScene("S", [&](Scene&) {
        asked = true;
        // The made instance would fill the cache on waking, but waking is held back during the
        // build. The cache is still empty when Instance looks again, so the caller gets null and a
        // log line.
        got = Mono::Instance(world);
    });
    world.LoadSceneNow("S");
    ASSERT_TRUE(asked);
    EXPECT_EQ(got, nullptr);
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.front(), "Can't return instance of Tests.Mono. Something went wrong!");
}

TEST_F(SceneObjectTest, KeptSingletonSurvivesLoadsAndRefusesDuplicates) {
    world.RegisterScene("S", [](Scene& s) { s.CreateObject("Kept").AddComponent<Kept>(); });
    world.LoadSceneNow("S");
    Kept* first = Kept::Instance(world);
    ASSERT_NE(first, nullptr);
    // The first instance has moved to the persistent scene, which is why replacing the active
    // scene does not take it along.
    EXPECT_EQ(&first->Object().GetScene(), &world.PersistentScene());
    world.LoadScene("S");
    Step();
    EXPECT_EQ(Kept::Instance(world), first);
    // The first step swaps the scenes and so builds a second Kept; this one gives that duplicate's
    // deferred destruction an end of frame to run in.
    Step();
    EXPECT_EQ(world.ActiveScene().Find("Kept"), nullptr) << "the reloaded scene's copy removed itself";
    EXPECT_EQ(world.FindObjectOfType<Kept>(true), first);
}

} // namespace
