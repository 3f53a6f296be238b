// Drawing a small scene through the real window backend and reading the screenshot back. Skips where there is
// no display or GL driver (run under xvfb-run, or with SDL_VIDEODRIVER=offscreen).
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gl/GlDisplay.h"
#include "platform/math/Rotations.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Terrain.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

// Pixels are stored row by row, three bytes each. In a 320-pixel-wide image At(160, 5) starts at
// byte (5 * 320 + 160) * 3 = 5280. At does not check its range, so x and y must lie inside the
// image.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Pixel (x, y) with y counted from the top.
    const unsigned char* At(int x, int y) const { return &rgb[static_cast<size_t>((y * width + x) * 3)]; }
};

// A file that cannot be read gives an image with no pixels, so the tests assert the width before
// they call At.
Image Load(const std::string& path) {
    Image image;
    int channels = 0;
    // The last argument makes the loader deliver three channels whatever the file holds; channels
    // receives the file's own count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (data) {
        // The pixels are copied into the vector because the loader's buffer has to be given back
        // with stbi_image_free.
        image.rgb.assign(data, data + image.width * image.height * 3);
        stbi_image_free(data);
    }
    return image;
}

// Keeps the video subsystem and the GL driver loaded for the whole run, as the game does. Mesa's drivers hold a
// few allocations in their own globals; unloading the driver between tests would turn those into reported leaks
// in sanitizer builds, though they are not ours.
class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        // SDL counts the users of a subsystem, so this extra initialisation keeps video up when a
        // test's display shuts its own down. If video is unavailable nothing is loaded and the
        // tests skip by themselves.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};
// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object and deletes it.
const ::testing::Environment* const keepGlDriverLoaded = ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.MakeCurrent();
        engine.AddSubsystem<RenderSystem>();
        WindowOptions options;
        options.title = "render test";
        // The pixel positions in the tests below are worked out for a 320 by 240 picture and must
        // change with this size.
        options.width = 320;
        options.height = 240;
        options.vsync = false;
        display = GlDisplay::Attach(engine, options);
        // A skip in SetUp leaves out the test body, but TearDown still runs; display is null then
        // and written is empty, so there is nothing to remove.
        if (!display) GTEST_SKIP() << "no display or GL driver here";
    }
    void TearDown() override {
        // Setting this variable to any value, even an empty one, leaves the pictures in the
        // temporary directory for a look by eye.
        if (!std::getenv("VILLAGE_KEEP_SCREENSHOTS")) {
            for (const std::string& path : written) std::filesystem::remove(path);
        }
    }

    // The request is carried out by the next frame, so the scene also moves on by 0.02 s with each
    // shot. The path is noted for removal in TearDown.
    std::string Shoot(const std::string& name) {
        const std::string path = ::testing::TempDir() + name;
        display->RequestScreenshot(path);
        engine.Frame(0.02f);
        EXPECT_TRUE(display->lastScreenshotSucceeded());
        written.push_back(path);
        return path;
    }

    void BuildScene() {
        GameObject& cameraObject = engine.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 3, -10});
        // Tilted 10 degrees down from height 3, the view axis is at height 3 - 10 * tan(10°),
        // about 1.24, when it reaches z = 0. The box centre at height 1 therefore appears just
        // below the middle row.
        cameraObject.transform().SetRotation(math::Euler(10, 0, 0));
        camera = &cameraObject.AddComponent<Camera>();

        engine.CreateObject("Settings").AddComponent<RenderSettings>();

        GameObject& ground = engine.CreateObject("Ground");
        // The position is a corner of the terrain, not its centre: -100 plus the size of 200 spans
        // -100 to 100 on both axes.
        ground.transform().SetPosition({-100, 0, -100});
        auto& terrain = ground.AddComponent<Terrain>();
        terrain.size = {200, 10, 200};
        // Grass everywhere but a band of asphalt from x = 0 to 50 (the right half of the view).
        std::vector<float> weights;
        for (int cell = 0; cell < 16 * 16; ++cell) {
            // Each cell is 200 / 16 = 12.5 units wide, so column 8 starts at -100 + 8 * 12.5 = 0
            // and column 12 at 50. The columns run along x, and every row repeats the same band.
            const bool road = cell % 16 >= 8 && cell % 16 < 12;
            // Each cell takes three weights, one per ground layer, that add up to 1: the second is
            // grass and the third asphalt, while the first stays unused.
            weights.insert(weights.end(), {0.0f, road ? 0.0f : 1.0f, road ? 1.0f : 0.0f});
        }
        // ASSERT_TRUE returns from the function it stands in, which works only because BuildScene
        // returns void.
        ASSERT_TRUE(terrain.SetWeights(16, weights));

        GameObject& box = engine.CreateObject("Box");
        box.transform().SetPosition({0, 1, 0});
        box.AddComponent<MeshFilter>().primitive = PrimitiveType::Box;
        auto& renderer = box.AddComponent<MeshRenderer>();
        renderer.material().SetColorValue(Color{0.8f, 0.05f, 0.05f, 1});

        GameObject& lamp = engine.CreateObject("Lamp");
        lamp.transform().SetPosition({3, 2, -2});
        lamp.transform().SetRotation(math::Euler(45, 0, 0));
        auto& light = lamp.AddComponent<Light>();
        light.type = LightType::Spot;
        light.intensity = 4;
        light.range = 15;
        light.spotAngle = 50;

        GameObject& smoke = engine.CreateObject("Smoke");
        smoke.transform().SetPosition({-2, 1, 0});
        // Turning by -90 degrees about x points the object's forward axis straight up.
        smoke.transform().SetRotation(math::Euler(-90, 0, 0));
        auto& particles = smoke.AddComponent<ParticleSystem>();
        particles.startSpeed = 1.0f;
        particles.startSize = 0.6f;
        particles.startColor = Color{0.6f, 0.6f, 0.6f, 0.6f};
        // All twenty particles are made at once, so the smoke does not depend on how long the
        // scene has run.
        particles.Emit(20);
    }

    Engine engine;
    // The fixture holds plain pointers and deletes neither: display is set in SetUp, and camera
    // stays null in a test that does not call BuildScene.
    GlDisplay* display = nullptr;
    Camera* camera = nullptr;
    std::vector<std::string> written;
};

