// Material properties and keywords, and how scene files write materials.
#include "platform/render/Material.h"

#include <algorithm>

namespace engine {

// Keeps a material's colours, numbers and keywords by name, and reads and writes them as JSON. The
// getters answer for absent properties with defaults that are not stored, so ToJson writes only
// what was set. FromJson fills a new Material through the same setters and carries on past a bad
// entry, with `ok` remembering the failure.
Material::Material(std::string materialName) : name(std::move(materialName)) {}

// The name is copied into a string only when the property is new; an existing entry is overwritten
// in place.
void Material::SetColor(std::string_view property, const Color& value) {
    auto it = colors_.find(property);
    if (it == colors_.end()) {
        colors_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

// An absent kColor reads as white and any other absent colour as black; HasColor tells a stored
// value from such a default.
Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    return property == kColor ? kColorWhite : kColorBlack;
}

bool Material::HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) {
        floats_.emplace(std::string(property), value);
    } else {
        it->second = value;
    }
}

// Absent numbers read as 0, except kSmoothness, which reads as 0.2.
float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    return property == kSmoothness ? 0.2f : 0.0f;
}

// Checking first keeps each keyword in the list once, so enabling it twice still takes a single
// disable to remove.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// An empty newName keeps the original's name.
std::shared_ptr<Material> Material::Clone(std::string newName) const {
    auto copy = std::make_shared<Material>(*this);
    if (!newName.empty()) copy->name = std::move(newName);
    return copy;
}

// A null pointer is written as JSON null, which FromJson reads back as no material. Colours sit
// directly in the object while numbers are nested under "floats", so a colour and a number of the
// same name do not collide.
Json FieldTraits<MaterialPtr>::ToJson(const MaterialPtr& material) {
    if (!material) return nullptr;
    Json out = Json::object();
    out["name"] = material->name;
    for (const auto& [property, value] : material->colors()) {
        const std::string key = property == Material::kColor           ? "color"
                                : property == Material::kEmissionColor ? "emissionColor"
                                                                       : property;
        out[key] = FieldTraits<Color>::ToJson(value);
    }
    if (!material->floats().empty()) {
        Json floats = Json::object();
        for (const auto& [property, value] : material->floats()) floats[property] = value;
        out["floats"] = floats;
    }
    if (!material->keywords().empty()) out["keywords"] = material->keywords();
    return out;
}

// Null clears the material, a string makes one with just that name, and an object is read entry by
// entry. Any other kind of value fails and leaves `material` as it was.
bool FieldTraits<MaterialPtr>::FromJson(const Json& json, MaterialPtr& material, LoadContext& ctx) {
    if (json.is_null()) {
        material.reset();
        return true;
    }
    if (json.is_string()) {
        material = std::make_shared<Material>(json.get<std::string>());
        return true;
    }
    if (!json.is_object()) return ctx.Fail("a material name or a material object"), false;
    auto result = std::make_shared<Material>();
    bool ok = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Lasts for one turn of the loop, so a failure is reported under the key being read; the
        // inner scope adds the number's own name.
        PathScope scope(ctx, "." + it.key());
        const std::string& key = it.key();
        if (key == "name") {
            // The read stands left of && so that it still runs after an earlier entry has failed.
            ok = FieldTraits<std::string>::FromJson(it.value(), result->name, ctx) && ok;
        } else if (key == "keywords") {
            std::vector<std::string> keywords;
            if (FieldTraits<std::vector<std::string>>::FromJson(it.value(), keywords, ctx)) {
                // Going through EnableKeyword drops duplicates in the list.
                for (const std::string& keyword : keywords) result->EnableKeyword(keyword);
            } else {
                ok = false;
            }
        } else if (key == "floats") {
            if (!it.value().is_object()) {
                ctx.Fail("an object of numbers");
                ok = false;
                continue;
            }
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                PathScope inner(ctx, "." + f.key());
                float value = 0;
                if (FieldTraits<float>::FromJson(f.value(), value, ctx)) {
                    result->SetFloat(f.key(), value);
                } else {
                    ok = false;
                }
            }
        } else {
            // "color", "emissionColor" or any other "_Name" colour property.
            const std::string property = key == "color"           ? Material::kColor
                                         : key == "emissionColor" ? Material::kEmissionColor
                                                                  : key;
            // The underscore rule makes a misspelt key such as "colour" fail instead of becoming a
            // property.
            if (property.empty() || property[0] != '_') {
                ctx.Fail("name, color, emissionColor, keywords, floats or a \"_Property\" colour");
                ok = false;
                continue;
            }
            Color value;
            if (FieldTraits<Color>::FromJson(it.value(), value, ctx)) {
                result->SetColor(property, value);
            } else {
                ok = false;
            }
        }
    }
    // Assigned even when `ok` is false: the caller then gets the entries that could be read, along
    // with the failure.
    material = std::move(result);
    return ok;
}

}  // namespace engine
