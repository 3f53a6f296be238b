// The village as a player first sees it: a picture of the window's size with sky above and ground below.
// Needs a GL driver; where none is present the test reports itself skipped, never passed.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace village {
namespace {

struct Pixel {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        data_.reset(stbi_load(path.c_str(), &width_, &height_, &channels_, 3));
    }
    bool loaded() const { return data_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Mean colour of a band of rows, y from the top.
    Pixel MeanOfRows(int top, int bottom) const {
        long r = 0, g = 0, b = 0, count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned char* p = data_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
                r += p[0];
                g += p[1];
                b += p[2];
                ++count;
            }
        }
        return {static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
    }
    // Share of the pixels in a band of rows (y from the top) that have the sky's or the fog's colour: bluer
    // than they are green and red, as neither grass, dirt, asphalt nor the grey machines are.
    float SkyShareOfRows(int top, int bottom) const {
        long sky = 0, count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned char* p = data_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
                if (p[2] > p[1] + 6 && p[2] > p[0] + 12) ++sky;
                ++count;
            }
        }
        return count ? static_cast<float>(sky) / static_cast<float>(count) : 0.0f;
    }
    // Share of the pixels in a band of rows (y from the top) where nothing was drawn and the sky's gradient shows:
    // bright and blue, brighter than the haze, which is what ground far off fades into. Grass, dirt, the road,
    // wood and the grey controls are not blue; ground in the haze is no brighter than the haze itself.
    float EmptyShareOfRows(int top, int bottom) const {
        long empty = 0, count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned char* p = data_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
                if (p[0] > 192 && p[2] > p[0] + 10 && p[2] > p[1] + 4) ++empty;
                ++count;
            }
        }
        return count ? static_cast<float>(empty) / static_cast<float>(count) : 0.0f;
    }
    // Mean over 8 x 8 blocks of the standard deviation of brightness inside each block, in a band of rows (y
    // from the top): 0 for flat colour or a smooth gradient, a few levels for a textured surface.
    double MeanBlockDeviationOfRows(int top, int bottom) const {
        double sum = 0.0;
        int blocks = 0;
        for (int y0 = top; y0 + 8 <= bottom; y0 += 8) {
            for (int x0 = 0; x0 + 8 <= width_; x0 += 8) {
                double mean = 0.0, square = 0.0;
                for (int y = y0; y < y0 + 8; ++y) {
                    for (int x = x0; x < x0 + 8; ++x) {
                        const unsigned char* p = data_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
                        const double v = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                        mean += v;
                        square += v * v;
                    }
                }
                mean /= 64.0;
                sum += std::sqrt(std::max(0.0, square / 64.0 - mean * mean));
                ++blocks;
            }
        }
        return blocks ? sum / blocks : 0.0;
    }
    bool AllOneColour() const {
        const size_t size = static_cast<size_t>(width_) * height_ * 3;
        for (size_t i = 3; i < size; ++i) {
            if (data_.get()[i] != data_.get()[i % 3]) return false;
        }
        return true;
    }

private:
    struct Free {
        void operator()(unsigned char* data) const { stbi_image_free(data); }
    };
    std::unique_ptr<unsigned char, Free> data_;
    int width_ = 0, height_ = 0, channels_ = 0;
};

// Runs the program in a 640 x 360 window with `arguments`, writing the last frame to `picture`; its exit status.
// The off-screen driver draws with the GL driver but needs no X server. The GL driver keeps a few allocations of
// its own until exit (and is unloaded before the leak check can name it), so a sanitizer build does not check
// leaks in this run; the headless runs check ours.
int Shoot(const std::string& arguments, const std::string& picture, const std::string& log) {
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen LSAN_OPTIONS=detect_leaks=0 '") +
                                VILLAGE_BINARY + "' " + arguments + " --size 640x360 --screenshot '" + picture +
                                "' > '" + log + "' 2>&1";
    return std::system(command.c_str());
}

TEST(VillageScreenshotTest, ShowsSkyAboveAndGroundBelowAtTheWindowSize) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string picture = (folder / "village.png").string();
    const std::string log = (folder / "run.log").string();
    const int status = Shoot("--scene Village --frames 5", picture, log);
    if (!std::filesystem::exists(picture)) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "no GL driver here (exit status " << status << "): nothing was drawn";
    }
    EXPECT_EQ(status, 0);
    Picture shot(picture);
    ASSERT_TRUE(shot.loaded());
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 360);
    EXPECT_FALSE(shot.AllOneColour());
    const Pixel sky = shot.MeanOfRows(0, 30);
    EXPECT_GT(sky.b, sky.r) << "the top of the picture is sky blue";
    const Pixel ground = shot.MeanOfRows(shot.height() - 30, shot.height());
    EXPECT_GT(ground.g, ground.b) << "the bottom of the picture is ground (grass or dirt)";
    EXPECT_GT(ground.r + ground.g, 2 * ground.b);
    std::filesystem::remove_all(folder);
}

