// Advertising: the SDK double's scripted answers and the house ads, every callback arriving on the main thread
// through the queue; placements named by the ad unit ids of a configuration file.
#include "platform/services/AdsConfig.h"
#include "platform/services/HouseAdsService.h"
#include "support/TestAdsSdk.h"

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/scenes/JsonFileReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <thread>

namespace engine {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The numbers are chosen apart: the panel may be closed after 2 s but the reward needs 4 s, so a
// rewarded ad closed in between earns nothing. Tests that compare event texts or countdowns rely
// on these values.
AdsConfig Config() {
    AdsConfig config;
    config.appId = "app-1";
    config.interstitialUnitId = "unit-i";
    config.rewardedUnitId = "unit-r";
    config.house = {
        .closeDelaySeconds = 2.0f, .rewardedDurationSeconds = 4.0f, .rewardAmount = 5.0, .rewardType = "coins"};
    return config;
}

// Everything an SDK told the game, with the thread each answer ran on.
struct Heard {
    // Note() appends to this list and to `threads` together. Tests clear only the events, so the
    // thread check still covers the answers heard before a clear, such as the load itself.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Overwritten by each load answer; tests take the id of the ad to show from here.
    AdLoadResult lastLoad;

    void Note(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
    // The callback keeps a pointer to this object, so the Heard must outlive the drain that runs
    // it. The name tells several loads apart in one event list.
    IAdsSdk::LoadDone Load(const std::string& name) {
        return [this, name](AdLoadResult result) {
            lastLoad = result;
            Note(name + (result.Succeeded() ? " loaded" : " failed: " + (result.error ? result.error->message : "")));
        };
    }
    AdEvents Events(const std::string& name) {
        return {[this, name] { Note(name + " shown"); }, [this, name] { Note(name + " closed"); }};
    }
    // The amount is cut to a whole number, so 5.0 coins reads "reward 5 coins". An empty optional
    // is the answer for an ad closed without earning.
    IAdsSdk::RewardDone Reward() {
        return [this](std::optional<AdReward> reward) {
            Note(reward ? "reward " + std::to_string(static_cast<int>(reward->amount)) + " " + reward->type
                        : "no reward");
        };
    }
    // Compares with the calling thread, so it must be called from the test's own thread, the one
    // that drains the queue. A single callback run on a worker makes it false.
    bool AllOnThisThread() const {
        const std::thread::id main = std::this_thread::get_id();
        return std::all_of(threads.begin(), threads.end(), [main](std::thread::id id) { return id == main; });
    }
};

using Events = std::vector<std::string>;

// The double's Initialize has answered.
void Initialize(TestAdsSdk& sdk, MainThreadQueue& queue) {
    sdk.Initialize(Config(), nullptr);
    // The initialise answer waits in the queue, and the SDK counts as ready only once that answer
    // has run. Loads made before this drain would fail.
    queue.Drain();
    ASSERT_TRUE(sdk.IsInitialized());
}

// Runs `command` on another thread, as an SDK raises its answers from its own threads.
void OnWorker(const std::function<void()>& command) { std::thread(command).join(); }

TEST(TestAdsSdk, AnswersRaisedOnAWorkerReachCallbacksOnlyThroughTheMainThreadsDrain) {
    MainThreadQueue queue;
    TestAdsSdk sdk(queue);
    Heard heard;
    bool initialized = false;
    // Holding must be set before Initialize, so that the answer waits for CompleteInitialize and
    // can be raised from a worker.
    sdk.SetInitializeHeld(true);
    sdk.Initialize(Config(), [&] { initialized = true; });
    sdk.SetLoadOutcome(AdFormat::Interstitial, TestAdsSdk::Outcome::Hold);
    sdk.SetLoadOutcome(AdFormat::Rewarded, TestAdsSdk::Outcome::Fail, "No fill");

    // OnWorker joins its thread, so the answer has been raised by the next line. The flag still
    // being false therefore means that the callback is queued, not that the worker is late.
    OnWorker([&] { sdk.CompleteInitialize(); });
    EXPECT_FALSE(initialized);
    queue.Drain();
    EXPECT_TRUE(initialized);

    sdk.LoadInterstitial("unit-i", {}, heard.Load("interstitial"));
    sdk.LoadRewarded("unit-r", {}, heard.Load("rewarded"));
    OnWorker([&] { EXPECT_TRUE(sdk.SucceedPending(AdFormat::Interstitial)); });
    EXPECT_TRUE(heard.events.empty());  // neither inside the calls nor on the worker
    queue.Drain();
    // In answer order: the failure answered at once, the held load on command.
    EXPECT_EQ(heard.events, (Events{"rewarded failed: No fill", "interstitial loaded"}));
    EXPECT_TRUE(heard.AllOnThisThread());
    // The record holds the calls a game makes, in call order. The scripting calls, such as
    // SetLoadOutcome and SucceedPending, do not appear in it.
    EXPECT_EQ(sdk.Calls(), (Events{"Initialize(app-1)", "LoadInterstitial(unit-i)", "LoadRewarded(unit-r)"}));
}

TEST(TestAdsSdk, LoadsAnswerAsScripted) {
    struct Case {
        const char* what;
        TestAdsSdk::Outcome outcome;
        int delayTicks;
        std::function<void(TestAdsSdk&)> command;  // run after the delay; empty for none
        // How many ticks must pass in silence. It equals the delay for delayed answers; for held
        // loads it is 5, to show that ticking does not release them.
        int ticksBeforeAnswer;
        std::string expected;
    };
    const Case cases[] = {
        {"succeeds at once", TestAdsSdk::Outcome::Succeed, 0, {}, 0, "ad loaded"},
        {"fails at once", TestAdsSdk::Outcome::Fail, 0, {}, 0, "ad failed: No fill"},
        {"succeeds after 3 ticks", TestAdsSdk::Outcome::Succeed, 3, {}, 3, "ad loaded"},
        {"fails after 2 ticks", TestAdsSdk::Outcome::Fail, 2, {}, 2, "ad failed: No fill"},
        // A held load ignores ticks and answers only on command.
        {"held then failed", TestAdsSdk::Outcome::Hold, 0,
         [](TestAdsSdk& sdk) { EXPECT_TRUE(sdk.FailPending(AdFormat::Rewarded, "Timeout")); }, 5, "ad failed: Timeout"},
        {"held then succeeded", TestAdsSdk::Outcome::Hold, 0,
         [](TestAdsSdk& sdk) { EXPECT_TRUE(sdk.SucceedPending(AdFormat::Rewarded)); }, 5, "ad loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainThreadQueue queue;
        TestAdsSdk sdk(queue);
        Initialize(sdk, queue);
        // No message is given here, so a scripted failure carries the default text "No fill".
        sdk.SetLoadOutcome(AdFormat::Rewarded, c.outcome);
        sdk.SetLoadDelayTicks(AdFormat::Rewarded, c.delayTicks);
        Heard heard;
        sdk.LoadRewarded("unit-r", {}, heard.Load("ad"));
        // Draining before each tick proves that the ticks so far have posted nothing. With a delay
        // of 3, the drains before ticks 1, 2 and 3 find nothing, and the answer raised by tick 3
        // is delivered by the drain after the loop.
        for (int tick = 0; tick < c.ticksBeforeAnswer; ++tick) {
            queue.Drain();
            EXPECT_TRUE(heard.events.empty()) << "answered early, before tick " << tick + 1;
            sdk.Tick();
        }
        if (c.command) c.command(sdk);
        // With no delay the loop is skipped, and this drain delivers an answer queued by the load
        // call itself.
        queue.Drain();
        EXPECT_EQ(heard.events, (Events{c.expected}));
        // Covers both outcomes: a loaded ad can be shown, and the id left by a failed load cannot.
        EXPECT_EQ(sdk.CanShow(heard.lastLoad.ad), heard.lastLoad.Succeeded());
    }
}

// Readiness is judged when the load is called, not when its answer is delivered. The initialise
// answer is ahead of the early load's in the queue, yet that load still fails.
TEST(TestAdsSdk, LoadBeforeInitializeHasAnsweredFails) {
    MainThreadQueue queue;
    TestAdsSdk sdk(queue);
    Heard heard;
    sdk.Initialize(Config(), nullptr);
    sdk.LoadInterstitial("unit-i", {}, heard.Load("early"));  // the SDK is not ready until its answer runs
    queue.Drain();
    sdk.LoadInterstitial("unit-i", {}, heard.Load("later"));
    queue.Drain();
    EXPECT_EQ(heard.events, (Events{"early failed: not initialised", "later loaded"}));
}

TEST(TestAdsSdk, ShownAdsRewardOrSkipThenCloseOnTheMainThread) {
    struct Case {
        const char* what;
        bool earns;
        Events expected;
    };
    const Case cases[] = {
        // The reward answer always comes before the close.
        {"watched", true, {"rewarded shown", "reward 5 coins", "rewarded closed"}},
        {"closed early", false, {"rewarded shown", "no reward", "rewarded closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainThreadQueue queue;
        TestAdsSdk sdk(queue);
        Initialize(sdk, queue);
        Heard heard;
        sdk.LoadRewarded("unit-r", {}, heard.Load("rewarded"));
        queue.Drain();
        const AdId ad = heard.lastLoad.ad;
        // Removes the load's own event, so the expected lists hold only what showing the ad
        // produces.
        heard.events.clear();
        // Events are attached by ad id, which is known only after the load has answered, and must
        // be in place before the ad is shown.
        sdk.SetEvents(ad, heard.Events("rewarded"));

        sdk.ShowRewarded(ad, heard.Reward());
        // The ad takes the screen inside the call, while its "shown" event still waits in the
        // queue.
        EXPECT_EQ(sdk.ShowingAd(), ad);
        EXPECT_FALSE(sdk.CanShow(ad));
        // Earning has to come before closing. When nothing was earned, CloseShown alone yields
        // both the "no reward" answer and the close event.
        OnWorker([&] {
            if (c.earns) sdk.EarnReward({5.0, "coins"});
            sdk.CloseShown();
        });
        EXPECT_TRUE(heard.events.empty());
        queue.Drain();
        EXPECT_EQ(heard.events, c.expected);
        EXPECT_TRUE(heard.AllOnThisThread());
        EXPECT_EQ(sdk.ShowingAd(), kNoAd);
        EXPECT_FALSE(sdk.CanShow(ad));  // a closed ad is spent
    }
}

TEST(TestAdsSdk, InterstitialShowsOnceAndDestroyedAdsGoQuiet) {
    MainThreadQueue queue;
    TestAdsSdk sdk(queue);
    Initialize(sdk, queue);
    Heard heard;
    sdk.LoadInterstitial("unit-i", {}, heard.Load("first"));
    sdk.LoadInterstitial("unit-i", {}, heard.Load("second"));
    queue.Drain();
    const AdId second = heard.lastLoad.ad;
    // Relies on the double answering in request order and numbering its ads one after another: the
    // last answer is the second ad's, so the first has the id just below it.
    const AdId first = second - 1;
    heard.events.clear();
    sdk.SetEvents(first, heard.Events("first"));
    sdk.SetEvents(second, heard.Events("second"));

    LogCapture capture;
    // Stands for an SDK that refuses to show an ad it has loaded. The refused attempt warns but
    // does not spend the ad, which shows normally once the block is lifted.
    sdk.SetShowBlocked(true);
    EXPECT_FALSE(sdk.CanShow(first));
    sdk.ShowInterstitial(first);
    EXPECT_EQ(sdk.ShowingAd(), kNoAd);
    EXPECT_EQ(capture.Count("Ad " + std::to_string(first) + " cannot be shown now"), 1u);
    sdk.SetShowBlocked(false);

    sdk.ShowInterstitial(first);
    EXPECT_FALSE(sdk.CanShow(second));  // the screen is taken
    sdk.CloseShown();
    sdk.ShowInterstitial(first);  // spent: warns, shows nothing
    // The capture counts from its creation: one warning from the blocked attempt and one from this
    // attempt on the spent ad.
    EXPECT_EQ(capture.Count("Ad " + std::to_string(first) + " cannot be shown now"), 2u);

    sdk.Destroy(second);
    EXPECT_FALSE(sdk.CanShow(second));
    // Its events are still attached, but a destroyed ad can't be shown, so neither "second shown"
    // nor "second closed" may turn up.
    sdk.ShowInterstitial(second);
    queue.Drain();
    // Nothing was drained since the loads, so this list covers the whole sequence. Three attempts
    // to show the first ad gave one shown and one closed event.
    EXPECT_EQ(heard.events, (Events{"first shown", "first closed"}));
    sdk.Destroy(first);
    EXPECT_EQ(sdk.LiveAds(), 0u);
    EXPECT_EQ(sdk.Calls().back(), "Destroy(" + std::to_string(first) + ")");
}

// The house ads with Config(): close after 2 s, reward after 4 s.
class HouseAdsTest : public ::testing::Test {
protected:
    // Draining here runs the initialise answer, so each test starts with a ready service and an
    // empty queue.
    void SetUp() override {
        ads.Initialize(Config(), nullptr);
        queue.Drain();
    }
    // Loads an ad, delivers the answer and attaches the events. The event list is cleared in
    // between, so a test sees only what happens from the show onwards.
    AdId Load(AdFormat format) {
        if (format == AdFormat::Interstitial) {
            ads.LoadInterstitial("unit-i", {}, heard.Load("load"));
        } else {
            ads.LoadRewarded("unit-r", {}, heard.Load("load"));
        }
        queue.Drain();
        EXPECT_TRUE(heard.lastLoad.Succeeded());
        heard.events.clear();
        ads.SetEvents(heard.lastLoad.ad, heard.Events("ad"));
        return heard.lastLoad.ad;
    }
    // Ticks the panel in steps of `dt` real seconds for `seconds`, draining after each like the frame loop.
    void Run(float seconds, float dt = 0.25f) {
        // The small margin keeps rounding in the summed steps from adding a tick. Run(1.5f) makes
        // six ticks of 0.25 s, and the test of a seventh, at t = 1.5, fails.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            ads.Tick(dt);
            queue.Drain();
        }
    }

    // Declared before the service because the service is built on it: members are constructed in
    // this order and destroyed in reverse.
    MainThreadQueue queue;
    HouseAdsService ads{queue};
    Heard heard;
};

TEST_F(HouseAdsTest, PlacementsLoadByTheConfiguredUnitIdsOnly) {
    struct Case {
        const char* what;
        bool rewarded;
        std::string unitId;
        std::string expected;
    };
    const Case cases[] = {
        {"interstitial unit", false, "unit-i", "ad loaded"},
        {"rewarded unit", true, "unit-r", "ad loaded"},
        // Each unit id names one placement: the other format's id is not a valid unit.
        {"rewarded unit as interstitial", false, "unit-r", "ad failed: unknown ad unit \"unit-r\""},
        {"interstitial unit as rewarded", true, "unit-i", "ad failed: unknown ad unit \"unit-i\""},
        {"empty unit", false, "", "ad failed: unknown ad unit \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.events.clear();
        if (c.rewarded) {
            ads.LoadRewarded(c.unitId, {}, heard.Load("ad"));
        } else {
            ads.LoadInterstitial(c.unitId, {}, heard.Load("ad"));
        }
        // A refusal is queued like any other answer and never arrives inside the load call.
        EXPECT_TRUE(heard.events.empty());
        queue.Drain();
        EXPECT_EQ(heard.events, (Events{c.expected}));
    }

    // A service that is never initialised, on a queue of its own. Its answer is read with back()
    // because the last case's event is still in the list.
    MainThreadQueue otherQueue;
    HouseAdsService uninitialized(otherQueue);
    uninitialized.LoadInterstitial("unit-i", {}, heard.Load("early"));
    otherQueue.Drain();
    EXPECT_EQ(heard.events.back(), "early failed: house ads are not initialised");
}

TEST_F(HouseAdsTest, InterstitialPanelClosesOnlyAfterItsCountdown) {
    const AdId ad = Load(AdFormat::Interstitial);
    ads.ShowInterstitial(ad);
    // Only the event needs this drain; the panel's state is set by the show call.
    queue.Drain();
    EXPECT_EQ(heard.events, (Events{"ad shown"}));
    EXPECT_TRUE(ads.Panel().isVisible);
    EXPECT_EQ(ads.Panel().unitId, "unit-i");
    EXPECT_FALSE(ads.Panel().canClose);
    EXPECT_FLOAT_EQ(ads.Panel().closeCountdownSeconds, 2.0f);

    // Six ticks of 0.25 s leave 0.5 s of the 2 s countdown. Closing is then refused, and the
    // refusal must leave the panel and its countdown as they were.
    Run(1.5f);
    EXPECT_FLOAT_EQ(ads.Panel().closeCountdownSeconds, 0.5f);
    EXPECT_FALSE(ads.Close());
    ads.Tick(0.0f);  // a paused frame does not count down
    EXPECT_FLOAT_EQ(ads.Panel().closeCountdownSeconds, 0.5f);
    // Two more ticks bring the countdown to zero, which allows closing.
    Run(0.5f);
    EXPECT_TRUE(ads.Panel().canClose);
    // An interstitial has no reward, so its progress stays at zero however long it is up.
    EXPECT_FLOAT_EQ(ads.Panel().rewardProgress, 0.0f);

    EXPECT_TRUE(ads.Close());
    EXPECT_FALSE(ads.Panel().isVisible);
    EXPECT_EQ(heard.events, (Events{"ad shown"}));  // the close event waits for the queue
    queue.Drain();
    EXPECT_EQ(heard.events, (Events{"ad shown", "ad closed"}));
    EXPECT_TRUE(heard.AllOnThisThread());
    EXPECT_FALSE(ads.CanShow(ad));
    EXPECT_FALSE(ads.Close());  // nothing is showing
}

TEST_F(HouseAdsTest, RewardedPanelReportsCompletionOrSkip) {
    struct Case {
        const char* what;
        float watchedSeconds;
        Events expected;
    };
    // The first case runs 16 ticks and reaches progress 1. The second runs 10, which is past the 2
    // s countdown but only 2.5 / 4 = 0.625 of the way to the reward.
    const Case cases[] = {
        // Up for the whole 4 s: the configured reward, then the close.
        {"watched to the end", 4.0f, {"ad shown", "reward 5 coins", "ad closed"}},
        // Closable after 2 s, but closing then earns nothing.
        {"closed after the countdown", 2.5f, {"ad shown", "no reward", "ad closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh ad, since a closed one is spent; Load() also clears the events
        // of the previous case.
        const AdId ad = Load(AdFormat::Rewarded);
        ads.ShowRewarded(ad, heard.Reward());
        Run(c.watchedSeconds);
        EXPECT_EQ(ads.Panel().isRewardEarned, c.watchedSeconds >= 4.0f);
        EXPECT_FLOAT_EQ(ads.Panel().rewardProgress, std::min(1.0f, c.watchedSeconds / 4.0f));
        // Asserted because the reward answer and the close event both depend on the panel really
        // closing.
        ASSERT_TRUE(ads.Close());
        queue.Drain();
        EXPECT_EQ(heard.events, c.expected);
        ads.Destroy(ad);
    }
}

// A rewarded panel may be closed as soon as either the countdown ends or the reward is earned, so
// a long close delay does not hold back a player who has watched to the end.
TEST_F(HouseAdsTest, EarnedRewardMayBeCollectedBeforeALongerCountdown) {
    AdsConfig config = Config();
    config.house.closeDelaySeconds = 10.0f;
    // Initialising again replaces the timings from SetUp: the reward still takes 4 s, but the
    // countdown now takes 10 s.
    ads.Initialize(config, nullptr);
    const AdId ad = Load(AdFormat::Rewarded);
    ads.ShowRewarded(ad, heard.Reward());
    // After 15 ticks the reward lacks 0.25 s and the countdown 6.25 s, so neither allows closing.
    Run(3.75f);
    EXPECT_FALSE(ads.Close());
    // One tick more completes the 4 s. The reward alone opens the panel for closing, with 6 s of
    // the countdown left.
    Run(0.25f);
    EXPECT_TRUE(ads.Panel().canClose);
    EXPECT_TRUE(ads.Close());
    queue.Drain();
    EXPECT_EQ(heard.events, (Events{"ad shown", "reward 5 coins", "ad closed"}));
}

TEST_F(HouseAdsTest, DestroyingTheShownAdTakesThePanelDownWithoutEvents) {
    const AdId ad = Load(AdFormat::Interstitial);
    ads.ShowInterstitial(ad);
    queue.Drain();
    // Drops "ad shown", so the empty list at the end speaks only for what follows the destroy.
    heard.events.clear();
    ads.Destroy(ad);
    EXPECT_FALSE(ads.Panel().isVisible);
    // Runs past the 2 s countdown, when a panel still counting would have become closable.
    Run(3.0f);
    EXPECT_FALSE(ads.Close());
    queue.Drain();
    EXPECT_TRUE(heard.events.empty());
}

TEST(AdsConfig, ReadsIdsAndHouseTimingsFromTheDeploymentFile) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "ads.json";
    WriteFile(file, R"({"appId": "app-7", "interstitialUnitId": "house-interstitial",
                        "rewardedUnitId": "house-rewarded",
                        "house": {"closeDelaySeconds": 3, "rewardedDurationSeconds": 12.5, "rewardType": "coins"}})");
    const std::optional<AdsConfig> config = AdsConfig::LoadFromFile(file);
    // Asserted because every line below dereferences the optional.
    ASSERT_TRUE(config);
    EXPECT_EQ(config->appId, "app-7");
    EXPECT_EQ(config->interstitialUnitId, "house-interstitial");
    EXPECT_EQ(config->rewardedUnitId, "house-rewarded");
    EXPECT_FLOAT_EQ(config->house.closeDelaySeconds, 3.0f);
    EXPECT_FLOAT_EQ(config->house.rewardedDurationSeconds, 12.5f);
    EXPECT_DOUBLE_EQ(config->house.rewardAmount, 1.0);  // not in the file: the default
    EXPECT_EQ(config->house.rewardType, "coins");

    // The placements the house ads serve are the file's, not built-in names.
    MainThreadQueue queue;
    HouseAdsService ads(queue);
    Heard heard;
    ads.Initialize(*config, nullptr);
    ads.LoadInterstitial("house-interstitial", {}, heard.Load("interstitial"));
    ads.LoadRewarded("house-rewarded", {}, heard.Load("rewarded"));
    // "unit-r" is valid in Config() but is not in this file, so it must be refused.
    ads.LoadRewarded("unit-r", {}, heard.Load("elsewhere"));
    queue.Drain();
    EXPECT_EQ(heard.events,
              (Events{"interstitial loaded", "rewarded loaded", "elsewhere failed: unknown ad unit \"unit-r\""}));
}

TEST(AdsConfig, BadContentIsOneErrorNamingTheFileAndTheProblem) {
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    // Three valid ids to splice into the house cases, so the house section is the only thing wrong
    // in them.
    const std::string ids = R"("appId": "a", "interstitialUnitId": "i", "rewardedUnitId": "r")";
    // The first text is 10 characters long and ends where a value should start, so the error
    // points at column 11, just past the end. The other problems concern valid JSON and name the
    // key at fault by its full path, such as "house.closeDelaySeconds".
    const Case cases[] = {
        {"not JSON", "{\"appId\": ", "appId (line 1, column 11): invalid JSON"},
        {"not an object", "[1, 2]", "the top level must be an object"},
        {"missing id", R"({"appId": "a", "rewardedUnitId": "r"})", "missing \"interstitialUnitId\""},
        {"empty id", R"({"appId": "a", "interstitialUnitId": "i", "rewardedUnitId": ""})",
         "\"rewardedUnitId\" must be a non-empty string"},
        {"house not an object", "{" + ids + R"(, "house": 5})", "\"house\" must be an object"},
        {"negative delay", "{" + ids + R"(, "house": {"closeDelaySeconds": -1}})",
         "\"house.closeDelaySeconds\" must be a finite number of at least 0"},
        // Beyond float range: read as infinity it would keep the panel up for good.
        {"delay out of range", "{" + ids + R"(, "house": {"closeDelaySeconds": 1e40}})",
         "\"house.closeDelaySeconds\" must be a finite number of at least 0"},
        {"duration as text", "{" + ids + R"(, "house": {"rewardedDurationSeconds": "15"}})",
         "\"house.rewardedDurationSeconds\" must be a finite number of at least 0"},
        {"reward type not text", "{" + ids + R"(, "house": {"rewardType": 3}})",
         "\"house.rewardType\" must be a string"},
    };
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "ads.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.text);
        // Made anew for each case, so the single line expected below comes from this load alone.
        LogCapture capture;
        std::string error;
        EXPECT_FALSE(AdsConfig::LoadFromFile(file, &error));
        // rfind with position 0 matches only at the start of the text, so the message must begin
        // with the file and then the problem.
        EXPECT_EQ(error.rfind("Ads config " + file.string() + ": " + c.problem, 0), 0u) << error;
        ASSERT_EQ(capture.Lines().size(), 1u);
        // The logged line and the text handed back to the caller are the same.
        EXPECT_EQ(capture.Lines()[0], error);
    }
}

// The file is read as every content file is: what is not a regular file is refused without blocking or reading
// without end, a file too large is refused before it is read, and a huge token is never echoed back whole.
TEST(AdsConfig, APipeADeviceOrAHugeTokenIsRefusedInOneShortLine) {
    TempDir dir;
    const std::filesystem::path fifo = dir.Path() / "fifo.json";
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a loader
    // that did not check the file type first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = dir.Path() / "zero.json";
    // A device reached through a link: the type check has to look at the link's target. Reading
    // /dev/zero would never come to an end.
    std::filesystem::create_symlink("/dev/zero", zero);
    // Three megabytes in one string, far over the 65536-byte limit, so this file is refused for
    // its size although its JSON is well formed.
    const std::string token(3 * 1024 * 1024, 'x');
    const std::filesystem::path huge = dir.Path() / "huge.json";
    WriteFile(huge, "{\"appId\": \"" + token + "\"}");
    const std::filesystem::path bare = dir.Path() / "bare.json";
    // 60 * 1024 is 61440 bytes, under the limit, so this file gets as far as the parser and fails
    // there.
    WriteFile(bare, std::string(60 * 1024, 'y'));  // within the size limit, and no JSON
    const struct {
        std::filesystem::path file;
        const char* problem;
    } cases[] = {
        {dir.Path() / "missing.json", "expected a readable file"},
        {fifo, "expected a regular file, not a device, pipe or socket"},
        {zero, "expected a regular file, not a device, pipe or socket"},
        {huge, "expected at most 65536 bytes"},
        {bare, "invalid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        LogCapture capture;
        std::string error;
        EXPECT_FALSE(AdsConfig::LoadFromFile(c.file, &error));
        EXPECT_EQ(error.rfind("Ads config " + c.file.string() + ": ", 0), 0u) << error;
        // Searched for anywhere after the prefix, because a parse error may put its position
        // before the problem.
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Matters most for bare.json, whose single token of 61440 characters would swamp the log
        // if the message quoted it whole.
        EXPECT_LE(error.size(), kMaxMessageChars + 20);
        ASSERT_EQ(capture.Lines().size(), 1u);
    }
}

}  // namespace
}  // namespace engine
