// Type registry, method-argument values and the field readers that are not templates.
#include "platform/core/Reflection.h"

#include "platform/core/Log.h"
#include "platform/math/Rotations.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {
namespace {

// Maps names to reflected types and converts argument values and fields between JSON and C++. The
// registry holds plain pointers, so a registered type must outlive its use, and a mutex guards
// each access to the map. Member lookups climb from a type through its bases. The field readers
// share the number helpers in detail, which refuse values that do not fit, and they report the
// form they expected through the load context when they fail.
struct Registry {
    std::mutex mutex;
    // The transparent comparison lets Find search with a string_view without building a string.
    std::map<std::string, const TypeInfo*, std::less<>> types;
};

Registry& GetRegistry() {
    // Built on first use, so types can register during static initialisation whatever order the
    // source files start in.
    static Registry registry;
    return registry;
}

}  // namespace

// Depends on ArgKind listing its kinds in the same order as the alternatives of Value; reordering
// one without the other mislabels arguments.
ArgKind KindOf(const Value& value) { return static_cast<ArgKind>(value.index()); }

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
    }
    return "?";
}

Json ValueToJson(const Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                // An empty value is written as null, which ValueFromJson turns back into an empty
                // value.
                return nullptr;
            } else {
                return v;
            }
        },
        value);
}

bool ValueFromJson(const Json& json, Value& value) {
    float number = 0.0f;
    // Integers are tested before numbers in general, because is_number is also true for them: 3
    // becomes an int and 3.5 a float. Arrays and objects are refused, leaving the value as it was.
    if (json.is_boolean())
        value = json.get<bool>();
    else if (json.is_number_integer()) {
        // Out of int range is refused rather than wrapped.
        if (!detail::IntegerFits(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) return false;
        value = json.get<int>();
    } else if (json.is_number()) {
        if (!detail::ReadFloat(json, number)) return false;
        value = number;
    } else if (json.is_string())
        value = json.get<std::string>();
    else if (json.is_null())
        value = std::monostate{};
    else
        return false;
    return true;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // Types are compared by address, so each class needs exactly one TypeInfo object. A type
        // counts as its own kind.
        if (t == &other) return true;
    }
    return false;
}

// The most derived type is searched first, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& field : t->fields) {
            if (field.name == fieldName) return &field;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const MethodInfo& method : t->methods) {
            if (method.name == methodName) return &method;
        }
    }
    return nullptr;
}

// Base fields come first, the reverse of the search order in FindField, and a hidden base field is
// visited as well.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
    if (base) base->ForEachField(visit);
    for (const FieldInfo& field : fields) visit(field);
}

void TypeRegistry::Add(const TypeInfo& type) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    // An existing entry is not replaced, so the first class to take a name keeps it. Adding the
    // same TypeInfo again is silent.
    auto [it, inserted] = registry.types.emplace(type.name, &type);
    if (!inserted && it->second != &type) {
        log::Error("Two component classes are registered under the name {0}", type.name);
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.types.find(name);
    return it == registry.types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    // Copied under the lock so the caller can walk the list without holding it; the map gives it
    // in name order.
    std::vector<const TypeInfo*> all;
    for (const auto& [name, type] : registry.types) all.push_back(type);
    return all;
}