TEST_F(GlRenderTest, SceneShowsSkyAboveGroundBelowAndTheBoxInFront) {
    BuildScene();
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    const Image image = Load(Shoot("gl_render_scene.png"));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);

    const unsigned char* sky = image.At(160, 5);
    EXPECT_GT(sky[2], sky[0]) << "sky is blue";
    EXPECT_GT(sky[2], 150);
    // Eight rows above the bottom edge and left of the middle, this point lies on the near ground
    // where x is below 0, outside the asphalt band.
    const unsigned char* grass = image.At(60, 232);
    EXPECT_GT(grass[1], grass[0] + 20) << "grass is green";
    EXPECT_GT(grass[1], grass[2] + 20);
    // Right of the middle and below the horizon, this point falls in the band from x = 0 to 50.
    // Grey is tested as red and green lying within 20 of each other.
    const unsigned char* road = image.At(300, 150);
    EXPECT_LT(std::abs(road[1] - road[0]), 20) << "asphalt is grey";
    EXPECT_LT(road[1], grass[1]);
    const unsigned char* box = image.At(160, 128);
    // The material's red is sixteen times its green and blue, so asking for a factor of two leaves
    // ample room for what the lights add.
    EXPECT_GT(box[0], 2 * box[1]) << "the red box faces the camera (front faces are kept)";
    EXPECT_GT(box[0], 2 * box[2]);
}

TEST_F(GlRenderTest, EmissionGlowsOnlyWhileItsKeywordIsOn) {
    BuildScene();
    GameObject& lens = engine.CreateObject("Lens");
    lens.transform().SetPosition({-3, 3, 0});  // about pixel (97, 83) from the top left
    lens.AddComponent<MeshFilter>().primitive = PrimitiveType::Sphere;
    Material& material = lens.AddComponent<MeshRenderer>().material();
    material.SetColorValue(Color{0.05f, 0.05f, 0.05f, 1});
    material.SetColor(Material::kEmissionColor, Color{1, 1, 0, 1});
    material.EnableKeyword(Material::kEmissionKeyword);
    const Image lit = Load(Shoot("gl_render_emission_on.png"));
    material.DisableKeyword(Material::kEmissionKeyword);
    const Image dark = Load(Shoot("gl_render_emission_off.png"));
    ASSERT_EQ(lit.width, 320);
    ASSERT_EQ(dark.width, 320);
    // An emission of 1 comes out of the filmic curve a little below white.
    const unsigned char* on = lit.At(97, 83);
    EXPECT_GT(on[0], 190);
    EXPECT_GT(on[1], 190);
    EXPECT_LT(on[2], 150);
    const unsigned char* off = dark.At(97, 83);
    EXPECT_LT(off[0], 120) << "without the keyword the emission colour is ignored";
}

