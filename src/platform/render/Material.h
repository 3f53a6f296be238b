// A surface description shared by renderers: name, named colour and number properties, and shader keywords.
// Renderers hold materials by shared pointer; Renderer::material() gives a renderer its own copy.
#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material {
public:
    // Property and keyword names the lit shader understands.
    static constexpr const char* kColor = "_Color";                  // base colour (linear RGBA)
    static constexpr const char* kEmissionColor = "_EmissionColor";  // added light, may exceed 1
    static constexpr const char* kSmoothness = "_Glossiness";        // 0 matte .. 1 glossy highlight
    static constexpr const char* kEmissionKeyword = "_EMISSION";     // emission shows only when enabled

    Material() = default;
    explicit Material(std::string name);

    // Shown in the log and matched by name tests (the game compares names by substring).
    std::string name;

    // The base colour ("_Color"); white when never set.
    Color color() const { return GetColor(kColor); }
    void SetColorValue(const Color& value) { SetColor(kColor, value); }

    // Named colour properties; an unset property reads as black, except "_Color", which reads white.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // An unset number reads 0, except "_Glossiness", which reads 0.2.
    float GetFloat(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // An independent copy; `newName` empty keeps the name.
    std::shared_ptr<Material> Clone(std::string newName = {}) const;

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::vector<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Scene files write a material as its name ("Asphalt") or as an object:
// {"name": "Lens", "color": [1, 1, 1], "emissionColor": [1, 1, 0.8], "keywords": ["_EMISSION"],
//  "floats": {"_Glossiness": 0.6}}. Each written material is its own copy; code shares one between renderers
// with Renderer::SetSharedMaterial. Copies of a template share the template's materials.
template <>
struct FieldTraits<MaterialPtr> {
    static const char* TypeName() { return "material"; }
    static Json ToJson(const MaterialPtr& material);
    static bool FromJson(const Json& json, MaterialPtr& material, LoadContext& ctx);
    static void Copy(const MaterialPtr& source, MaterialPtr& target, const CloneContext&) { target = source; }
};

}  // namespace engine