namespace detail {

std::string NumberText(double value) {
    // Whole numbers print without a fraction or exponent, so 3.0 gives "3". The limit keeps the
    // cast within long long; 1e15 itself goes through the stream and prints as "1e+15".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream text;
    text << value;
    return text.str();
}

bool ReadFloat(const Json& json, float& value) {
    if (!json.is_number()) return false;
    const double number = json.get<double>();
    // 1e300 is a fine double but an infinite float: a box that size makes bodies fall through the ground.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    // The range was tested as a double because converting a number beyond float's range is
    // undefined. On failure the output is left untouched.
    value = static_cast<float>(number);
    return true;
}

bool IntegerFits(const Json& json, long double min, long double max) {
    // Unsigned numbers are handled first: 18446744073709551615 read as a signed 64-bit integer
    // would turn into -1 and pass an int range.
    if (json.is_number_unsigned()) return static_cast<long double>(json.get<std::uint64_t>()) <= max;
    if (!json.is_number_integer()) return false;
    const auto number = static_cast<long double>(json.get<std::int64_t>());
    return number >= min && number <= max;
}

// Elements are written as they are read, so [1, 2, "a"] fails with the first two already stored.
// The readers below therefore pass a local array. For the object form, count may be at most 4, the
// number of names available.
bool ReadVector(const Json& json, float* values, int count) {
    if (json.is_array()) {
        if (static_cast<int>(json.size()) != count) return false;
        for (int i = 0; i < count; ++i) {
            if (!ReadFloat(json[static_cast<size_t>(i)], values[i])) return false;
        }
        return true;
    }
    if (json.is_object()) {
        static const char* names[] = {"x", "y", "z", "w"};
        for (int i = 0; i < count; ++i) {
            auto it = json.find(names[i]);
            if (it == json.end() || !ReadFloat(*it, values[i])) return false;
        }
        // Every wanted key was found by now, so an equal size means there are no extra ones.
        return json.size() == static_cast<size_t>(count);
    }
    return false;
}

}  // namespace detail

Json FieldTraits<Quaternion>::ToJson(const Quaternion& q) {
    const Vector3 euler = math::EulerAngles(q);
    return Json::array({euler.x, euler.y, euler.z});
}

bool FieldTraits<Quaternion>::FromJson(const Json& j, Quaternion& q, LoadContext& ctx) {
    float values[4] = {};
    // The number of elements picks the form: three are Euler degrees, as ToJson writes them, and
    // four are a quaternion.
    if (j.is_array() && j.size() == 3 && detail::ReadVector(j, values, 3)) {
        q = math::Euler(values[0], values[1], values[2]);
        return true;
    }
    if (j.is_array() && j.size() == 4 && detail::ReadVector(j, values, 4)) {
        // The file order is x, y, z, w but the constructor takes w first, so [0, 0, 0, 1] gives
        // the identity. Normalising allows for rounded numbers in the file.
        q = glm::normalize(Quaternion(values[3], values[0], values[1], values[2]));
        return true;
    }
    ctx.Fail("Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    return false;
}

Json FieldTraits<Color>::ToJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

bool FieldTraits<Color>::FromJson(const Json& j, Color& c, LoadContext& ctx) {
    // Alpha starts at 1, so a colour of three numbers is opaque.
    float values[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && detail::ReadVector(j, values, static_cast<int>(j.size()))) {
        c = Color{values[0], values[1], values[2], values[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // Checking every character after the '#' first means stoi below meets only hex digits and
        // cannot throw.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto channel = [&](size_t at) {
                return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because the
            // text has only 7 characters.
            c = Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
            return true;
        }
    }
    ctx.Fail("a colour [r, g, b(, a)] in 0..1 or \"#RRGGBB(AA)\"");
    return false;
}

Json FieldTraits<AnimationCurve>::ToJson(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& key : curve.keys) keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    return keys;
}

bool FieldTraits<AnimationCurve>::FromJson(const Json& j, AnimationCurve& curve, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("a list of keys [time, value(, inTangent, outTangent)]"), false;
    // Keys gather in a local curve, so one bad key leaves the caller's curve unchanged.
    AnimationCurve read;
    for (const Json& key : j) {
        float values[4] = {};
        // A key that is not an array counts as 0 elements and is refused by the next test. With
        // two elements, both tangents stay 0.
        const int count = key.is_array() ? static_cast<int>(key.size()) : 0;
        if ((count != 2 && count != 4) || !detail::ReadVector(key, values, count)) {
            return ctx.Fail("a list of keys [time, value(, inTangent, outTangent)]"), false;
        }
        read.AddKey(Keyframe{values[0], values[1], values[2], values[3]});
    }
    curve = std::move(read);
    return true;
}

}  // namespace engine