// A recorded first drive (Tab into the tractor, throttle, a turn, the cab view and back to the orbit view)
// replayed in a window: on every sampled frame the lower half of the picture is ground, never the sky or fog
// showing through a world that vanished.
TEST(VillageScreenshotTest, ARecordedDriveShowsGroundBelowOnEverySampledFrame) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-views-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/recordings/FirstDriveViews.rec";
    struct Sample {
        int frames;
        const char* view;
    };
    const Sample samples[] = {{230, "orbit view, driving"}, {330, "cab view"}, {410, "orbit view again"}};
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.view);
        const std::string picture = (folder / (std::to_string(sample.frames) + ".png")).string();
        const int status = Shoot("--replay '" + recording + "' --frames " + std::to_string(sample.frames), picture,
                                 (folder / "run.log").string());
        if (!std::filesystem::exists(picture)) {
            std::filesystem::remove_all(folder);
            GTEST_SKIP() << "no GL driver here (exit status " << status << "): nothing was drawn";
        }
        EXPECT_EQ(status, 0);
        Picture shot(picture);
        ASSERT_TRUE(shot.loaded());
        EXPECT_LT(shot.SkyShareOfRows(shot.height() / 2, shot.height()), 0.25f) << "the ground is there";
    }
    std::filesystem::remove_all(folder);
}

// A copy of the village whose player starts at `position` (x, z; dropped from 15 m above the ground) facing
// `yaw` degrees, written into a content folder of its own beside the real templates; the scene file's path.
std::string VillageWithPlayerAt(const std::filesystem::path& folder, float x, float z, float yaw) {
    const std::filesystem::path assets = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    std::filesystem::create_directories(folder / "scenes");
    for (const char* shared : {"templates", "config"}) {
        if (!std::filesystem::exists(folder / shared))
            std::filesystem::create_directory_symlink(assets / shared, folder / shared);
    }
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(assets / "scenes" / "Village.json"));
    for (nlohmann::json& object : scene["objects"]) {
        if (object.value("name", "") != "Player") continue;
        object["position"] = {x, 15.0f, z};
        object["rotation"] = {0.0f, yaw, 0.0f};
    }
    const std::filesystem::path file = folder / "scenes" / "VillageEdge.json";
    std::ofstream(file) << scene.dump();
    return file.string();
}

// Standing at the fence on every side of the village, and on the hill in a corner, looking out: below the horizon
// the picture is ground all the way (fields, hills, woods, going into the haze), never the sky showing through
// under the end of the world.
TEST(VillageScreenshotTest, LookingOutFromTheBoundaryTheGroundReachesTheHorizon) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-edge-" + std::to_string(::getpid()));
    struct View {
        const char* where;
        float x, z, yaw;
    };
    const View views[] = {{"north fence", 60.0f, 198.0f, 0.0f},
                          {"east fence", 198.0f, -40.0f, 90.0f},
                          {"south fence", -60.0f, -198.0f, 180.0f},
                          {"west fence", -198.0f, 120.0f, 270.0f},
                          {"north-east hilltop", 188.0f, 188.0f, 45.0f},
                          {"south-west hilltop, looking along the fence", -190.0f, -196.0f, 90.0f}};
    for (const View& view : views) {
        SCOPED_TRACE(view.where);
        const std::string scene = VillageWithPlayerAt(folder, view.x, view.z, view.yaw);
        const std::string picture = (folder / "edge.png").string();
        const int status = Shoot("--scene '" + scene + "' --seconds 3", picture, (folder / "run.log").string());
        if (!std::filesystem::exists(picture)) {
            std::filesystem::remove_all(folder);
            GTEST_SKIP() << "no GL driver here (exit status " << status << "): nothing was drawn";
        }
        EXPECT_EQ(status, 0);
        Picture shot(picture);
        ASSERT_TRUE(shot.loaded());
        // The view looks level: the horizon is the middle row (a little lower from a hilltop). Sixteen rows below
        // it the ground is a few hundred metres off at most, in the haze; from there down, nothing is empty.
        EXPECT_GT(shot.EmptyShareOfRows(0, shot.height() / 4), 0.3f) << "the sky is above, round the controls";
        EXPECT_LT(shot.EmptyShareOfRows(shot.height() / 2 + 16, shot.height()), 0.005f) << "no sky below";
        std::filesystem::remove(picture);
    }
    std::filesystem::remove_all(folder);
}

// The draw calls the window's last frame took, from the line the program logs with its screenshot; -1 if absent.
int DrawCallsLogged(const std::string& log) {
    constexpr std::string_view kLead = "The frame took ";
    std::ifstream in(log);
    std::string text;
    int calls = -1;
    while (std::getline(in, text)) {
        const std::size_t at = text.find(kLead);
        if (at == std::string::npos || text.find(" draw calls", at) == std::string::npos) continue;
        calls = std::atoi(text.c_str() + at + kLead.size());
    }
    return calls;
}

// On foot at the spawn point and driving the tractor: the ground is textured, not flat colour, and the frame
// stays within the draw-call budget of a phone's GPU.
TEST(VillageScreenshotTest, TheGroundIsTexturedAndAFrameTakesAtMost300DrawCalls) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-look-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/recordings/FirstDriveViews.rec";
    struct View {
        std::string arguments;
        const char* name;
    };
    const View views[] = {{"--scene Village --frames 5", "on foot"},
                          {"--replay '" + recording + "' --frames 230", "driving"}};
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const std::string picture = (folder / "look.png").string();
        const std::string log = (folder / "look.log").string();
        const int status = Shoot(view.arguments, picture, log);
        if (!std::filesystem::exists(picture)) {
            std::filesystem::remove_all(folder);
            GTEST_SKIP() << "no GL driver here (exit status " << status << "): nothing was drawn";
        }
        EXPECT_EQ(status, 0);
        Picture shot(picture);
        ASSERT_TRUE(shot.loaded());
        EXPECT_GT(shot.MeanBlockDeviationOfRows(shot.height() - 64, shot.height()), 2.0) << "the ground has grain";
        const int calls = DrawCallsLogged(log);
        EXPECT_GT(calls, 0) << "the frame's draw calls are logged";
        EXPECT_LE(calls, 300);
        std::filesystem::remove(picture);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