TEST_F(GlRenderTest, NoMainCameraShowsAMessage) {
    LogCapture capture;
    // Two frames are drawn without a camera while the log is captured, so the count of one below
    // shows that the message is logged once and not on every frame.
    Shoot("gl_render_nocamera_warmup.png");
    const Image image = Load(Shoot("gl_render_nocamera.png"));
    ASSERT_EQ(image.width, 320);
    EXPECT_TRUE(display->renderer().showingNoCameraMessage());
    EXPECT_EQ(capture.Count("No main camera: the screen shows a message instead of the scene."), 1u);
    // The background is dark; the message puts bright pixels in the middle band.
    int bright = 0;
    for (int x = 0; x < image.width; ++x) {
        // The band covers 320 * 40 = 12800 pixels, and more than 50 bright ones are asked for,
        // which does not tie the test to a font or an exact text position. Red alone is enough to
        // tell light text from the dark background.
        for (int y = 100; y < 140; ++y) bright += image.At(x, y)[0] > 160 ? 1 : 0;
    }
    EXPECT_GT(bright, 50);
    EXPECT_LT(image.At(5, 5)[0], 40);
}

TEST_F(GlRenderTest, OverlayDrawsQuadsAndTextWithColourEmoji) {
    BuildScene();
    // The provider is called while a frame is drawn, so it takes effect in the shot below. It
    // receives the picture size and fills the overlay it is given.
    display->SetOverlayProvider([](Overlay& overlay, int width, int height) {
        OverlayQuad panel;
        // Overlay y counts up from the bottom and Image::At counts down from the top. Height 240
        // puts the centre at y = 200, which is row 40 of the picture; the panel covers 10 to 70
        // both ways, so pixel (40, 40) is its middle.
        panel.center = {40, static_cast<float>(height) - 40};  // top-left corner area
        panel.size = {60, 60};
        panel.color = Color{0.0f, 0.0f, 1.0f, 1.0f};
        overlay.quads.push_back(panel);
        OverlayText label;
        label.text = "Go \xF0\x9F\x9A\x9C";  // "Go" and a tractor emoji
        // y = 40 from the bottom is row 200 of the picture, the middle of the rows 180 to 219
        // searched below. The alignment centres the text on x = 160, so the emoji, its last
        // character, lies to the right of that.
        label.position = {static_cast<float>(width) * 0.5f, 40};
        label.alignment = {0.5f, 0.5f};
        label.fontSize = 40;
        overlay.texts.push_back(label);
    });
    const Image image = Load(Shoot("gl_render_overlay.png"));
    ASSERT_EQ(image.width, 320);
    const unsigned char* panel = image.At(40, 40);
    EXPECT_LT(panel[0], 10);
    EXPECT_GT(panel[2], 245) << "overlay colours are drawn as given";
    // White text is grey-scale; only the emoji brings saturated colour into the label's band.
    int colourful = 0;
    for (int y = 180; y < 220; ++y) {
        for (int x = 160; x < 240; ++x) {
            const unsigned char* p = image.At(x, y);
            const int high = std::max({p[0], p[1], p[2]});
            const int low = std::min({p[0], p[1], p[2]});
            // Grey has equal channels and so a spread near 0, while a pixel such as (200, 60, 40)
            // has 160 and counts. The limit on red keeps out greens and blues with little red in
            // them.
            colourful += (high - low > 80 && p[0] > 120) ? 1 : 0;
        }
    }
    EXPECT_GT(colourful, 20) << "the emoji is drawn in colour";
}

// Brightness of a pixel (y from the top), 0..255.
double Brightness(const Image& image, int x, int y) {
    const unsigned char* p = image.At(x, y);
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

double MeanBrightness(const Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += Brightness(image, x, y);
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

// A flat grass field lit by a sun from the left; the camera looks straight down on a 2 m block at the centre.
class GlLookTest : public GlRenderTest {
protected:
    void BuildField() {
        GameObject& cameraObject = engine.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 20, 0});
        cameraObject.transform().SetRotation(math::Euler(90, 0, 0));
        camera = &cameraObject.AddComponent<Camera>();
        camera->fieldOfView = 40;
        auto& settings = engine.CreateObject("Settings").AddComponent<RenderSettings>();
        settings.sunDirection = {1.0f, -1.0f, 0.0f};  // travelling to +x: shadows fall to the right
        settings.fogEnabled = false;
        GameObject& ground = engine.CreateObject("Ground");
        ground.transform().SetPosition({-100, 0, -100});
        terrain = &ground.AddComponent<Terrain>();
        terrain->size = {200, 10, 200};
        std::vector<float> weights;
        for (int cell = 0; cell < 16 * 16; ++cell) weights.insert(weights.end(), {0.0f, 1.0f, 0.0f});
        ASSERT_TRUE(terrain->SetWeights(16, weights));
        GameObject& block = engine.CreateObject("Block");
        block.transform().SetPosition({0, 1, 0});
        auto& filter = block.AddComponent<MeshFilter>();
        filter.primitive = PrimitiveType::Box;
        filter.size = {2, 2, 2};
        block.AddComponent<MeshRenderer>().material().SetColorValue(Color{0.6f, 0.6f, 0.6f, 1});
    }
    Terrain* terrain = nullptr;
};

