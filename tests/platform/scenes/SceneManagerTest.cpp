// The scene manager: deferred and asynchronous loads, held activation, scene-loaded, survivors, the scene list.
#include "ProbeComponents.h"
#include "SceneTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

// Runs frames until the worker has read the files (bounded; the reading itself takes milliseconds).
void FrameUntilRead(Engine& engine, const AsyncOperation& operation) {
    // Stops at progress 0.9, where a held load waits, or when the operation is done, which also
    // covers a load that fails. After 5000 rounds it gives up, so a stuck load makes the caller's
    // expectations fail instead of hanging the run.
    for (int i = 0; i < 5000 && operation.progress() < 0.9f && !operation.isDone(); ++i) {
        engine.Frame(0.01f);
        // The frame's 0.01 s is only simulated time; the worker needs real time to read. With at
        // least 1 ms of sleep per round, the limit allows five seconds or more.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Splits a load into its two stages: reading the files, which may finish while activation is
// forbidden, and the scene switch, which must wait for permission and then happen within one
// frame.
TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(manager.LoadNow("MainMenu").ok());
    int loadedEvents = 0;
    std::string loadedName;
    // Added after MainMenu is in, so the count covers only the load of Good.
    SceneManager::AddSceneLoadedListener([&](Scene& scene, LoadSceneMode mode) {
        ++loadedEvents;
        loadedName = scene.name;
        EXPECT_EQ(mode, LoadSceneMode::Single);
        // Raised after Awake: the new scene's objects are already awake.
        EXPECT_EQ(Counts(engine).awakes, 3);
    });

    auto operation = SceneManager::LoadSceneAsync("Good");
    // Must be set before the first frame runs, or the load could activate as soon as its files are
    // read.
    operation->SetAllowSceneActivation(false);
    FrameUntilRead(engine, *operation);
    // Five more frames show that the hold lasts and that 0.9 was not just a value seen in passing.
    for (int i = 0; i < 5; ++i) engine.Frame(0.01f);
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    // Ground belongs to the old scene: it must still be found during the hold and be gone once
    // Good has replaced it.
    EXPECT_NE(engine.Find("Ground"), nullptr);
    EXPECT_EQ(loadedEvents, 0);

    operation->SetAllowSceneActivation(true);
    engine.Frame(0.01f);
    EXPECT_TRUE(operation->isDone());
    EXPECT_FALSE(operation->failed());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(loadedName, "Good");
    EXPECT_EQ(engine.Find("Ground"), nullptr);
    // A further frame must not raise the event a second time.
    engine.Frame(0.01f);
    EXPECT_EQ(loadedEvents, 1);
}

// "Missing" is in the scene list, but the file it names does not exist, so the failure comes from
// reading and not from the name lookup.
TEST_F(SceneTest, AsyncLoadOfAMissingFileFailsWithOneLineAndKeepsTheScene) {
    ASSERT_TRUE(manager.LoadNow("MainMenu").ok());
    // Drops what the first load logged, so the single entry expected below belongs to the failed
    // load.
    logCapture.Clear();
    auto operation = SceneManager::LoadSceneAsync("Missing");
    FrameUntilRead(engine, *operation);
    // The helper may return at 0.9, before the failure has been reported; one more frame lets the
    // operation finish.
    engine.Frame(0.01f);
    ASSERT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->failed());
    // Asserted because the next line indexes the list. The operation's error names the file, while
    // the log entry names the scene.
    ASSERT_EQ(operation->errors().size(), 1u);
    EXPECT_THAT(operation->errors()[0], HasSubstr("scenes/DoesNotExist.json: expected a readable file"));
    EXPECT_EQ(logCapture.Entries().size(), 1u);
    EXPECT_THAT(logCapture.Entries().at(0).text, HasSubstr("Scene 'Missing' couldn't be loaded"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(SceneTest, DeferredLoadsReplaceTheSceneAtFrameEndAndSurvivorsStay) {
    GameObject& keeper = engine.CreateObject("Keeper");
    keeper.AddComponent<Ticker>();
    engine.DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain pointer would dangle.
    const Ref<GameObject> keeperRef(keeper);
    const Ref<GameObject> doomed(engine.CreateObject("Doomed"));
    // A listener owned by an object of the replaced scene is dropped with it, never called dangling.
    int ownedCalls = 0;
    // The last argument makes Doomed the owner. The count staying at zero after the load shows
    // that the listener goes with its owner before the event is raised.
    SceneManager::AddSceneLoadedListener([&](Scene&, LoadSceneMode) { ++ownedCalls; }, doomed.get());

    // Requested by its alias with a space; the active scene then reports its listed name,
    // "MainMenu".
    SceneManager::LoadScene("Main Menu");
    EXPECT_NE(SceneManager::GetActiveScene().name, "MainMenu");  // not before the end of the frame
    engine.Frame(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(ownedCalls, 0);

    SceneManager::LoadScene(1);
    engine.Frame(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    const Ref<GameObject> firstProbe(Object("Probe"));
    // Without this, an empty handle would let the later check that the old Probe is gone pass for
    // nothing.
    ASSERT_TRUE(firstProbe);

    // Reloading by build index (a restart) builds the scene afresh; its templates are shared, not rebuilt.
    GameObject* cartTemplate = manager.templates().Get("Cart");
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    engine.Frame(0.02f);
    EXPECT_FALSE(firstProbe);
    EXPECT_NE(Object("Probe"), nullptr);
    EXPECT_EQ(manager.templates().Get("Cart"), cartTemplate);

    // Read after the loads, so exactly one frame is measured. One more update means Keeper's
    // Ticker still runs, and runs once per frame.
    const int updates = Counts(engine).tickerUpdates;
    engine.Frame(0.02f);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(Counts(engine).tickerUpdates, updates + 1);

    logCapture.Clear();
    // An unlisted name is reported when the frame handles the request, and the current scene stays
    // active.
    SceneManager::LoadScene("Nowhere");
    engine.Frame(0.02f);
    EXPECT_TRUE(logCapture.ContainsFragment("Scene 'Nowhere' couldn't be loaded: it is not in the scene list"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");

    SceneManager::Quit();
    EXPECT_TRUE(engine.quitRequested());
}

// Template paths are resolved from the folder that holds "scenes": for <temp>/scenes/Yard.json,
// "templates/Crate.json" means <temp>/templates/Crate.json.
TEST_F(SceneTest, SceneLoadedByPathReadsItsTemplatesBesideItsOwnFolder) {
    // The manager's content folder is the fixtures'; this scene and its template live elsewhere.
    TempFolder elsewhere;
    elsewhere.Write("templates/Crate.json", R"({"template": "Crate", "root": {"name": "Crate"}})");
    const std::string scene = elsewhere.Write(
        "scenes/Yard.json",
        R"({"name": "Yard", "templates": ["templates/Crate.json"], "objects": [{"template": "Crate"}]})");
    const SceneLoadResult result = manager.LoadNow(scene);
    ASSERT_TRUE(result.ok()) << result.Summary();
    EXPECT_NE(Object("Crate"), nullptr);
}

TEST_F(SceneTest, TemplateListedThousandsOfTimesIsReadOnce) {
    TempFolder folder;
    folder.Write("templates/Crate.json", R"({"template": "Crate", "root": {"name": "Crate"}})");
    Json scene = {
        {"name", "Crates"}, {"templates", Json::array()}, {"objects", Json::array({{{"template", "Crate"}}})}};
    // Even rounds add the "./" spelling and odd rounds the plain one, 15000 of each. Ending with
    // one template requires comparing normalised paths, not the raw text.
    for (int i = 0; i < 30000; ++i)
        scene["templates"].push_back(i % 2 ? "templates/Crate.json" : "templates/./Crate.json");
    const std::string file = folder.Write("scenes/Crates.json", scene.dump());
    const SceneSource source = SceneLoaderJson::Read(file);
    ASSERT_TRUE(source.errors.empty());
    EXPECT_EQ(source.templates.size(), 1u);
    EXPECT_TRUE(manager.LoadNow(file).ok());
}

TEST(SceneListTest, TheGamesListHasItsScenesAndTheMainMenuAlias) {
    const std::string assets = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    SceneList list;
    std::string error;
    ASSERT_TRUE(list.Load(assets + "/scenes/list.json", assets, error)) << error;
    // Asserted because the lines below dereference entries 0 to 2. The order matters too, since a
    // position in the list is the scene's build index.
    ASSERT_GE(list.entries().size(), 3u);  // the three scenes of the game first; test scenes may follow
    EXPECT_EQ(list.Get(0)->name, "MainMenu");
    EXPECT_EQ(list.Get(1)->name, "LoadingScene");
    EXPECT_EQ(list.Get(2)->name, "Village");
    EXPECT_EQ(list.Find("Main Menu"), list.Find("MainMenu"));
    EXPECT_EQ(list.Get(2)->file, assets + "/scenes/Village.json");
}

TEST(SceneListTest, ABrokenListNamesTheFileAndEntry) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The broken lists are, in order: an alias that repeats another scene's name, an entry without
    // a file, JSON cut short, an absolute path, and a relative path that climbs out with "..".
    const Case cases[] = {
        {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "b.json", "aliases": ["A"]}]})",
         "scenes[1]: expected names used once in the list, but 'A' is used again"},
        {R"({"scenes": [{"name": "A"}]})", "scenes[0]: expected a scene"},
        {R"({"scenes": [)", "invalid JSON"},
        // scene files outside the content folder
        {R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})",
         "scenes[0].file: expected a relative path inside the asset folder, not '/etc/passwd'"},
        {R"({"scenes": [{"name": "A", "file": "scenes/../../../etc/hostname"}]})",
         "scenes[0].file: expected a relative path inside the asset folder"},
    };
    for (const Case& item : cases) {
        TempFolder folder;
        const std::string file = folder.Write("list.json", item.text);
        SceneList list;
        std::string error;
        EXPECT_FALSE(list.Load(file, folder.Path(), error));
        EXPECT_THAT(error, HasSubstr(file + ": "));
        EXPECT_THAT(error, HasSubstr(item.expected));
        // A failed load keeps nothing, not even the valid entry A that comes before the bad one in
        // the first case.
        EXPECT_TRUE(list.entries().empty());
    }
}

}  // namespace
}  // namespace engine::testing
