// Materials: per-renderer copies, the emission property and keyword, and how scene files write them.
#include "platform/core/Engine.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks that editing one renderer's material leaves other users of the shared one untouched, that
// the gamma conversion gives known values, and that materials survive reading and writing as JSON.
// The JSON test calls FieldTraits<MaterialPtr> directly and passes a RecordingContext in the
// loader's place. One context serves the whole test, so its failure list must stay empty through
// the good inputs and then grow by one for each bad input.
TEST(MaterialTest, OwnMaterialLeavesTheSharedOneAlone) {
    Engine engine;
    engine.MakeCurrent();
    auto lens = std::make_shared<Material>("HeadlightLens");
    auto& left = engine.CreateObject("Left").AddComponent<MeshRenderer>();
    auto& right = engine.CreateObject("Right").AddComponent<MeshRenderer>();
    left.SetSharedMaterial(lens);
    right.SetSharedMaterial(lens);

    // The first call swaps the renderer's shared material for a copy of its own. From then on
    // sharedMaterial() on this renderer returns the copy, while the right one still holds lens.
    Material& own = left.material();
    own.SetColor(Material::kEmissionColor, Color{2, 2, 2, 2});
    own.EnableKeyword(Material::kEmissionKeyword);

    EXPECT_EQ(&own, &left.material()) << "the copy is made once";
    EXPECT_EQ(left.sharedMaterial().get(), &own);
    EXPECT_EQ(own.name, "HeadlightLens (Instance)");
    // Written through the constants and read back through literal names, which pins the constants
    // to the names that scene files use.
    EXPECT_TRUE(own.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(own.GetColor("_EmissionColor"), (Color{2, 2, 2, 2}));
    EXPECT_EQ(right.sharedMaterial(), lens);
    EXPECT_FALSE(lens->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(lens->GetColor("_EmissionColor"), kColorBlack);

    own.DisableKeyword("_EMISSION");
    EXPECT_FALSE(own.IsKeywordEnabled("_EMISSION"));
    // Disabling must remove the keyword from the list, not just mark it as off.
    EXPECT_TRUE(own.keywords().empty());
}

TEST(ColorSpaceTest, LinearToGammaCurve) {
    EXPECT_FLOAT_EQ(color::LinearToGammaSpace(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(color::LinearToGammaSpace(1.0f), 1.0f);
    EXPECT_NEAR(color::LinearToGammaSpace(0.5f), 0.7354f, 1e-4f);
    // Input above 1 is not clamped but follows the same curve: 1.055 * 2^(1/2.4) - 0.055 is about
    // 1.3532. This keeps colours brighter than white distinct.
    EXPECT_NEAR(color::LinearToGammaSpace(2.0f), 1.3532f, 1e-4f);
    EXPECT_NEAR(color::GammaToLinearSpace(color::LinearToGammaSpace(0.3f)), 0.3f, 1e-5f);
}

// The loader's side of reading one field: records failures with their JSON path.
class RecordingContext final : public LoadContext {
public:
    GameObject* ResolveObject(const Json&, std::string& error) override {
        error = "nothing";
        return nullptr;
    }
    // Runs the step at once, so nothing is left pending when FromJson returns and the test can
    // check the result straight away.
    void Defer(std::function<void()> step) override { step(); }
    void Fail(const std::string& expected, const std::string& path) override {
        // An empty path means the failure belongs to the place currently being read, which the
        // pushed segments describe.
        failures.push_back((path.empty() ? Path() : path) + ": " + expected);
    }
    std::string Path() const override {
        std::string path = "$";
        // Segments are joined with no separator, so each must bring its own punctuation: ".colour"
        // gives "$.colour".
        for (const std::string& segment : segments) path += segment;
        return path;
    }
    void PushPath(const std::string& segment) override { segments.push_back(segment); }
    // Must pair with an earlier PushPath, since pop_back on an empty vector is undefined
    // behaviour.
    void PopPath() override { segments.pop_back(); }

    std::vector<std::string> failures;
    std::vector<std::string> segments;
};

TEST(MaterialFileTest, ReadsNamesAndObjectsAndNamesTheBadPart) {
    RecordingContext ctx;
    MaterialPtr material;
    // A bare string is enough for a material and becomes its name.
    ASSERT_TRUE(FieldTraits<MaterialPtr>::FromJson(Json("Asphalt"), material, ctx));
    EXPECT_EQ(material->name, "Asphalt");

    const Json lens = Json::parse(R"({"name": "Lens", "color": [0.5, 0.5, 0.5], "emissionColor": "#FFFF00",
                                      "keywords": ["_EMISSION"], "floats": {"_Glossiness": 0.7}})");
    ASSERT_TRUE(FieldTraits<MaterialPtr>::FromJson(lens, material, ctx));
    // Three components in the file are read as an opaque colour, with alpha filled in as 1.
    EXPECT_EQ(material->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(material->GetColor(Material::kEmissionColor), (Color{1, 1, 0, 1}));
    EXPECT_TRUE(material->IsKeywordEnabled(Material::kEmissionKeyword));
    EXPECT_FLOAT_EQ(material->GetFloat(Material::kSmoothness), 0.7f);
    MaterialPtr reread;
    ASSERT_TRUE(FieldTraits<MaterialPtr>::FromJson(FieldTraits<MaterialPtr>::ToJson(material), reread, ctx));
    // Compares the written JSON, not the pointers, because reading creates a separate Material.
    EXPECT_EQ(FieldTraits<MaterialPtr>::ToJson(reread), FieldTraits<MaterialPtr>::ToJson(material));
    EXPECT_TRUE(ctx.failures.empty());

    // A misspelt key is an error and is not skipped, so typing mistakes in scene files get
    // reported.
    EXPECT_FALSE(FieldTraits<MaterialPtr>::FromJson(Json::parse(R"({"colour": [1, 0, 0]})"), material, ctx));
    EXPECT_FALSE(FieldTraits<MaterialPtr>::FromJson(Json::parse(R"({"emissionColor": [1, "x", 0]})"), material, ctx));
    EXPECT_FALSE(FieldTraits<MaterialPtr>::FromJson(Json(3), material, ctx));
    // Stops the test if entries are missing, because the lines below index into the list.
    ASSERT_EQ(ctx.failures.size(), 3u);
    // rfind with position 0 can match only at the start, so this tests the path prefix and leaves
    // the wording after it free.
    EXPECT_EQ(ctx.failures[0].rfind("$.colour: ", 0), 0u) << ctx.failures[0];
    EXPECT_EQ(ctx.failures[1].rfind("$.emissionColor: ", 0), 0u) << ctx.failures[1];
}

}  // namespace
}  // namespace engine