TEST_F(GlLookTest, ASunlitBlockCastsAShadowOnTheGroundBeside) {
    BuildField();
    const Image image = Load(Shoot("gl_look_shadow.png"));
    ASSERT_EQ(image.width, 320);
    EXPECT_TRUE(display->renderer().lastSceneStats().shadows);
    // 20 m up with a 40 degree view: 240 rows span about 14.6 m, so a metre is about 16 pixels. The block covers
    // x = -1..1 m, its shadow x = 1..3 m (to the right); the same band on the left is open ground.
    const int y0 = 110, y1 = 130;
    const double shadowed = MeanBrightness(image, 160 + 24, y0, 160 + 40, y1);
    const double open = MeanBrightness(image, 160 - 40, y0, 160 - 24, y1);
    EXPECT_LT(shadowed, open * 0.75) << "ground in the shadow is at least 25 % darker";

    // The low quality draws no shadow: the same two bands match.
    DisplayOptions& options = engine.AddSubsystem<DisplayOptions>();
    options.graphicsQuality = GraphicsQuality::Low;
    const Image low = Load(Shoot("gl_look_no_shadow.png"));
    EXPECT_FALSE(display->renderer().lastSceneStats().shadows);
    EXPECT_GT(MeanBrightness(low, 160 + 24, y0, 160 + 40, y1), MeanBrightness(low, 160 - 40, y0, 160 - 24, y1) * 0.9);
}

TEST_F(GlLookTest, TheGroundIsTexturedAndTheRoadShowsItsCentreDashesFromTheDriversSeat) {
    BuildField();
    // A straight road along z through the field, its weight painted as the asphalt layer.
    std::vector<float> weights;
    constexpr int kCells = 200;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const float x = -100.0f + (static_cast<float>(column) + 0.5f) * 200.0f / kCells;
            const bool road = std::abs(x - 10.0f) < 4.0f;
            weights.insert(weights.end(), {0.0f, road ? 0.0f : 1.0f, road ? 1.0f : 0.0f});
        }
    }
    ASSERT_TRUE(terrain->SetWeights(kCells, weights));
    terrain->SetRoads({TerrainRoad{{{10.0f, -100.0f}, {10.0f, 100.0f}}, false, 8.0f}});
    // The driver sits 2 m up on the right-hand lane, looking along the road.
    camera->transform().SetPosition({12, 2, -40});
    camera->transform().SetRotation(math::Euler(8, 0, 0));
    camera->fieldOfView = 60;
    const Image image = Load(Shoot("gl_look_road.png"));
    ASSERT_EQ(image.width, 320);

    // The centre line lies 2 m to the driver's left: scan each row of the lower half for a bright, narrow peak
    // left of the middle, and count the rows that show one. Dashes give runs of such rows with gaps between.
    int rowsWithPaint = 0;
    int runs = 0;
    bool inRun = false;
    for (int y = 130; y < 230; ++y) {
        double road = 0.0;
        for (int x = 170; x < 200; ++x) road += Brightness(image, x, y);
        road /= 30.0;
        double brightest = 0.0;
        for (int x = 60; x < 160; ++x) brightest = std::max(brightest, Brightness(image, x, y));
        const bool paint = brightest > road + 40.0;
        rowsWithPaint += paint ? 1 : 0;
        if (paint && !inRun) ++runs;
        inRun = paint;
    }
    EXPECT_GT(rowsWithPaint, 10) << "white paint on the asphalt";
    EXPECT_GE(runs, 2) << "the centre line is dashed";

    // The grass beside the road is not flat colour: brightness varies from pixel to pixel.
    double sum = 0.0, square = 0.0;
    int count = 0;
    for (int y = 200; y < 236; ++y) {
        for (int x = 2; x < 40; ++x) {
            const double v = Brightness(image, x, y);
            sum += v;
            square += v * v;
            ++count;
        }
    }
    const double mean = sum / count;
    EXPECT_GT(std::sqrt(square / count - mean * mean), 3.0);
    EXPECT_LE(display->renderer().lastSceneStats().drawCalls, 10);
}

}  // namespace
}  // namespace engine

// SDL's X11 video opens a D-Bus connection whose library keeps one buffer to the end; not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
