// Timed sequences and delayed calls by name: when each wait resumes, and what ends a sequence.
#include "Recorder.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using engine::Engine;
using engine::Sequence;
using engine::SequenceHandle;

// Writes a step into `steps` around each kind of wait.
class Stepper : public engine::Behaviour {
public:
    // Stepper has no ENGINE_COMPONENT line and no registration, so it reports the type of its
    // base, Behaviour.
    const engine::TypeInfo& GetType() const override { return Behaviour::StaticType(); }
    std::vector<std::string> steps;

    // The coroutine frame keeps its own copy of seconds but reaches steps through this, so it must
    // not resume once the Stepper is freed.
    Sequence GameWait(float seconds) {
        steps.push_back("before");
        co_await engine::WaitSeconds(seconds);
        steps.push_back("after");
    }
    Sequence RealWait(float seconds) {
        co_await engine::WaitRealSeconds(seconds);
        steps.push_back("real");
    }
    // Two waits in a row put the two entries in different frames, which lets a test see the order
    // of other work between them.
    Sequence Frames() {
        co_await engine::NextFrame();
        steps.push_back("frame1");
        co_await engine::NextFrame();
        steps.push_back("frame2");
    }
    Sequence Physics() {
        co_await engine::NextPhysicsStep();
        steps.push_back("physics");
    }
    Sequence Child() {
        co_await engine::WaitSeconds(0.1f);
        steps.push_back("child");
    }
    // The parent resumes when the whole child sequence has finished, so "child" is written before
    // "parent".
    Sequence Parent() {
        co_await Child();
        steps.push_back("parent");
    }
    // The handle is taken by value, so it lives in the coroutine frame across the wait instead of
    // referring to a caller's variable.
    Sequence WaitsFor(SequenceHandle other) {
        co_await other;
        steps.push_back("joined");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and the two references below are made from
    // engine, so it has to come first.
    Engine engine;
    engine::GameObject& object = engine.CreateObject("Owner");
    Stepper& stepper = object.AddComponent<Stepper>();
    using Steps = std::vector<std::string>;
    // At the default step ten frames make 0.2 s, twice the 0.1 s waits used in most tests here.
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
};

TEST_F(SequenceTest, RunsUpToItsFirstWaitInsideTheStartingCall) {
    SequenceHandle handle = stepper.StartSequence(stepper.GameWait(0.5f));
    EXPECT_EQ(stepper.steps, (Steps{"before"}));
    EXPECT_TRUE(handle.IsRunning());
    Run(24);  // 0.48 s
    EXPECT_EQ(stepper.steps, (Steps{"before"}));
    // 26 frames make 0.52 s, one frame past the 0.5 s wait, so rounding in the sum of the steps
    // cannot decide the result.
    Run(2);
    EXPECT_EQ(stepper.steps, (Steps{"before", "after"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(SequenceTest, GameWaitsHoldWhilePausedAndRealWaitsDoNot) {
    stepper.StartSequence(stepper.GameWait(0.1f));
    stepper.StartSequence(stepper.RealWait(0.1f));
    engine.time().timeScale = 0;
    // Ten frames pass 0.2 s of real time but, at time scale 0, no game time: the real wait of 0.1
    // s ends and the game wait has not moved.
    Run(10);
    EXPECT_EQ(stepper.steps, (Steps{"before", "real"}));
    engine.time().timeScale = 1;
    Run(10);
    EXPECT_EQ(stepper.steps, (Steps{"before", "real", "after"}));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrameAndPhysicsWaitsForAStep) {
    stepper.StartSequence(stepper.Frames());
    engine.time().timeScale = 0;  // no physics steps while paused
    stepper.StartSequence(stepper.Physics());
    EXPECT_TRUE(stepper.steps.empty());
    // "frame1" arrives although game time stands still, so NextFrame counts frames and not scaled
    // seconds.
    engine.Frame(0.02f);
    EXPECT_EQ(stepper.steps, (Steps{"frame1"}));
    engine.time().timeScale = 1;
    engine.Frame(0.02f);
    EXPECT_EQ(stepper.steps, (Steps{"frame1", "physics", "frame2"}));  // physics steps come before frame steps
}

TEST_F(SequenceTest, ChildSequenceAndHandleWaitsResumeTheWaiter) {
    SequenceHandle parent = stepper.StartSequence(stepper.Parent());
    // This waits on the outer sequence, which itself waits on its child, so one finished wait has
    // to release the next through two levels.
    stepper.StartSequence(stepper.WaitsFor(parent));
    Run(10);
    EXPECT_EQ(stepper.steps, (Steps{"child", "parent", "joined"}));
}

TEST_F(SequenceTest, StoppingEndsTheSequenceAndReleasesItsWaiters) {
    SequenceHandle handle = stepper.StartSequence(stepper.GameWait(1.0f));
    stepper.StartSequence(stepper.WaitsFor(handle));
    handle.Stop();
    EXPECT_FALSE(handle.IsRunning());
    // 60 frames make 1.2 s, longer than the 1.0 s wait, so the missing "after" is due to Stop and
    // not to a short run. "joined" shows that a stopped sequence counts as ended for those waiting
    // on it.
    Run(60);
    EXPECT_EQ(stepper.steps, (Steps{"before", "joined"}));
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheOwnerEndsItsSequences) {
    SequenceHandle first = stepper.StartSequence(stepper.GameWait(0.1f));
    object.SetActive(false);
    EXPECT_FALSE(first.IsRunning());
    object.SetActive(true);
    SequenceHandle second = stepper.StartSequence(stepper.GameWait(0.1f));
    // Destroy ends the sequences at once but leaves the object readable until a frame runs. The
    // steps are therefore checked before Run; after it, object and stepper refer to freed memory.
    engine.Destroy(object);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(stepper.steps, (Steps{"before", "before"}));
    Run(20);  // the stopped sequences never resume on the freed owner (ASan would catch it)
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    engine::LogCapture log;
    object.SetActive(false);
    // Calling GameWait creates the coroutine without running any of its body. StartSequence makes
    // it run, so when that is refused even "before" is not written.
    SequenceHandle handle = stepper.StartSequence(stepper.GameWait(0.1f));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(stepper.steps.empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(InvokeTest, DelayedAndRepeatingCallsByNameThroughTheMethodTable) {
    Engine engine;
    auto& recorder = engine.CreateObject("R").AddComponent<Recorder>();
    recorder.Invoke("Ping", 0.1f);
    EXPECT_TRUE(recorder.IsInvoking("Ping"));
    // Four frames make 0.08 s, short of the 0.1 s delay; the two that follow bring it to 0.12 s
    // and the call is made in between.
    for (int i = 0; i < 4; ++i) engine.Frame(0.02f);
    EXPECT_EQ(recorder.pings, 0);
    for (int i = 0; i < 2; ++i) engine.Frame(0.02f);
    EXPECT_EQ(recorder.pings, 1);
    EXPECT_FALSE(recorder.IsInvoking("Ping"));

    // A first delay of 0 and an interval of 0.1 s give six calls in 0.52 s, added to the one ping
    // from the single Invoke above.
    recorder.InvokeRepeating("Ping", 0.0f, 0.1f);
    for (int i = 0; i < 26; ++i) engine.Frame(0.02f);  // 0.52 s: at 0, 0.1, ... 0.5
    EXPECT_EQ(recorder.pings, 1 + 6);
    recorder.CancelInvoke("Ping");
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_EQ(recorder.pings, 7);
}

TEST(InvokeTest, UnknownMethodIsOneErrorAndNoCall) {
    Engine engine;
    engine::LogCapture log;
    auto& recorder = engine.CreateObject("R").AddComponent<Recorder>();
    // The name is looked up inside Invoke itself: the error is counted below without a single
    // frame having run.
    recorder.Invoke("NoSuchMethod", 0.0f);
    EXPECT_FALSE(recorder.IsInvoking("NoSuchMethod"));
    EXPECT_EQ(log.Lines().size(), 1u);
    // CallMethod runs the method immediately and returns whether the name was found, so pings is
    // already 1 without a frame.
    EXPECT_TRUE(recorder.CallMethod("Ping"));
    EXPECT_FALSE(recorder.CallMethod("Pong"));
    EXPECT_EQ(recorder.pings, 1);
}

// The kept recorder shows the call would have come due; the destroyed one never receives it.
TEST(InvokeTest, CallsOnADestroyedTargetNeverRun) {
    Engine engine;
    // The counter is one static shared by the whole process, and earlier tests may have raised it,
    // so it starts again from zero here.
    PingsAnywhere() = 0;
    auto& kept = engine.CreateObject("Kept").AddComponent<Recorder>();
    auto& gone = engine.CreateObject("Gone").AddComponent<Recorder>();
    kept.Invoke("Ping", 0.05f);
    gone.Invoke("Ping", 0.05f);
    // From here on gone must not be read, because the frames below free it. A late call on it
    // would show in the shared counter as 2 instead of 1.
    engine.Destroy(gone.gameObject());
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    EXPECT_EQ(kept.pings, 1);
    EXPECT_EQ(PingsAnywhere(), 1);
}

}  // namespace
}  // namespace enginetest
