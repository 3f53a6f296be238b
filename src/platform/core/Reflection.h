// Reflection: every component class declares its fields (name, member, default) and its invocable methods
// once; the scene loader, the state dump, cloning and delayed calls by name all read that one table.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Types.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Sequence;
using Json = nlohmann::json;

// The argument of a method called by name (a delayed call or a button's scene-set action).
using Value = std::variant<std::monostate, bool, int, float, std::string>;
// Object: a pointer to a scene object or to a component (found on the object a scene file names).
enum class ArgKind { None, Bool, Int, Float, String, Object };
ArgKind KindOf(const Value& value);
const char* ArgKindName(ArgKind kind);

// The kind the first of `Args` travels as in a call made from a file (None for no argument, and for a type no
// such call can carry): an object pointer is Object.
template <typename... Args>
constexpr ArgKind FirstArgKind() {
    if constexpr (sizeof...(Args) == 0) {
        return ArgKind::None;
    } else {
        using T = std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>;
        if constexpr (std::is_same_v<T, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<T, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<T, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<T, std::string>)
            return ArgKind::String;
        else if constexpr (std::is_pointer_v<T>)
            return ArgKind::Object;
        else
            return ArgKind::None;
    }
}
Json ValueToJson(const Value& value);
// Reads a JSON scalar as a Value; false for arrays, objects and null.
bool ValueFromJson(const Json& json, Value& value);

// What a field reader needs from whoever is building objects from a file (the scene loader).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Resolves an object reference: a path from the scene (or template) root, or {"template": "Name"}.
    // Returns nullptr and sets `error` when it names nothing.
    virtual GameObject* ResolveObject(const Json& reference, std::string& error) = 0;
    // Runs `step` once every object of the file exists (references are resolved there).
    virtual void Defer(std::function<void()> step) = 0;
    // Records a load error at the JSON path where the reading is now (or at `path` when given).
    virtual void Fail(const std::string& expected, const std::string& path = {}) = 0;
    // JSON path of the value being read, for errors reported later.
    virtual std::string Path() const = 0;
    // Descends into a member (".name") or an item ("[3]") of the value being read.
    virtual void PushPath(const std::string& segment) = 0;
    virtual void PopPath() = 0;
};

// Maps template objects to their copies while a hierarchy is cloned.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    // The copy of `original` when it lies inside the cloned hierarchy, else `original` itself.
    virtual Object* Map(Object* original) const = 0;
};

// Looks up the component a typed reference points at on a resolved object (defined with GameObject).
Object* FindReferencedComponent(GameObject* object, const std::function<bool(Object*)>& matches);
std::string ReferencePath(const Object* target);

template <typename T, typename = void>
struct FieldTraits;  // specialised per field type below; a missing specialisation is a compile error

namespace detail {
template <typename M>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename M>
struct IsRefList : std::false_type {};
template <typename T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {};
template <typename T>
Object* AsObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return const_cast<std::remove_const_t<T>*>(target);
    } else {
        return dynamic_cast<Object*>(target);
    }
}
// A number for a message: whole numbers without a fraction ("100000", not "100000.000000").
std::string NumberText(double value);
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Json(const void* holder)> toJson;
    // Reads the value into the holder; false after calling ctx.Fail with what was expected.
    std::function<bool(void* holder, const Json& json, LoadContext& ctx)> fromJson;
    std::function<void(const void* source, void* target, const CloneContext& ctx)> copy;
    // Where the field lives inside `holder` (to name a field found by its address in messages).
    std::function<const void*(const void* holder)> address;
    // Adds the objects the field refers to (a reference, or each reference of a list) to `out`; other fields
    // add nothing. A reference to a component adds that component.
    std::function<void(const void* holder, std::vector<Object*>& out)> references;
    // Set by TypeBuilder::Template: the field names a template that the code copies while the game runs.
    bool namesTemplate = false;
    // With it, the component type the template's root must carry; null when any root will do.
    const TypeInfo& (*templateRoot)() = nullptr;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the method; a method taking an object gets none through this form (delayed calls by name).
    std::function<void(Component& target, const Value& argument)> invoke;
    // Methods taking an object: calls it with `object` itself, or the matching component on it (or none).
    std::function<void(Component& target, GameObject* object)> invokeWithObject;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    // Makes a new component of this type; empty for abstract types.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;    // declared by this type only; bases hold their own
    std::vector<MethodInfo> methods;  // declared by this type only
    // Frame-step order of the class: lower runs first; equal orders run in creation order.
    int executionOrder = 0;

    bool IsA(const TypeInfo& other) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    // Base fields first, so a dump reads from general to particular.
    void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;
};

class TypeRegistry {
public:
    static void Add(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo& (*get)()) { TypeRegistry::Add(get()); }
};

// ---- the field and method table builder ----

template <typename C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Declares a reflected field; its default is the member's initialiser.
    template <typename M>
    TypeBuilder& Field(std::string name, M C::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = FieldTraits<M>::TypeName();
        field.toJson = [member](const void* holder) { return FieldTraits<M>::ToJson(Holder(holder)->*member); };
        field.fromJson = [member](void* holder, const Json& json, LoadContext& ctx) {
            return FieldTraits<M>::FromJson(json, Holder(holder)->*member, ctx);
        };
        field.copy = [member](const void* source, void* target, const CloneContext& ctx) {
            FieldTraits<M>::Copy(Holder(source)->*member, Holder(target)->*member, ctx);
        };
        field.address = [member](const void* holder) -> const void* { return &(Holder(holder)->*member); };
        field.references = [member](const void* holder, std::vector<Object*>& out) {
            CollectReferences(Holder(holder)->*member, out);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    // Marks the field just declared (a reference) as naming a template that the code copies while the game runs:
    // a smoke puff, a list row, a summoned vehicle. The scene loader refuses a template whose copies would make
    // it again (directly or through other templates, which would never end) and, when `RootComponent` is given,
    // an object whose root lacks that component (a vehicle where a list row is expected).
    template <typename RootComponent = void>
    TypeBuilder& Template() {
        FieldInfo& field = info_.fields.back();
        field.namesTemplate = true;
        if constexpr (!std::is_void_v<RootComponent>) field.templateRoot = &RootComponent::StaticType;
        return *this;
    }

    // The values the number field just declared accepts, both ends included; the scene loader refuses others,
    // naming the range.
    TypeBuilder& Range(double lowest, double highest) {
        FieldInfo& field = info_.fields.back();
        field.fromJson = [read = std::move(field.fromJson), lowest, highest](void* holder, const Json& json,
                                                                             LoadContext& ctx) {
            if (json.is_number() && !(json.get<double>() >= lowest && json.get<double>() <= highest)) {
                ctx.Fail("a number from " + detail::NumberText(lowest) + " to " + detail::NumberText(highest));
                return false;
            }
            return read(holder, json, ctx);
        };
        return *this;
    }

    // Declares a method callable by name: no argument or one bool, int, float, string, or a pointer to a
    // GameObject or a component (scene-set calls name the object; delayed calls by name pass none).
    template <typename R, typename... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        static_assert(std::is_base_of_v<Component, C>, "only components have invocable methods");
        static_assert(sizeof...(A) <= 1, "invocable methods take at most one argument");
        MethodInfo info;
        info.name = std::move(name);
        info.arg = ArgKindOf<A...>();
        info.invoke = [method](Component& target, const Value& argument) {
            C& self = static_cast<C&>(target);
            auto call = [&] {
                if constexpr (sizeof...(A) == 0) {
                    return (self.*method)();
                } else {
                    return (self.*method)(Convert<std::decay_t<A>...>(argument));
                }
            };
            // A method returning a sequence is started as one, the way a button starts a timed action.
            if constexpr (std::is_void_v<R>) {
                call();
            } else {
                Finish(self, call());
            }
        };
        if constexpr (sizeof...(A) == 1) {
            using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (std::is_pointer_v<P>) {
                info.invokeWithObject = [method](Component& target, GameObject* object) {
                    C& self = static_cast<C&>(target);
                    P argument = ObjectArgument<std::remove_pointer_t<P>>(object);
                    if constexpr (std::is_void_v<R>) {
                        (self.*method)(argument);
                    } else {
                        Finish(self, (self.*method)(argument));
                    }
                };
            }
        }
        info_.methods.push_back(std::move(info));
        return *this;
    }

    TypeBuilder& ExecutionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

private:
    // Component fields are reached through Component*; struct fields through the struct itself.
    static const C* Holder(const void* holder) {
        if constexpr (std::is_base_of_v<Component, C>) {
            return static_cast<const C*>(static_cast<const Component*>(holder));
        } else {
            return static_cast<const C*>(holder);
        }
    }
    static C* Holder(void* holder) { return const_cast<C*>(Holder(static_cast<const void*>(holder))); }

    template <typename... A>
    static constexpr ArgKind ArgKindOf() {
        constexpr ArgKind kind = FirstArgKind<A...>();
        static_assert(sizeof...(A) == 0 || kind != ArgKind::None, "unsupported argument type");
        return kind;
    }

    template <typename T>
    static T Convert(const Value& value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (auto* b = std::get_if<bool>(&value)) return *b;
            if (auto* i = std::get_if<int>(&value)) return *i != 0;
            return false;
        } else if constexpr (std::is_same_v<T, int>) {
            if (auto* i = std::get_if<int>(&value)) return *i;
            if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
            if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
            return 0;
        } else if constexpr (std::is_same_v<T, float>) {
            if (auto* f = std::get_if<float>(&value)) return *f;
            if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
            return 0.0f;
        } else if constexpr (std::is_pointer_v<T>) {
            return nullptr;  // objects reach a method through invokeWithObject only
        } else {
            if (auto* s = std::get_if<std::string>(&value)) return *s;
            return {};
        }
    }

    // The object itself, or the first component of type T on it.
    template <typename T>
    static T* ObjectArgument(GameObject* object) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return object;
        } else {
            if (!object) return nullptr;
            Object* found = FindReferencedComponent(
                object, [](Object* candidate) { return dynamic_cast<T*>(candidate) != nullptr; });
            return dynamic_cast<T*>(found);
        }
    }

    template <typename R>
    static void Finish(C& self, R&& result);

    template <typename M>
    static void CollectReferences(const M& value, std::vector<Object*>& out) {
        if constexpr (detail::IsRef<M>::value) {
            if (value) out.push_back(detail::AsObject(value.get()));
        } else if constexpr (detail::IsRefList<M>::value) {
            for (const auto& item : value) {
                if (item) out.push_back(detail::AsObject(item.get()));
            }
        }
    }

    TypeInfo& info_;
};

// ---- field traits ----

template <typename T>
concept ReflectedStruct = requires(TypeBuilder<T>& builder) {
    T::Reflect(builder);
}
&&!std::is_base_of_v<Component, T>;

namespace detail {
// What a float field expects, for errors.
inline constexpr const char* kFiniteNumber = "a finite number within float range";
// A JSON number that fits a float without becoming infinite; false for anything else.
bool ReadFloat(const Json& json, float& value);
bool ReadVector(const Json& json, float* values, int count);
// A JSON integer from `min` to `max`.
bool IntegerFits(const Json& json, long double min, long double max);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static const char* TypeName() { return "bool"; }
    static Json ToJson(bool v) { return v; }
    static bool FromJson(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("a boolean"), false;
        v = j.get<bool>();
        return true;
    }
    static void Copy(bool s, bool& t, const CloneContext&) { t = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* TypeName() { return "int"; }
    static Json ToJson(T v) { return v; }
    // Whole numbers within the range of T only: a larger one would wrap (2^63 - 1 as an int is -1).
    static bool FromJson(const Json& j, T& v, LoadContext& ctx) {
        if (!detail::IntegerFits(j, static_cast<long double>(std::numeric_limits<T>::min()),
                                 static_cast<long double>(std::numeric_limits<T>::max()))) {
            return ctx.Fail("an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                            std::to_string(std::numeric_limits<T>::max())),
                   false;
        }
        v = j.get<T>();
        return true;
    }
    static void Copy(T s, T& t, const CloneContext&) { t = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* TypeName() { return "float"; }
    static Json ToJson(T v) { return v; }
    static bool FromJson(const Json& j, T& v, LoadContext& ctx) {
        float f = 0;
        if (!detail::ReadFloat(j, f)) return ctx.Fail(detail::kFiniteNumber), false;
        v = static_cast<T>(f);
        return true;
    }
    static void Copy(T s, T& t, const CloneContext&) { t = s; }
};

template <>
struct FieldTraits<std::string> {
    static const char* TypeName() { return "string"; }
    static Json ToJson(const std::string& v) { return v; }
    static bool FromJson(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("a string"), false;
        v = j.get<std::string>();
        return true;
    }
    static void Copy(const std::string& s, std::string& t, const CloneContext&) { t = s; }
};

template <int N, typename V>
struct VectorFieldTraits {
    static const char* TypeName() { return N == 2 ? "Vector2" : N == 3 ? "Vector3" : "Vector4"; }
    static Json ToJson(const V& v) {
        Json out = Json::array();
        for (int i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
    static bool FromJson(const Json& j, V& v, LoadContext& ctx) {
        float values[4] = {};
        if (!detail::ReadVector(j, values, N)) {
            return ctx.Fail(std::string("an array of ") + std::to_string(N) + " finite numbers within float range"),
                   false;
        }
        for (int i = 0; i < N; ++i) v[i] = values[i];
        return true;
    }
    static void Copy(const V& s, V& t, const CloneContext&) { t = s; }
};
template <>
struct FieldTraits<Vector2> : VectorFieldTraits<2, Vector2> {};
template <>
struct FieldTraits<Vector3> : VectorFieldTraits<3, Vector3> {};
template <>
struct FieldTraits<Vector4> : VectorFieldTraits<4, Vector4> {};

// Rotations are written as Euler degrees [x, y, z] (or a quaternion [x, y, z, w]); read back as Euler.
template <>
struct FieldTraits<Quaternion> {
    static const char* TypeName() { return "Quaternion"; }
    static Json ToJson(const Quaternion& q);
    static bool FromJson(const Json& j, Quaternion& q, LoadContext& ctx);
    static void Copy(const Quaternion& s, Quaternion& t, const CloneContext&) { t = s; }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static const char* TypeName() { return "Color"; }
    static Json ToJson(const Color& c);
    static bool FromJson(const Json& j, Color& c, LoadContext& ctx);
    static void Copy(const Color& s, Color& t, const CloneContext&) { t = s; }
};

template <>
struct FieldTraits<AnimationCurve> {
    static const char* TypeName() { return "AnimationCurve"; }
    static Json ToJson(const AnimationCurve& curve);
    static bool FromJson(const Json& j, AnimationCurve& curve, LoadContext& ctx);
    static void Copy(const AnimationCurve& s, AnimationCurve& t, const CloneContext&) { t = s; }
};

// Enums name their values: specialise EnumNames<E> with `static constexpr const char* names[] = {...}`
// in value order starting at 0. Without names they read and write as integers.
template <typename E>
struct EnumNames;

template <typename E, typename = void>
struct HasEnumNames : std::false_type {};
template <typename E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::names)>> : std::true_type {};

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* TypeName() { return "enum"; }
    static Json ToJson(E v) {
        if constexpr (HasEnumNames<E>::value) {
            auto index = static_cast<size_t>(v);
            if (index < std::size(EnumNames<E>::names)) return EnumNames<E>::names[index];
        }
        return static_cast<int>(v);
    }
    static bool FromJson(const Json& j, E& v, LoadContext& ctx) {
        if (j.is_number_integer()) {
            // A number outside the named values would be a value the code never handles.
            long double highest = static_cast<long double>(std::numeric_limits<int>::max());
            long double lowest = static_cast<long double>(std::numeric_limits<int>::min());
            if constexpr (HasEnumNames<E>::value) {
                highest = static_cast<long double>(std::size(EnumNames<E>::names) - 1);
                lowest = 0;
            }
            if (!detail::IntegerFits(j, lowest, highest)) {
                return ctx.Fail("an enum value from " + std::to_string(static_cast<long long>(lowest)) + " to " +
                                std::to_string(static_cast<long long>(highest))),
                       false;
            }
            v = static_cast<E>(j.get<int>());
            return true;
        }
        if constexpr (HasEnumNames<E>::value) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::names;
                for (size_t i = 0; i < std::size(names); ++i) {
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return true;
                    }
                }
                std::string expected = "one of";
                for (size_t i = 0; i < std::size(names); ++i) expected += std::string(i ? ", " : " ") + names[i];
                return ctx.Fail(expected), false;
            }
        }
        return ctx.Fail("an enum value"), false;
    }
    static void Copy(E s, E& t, const CloneContext&) { t = s; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static std::string TypeName() { return std::string("list of ") + FieldTraits<T>::TypeName(); }
    static Json ToJson(const std::vector<T>& list) {
        Json out = Json::array();
        for (const T& item : list) out.push_back(FieldTraits<T>::ToJson(item));
        return out;
    }
    static bool FromJson(const Json& j, std::vector<T>& list, LoadContext& ctx);
    static void Copy(const std::vector<T>& s, std::vector<T>& t, const CloneContext& ctx) {
        t.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], t[i], ctx);
    }
};

// Keeps the JSON path of errors pointing at the member or item being read.
class PathScope {
public:
    PathScope(LoadContext& ctx, const std::string& segment) : ctx_(ctx) { ctx_.PushPath(segment); }
    ~PathScope() { ctx_.PopPath(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& ctx_;
};

template <typename T>
bool FieldTraits<std::vector<T>>::FromJson(const Json& j, std::vector<T>& list, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("an array"), false;
    list.clear();
    list.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, std::string("[").append(std::to_string(i)).append("]"));
        ok = FieldTraits<T>::FromJson(j[i], list[i], ctx) && ok;
    }
    return ok;
}

// References are written as an object path from the root ("Tractor/Wheels/FL"), or {"template": "Name"};
// a reference to a component names the object that carries it. null is an empty reference.
template <typename T>
struct FieldTraits<Ref<T>> {
    static const char* TypeName() { return "reference"; }
    static Json ToJson(const Ref<T>& ref) {
        if (!ref) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return ReferencePath(ref.get());
        } else {
            return ReferencePath(dynamic_cast<const Object*>(ref.get()));
        }
    }
    static bool FromJson(const Json& j, Ref<T>& ref, LoadContext& ctx) {
        ref.Reset();
        if (j.is_null()) return true;
        if (!j.is_string() && !j.is_object()) return ctx.Fail("an object path or {\"template\": name}"), false;
        std::string path = ctx.Path();
        ctx.Defer([j, &ref, &ctx, path] {
            std::string error;
            GameObject* object = ctx.ResolveObject(j, error);
            if (!object) return ctx.Fail(error, path);
            Object* found = FindReferencedComponent(
                object, [](Object* candidate) { return dynamic_cast<T*>(candidate) != nullptr; });
            if (!found) return ctx.Fail("an object with the referenced component", path);
            ref.Reset(dynamic_cast<T*>(found));
        });
        return true;
    }
    static void Copy(const Ref<T>& s, Ref<T>& t, const CloneContext& ctx) {
        T* target = s.get();
        if (!target) {
            t.Reset();
            return;
        }
        Object* object;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = target;
        } else {
            object = dynamic_cast<Object*>(target);
        }
        t.Reset(dynamic_cast<T*>(ctx.Map(object)));
    }
};

// Plain structs with their own `static void Reflect(TypeBuilder<S>&)` read as JSON objects.
template <ReflectedStruct S>
struct FieldTraits<S> {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> fields = [] {
            TypeInfo info;
            TypeBuilder<S> builder(info);
            S::Reflect(builder);
            return info.fields;
        }();
        return fields;
    }
    static const char* TypeName() { return "struct"; }
    static Json ToJson(const S& value) {
        Json out = Json::object();
        for (const FieldInfo& field : Fields()) out[field.name] = field.toJson(&value);
        return out;
    }
    static bool FromJson(const Json& j, S& value, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("an object"), false;
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            PathScope scope(ctx, "." + it.key());
            const FieldInfo* field = nullptr;
            for (const FieldInfo& candidate : Fields()) {
                if (candidate.name == it.key()) field = &candidate;
            }
            if (!field) {
                ctx.Fail("a known field");
                ok = false;
                continue;
            }
            ok = field->fromJson(&value, it.value(), ctx) && ok;
        }
        return ok;
    }
    static void Copy(const S& s, S& t, const CloneContext& ctx) {
        for (const FieldInfo& field : Fields()) field.copy(&s, &t, ctx);
    }
};

// ---- component type declaration ----

template <typename T>
TypeInfo BuildTypeInfo(const char* name);

}  // namespace engine

// Inside a component class, in its public section: declares its type information. It changes no access: the
// members after it have the access the class writes for them.
#define ENGINE_COMPONENT(Type, Base)                                                             \
    using Super = Base;                                                                          \
    static const ::engine::TypeInfo& StaticType();                                               \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }                  \
    std::uint8_t FrameCallbacks() const override {                                               \
        return ::engine::FrameCallbacksOf(&Type::FixedUpdate, &Type::Update, &Type::LateUpdate); \
    }

// In the component's source file, inside its namespace: builds and registers the type information under
// `SceneKey`, the name scene files, the scene dump and the log use for the class. The key is written out, not
// taken from the class name, so that renaming a class breaks no scene: keep the key when the class is renamed.
#define ENGINE_REGISTER_AS(Type, SceneKey)                                              \
    const ::engine::TypeInfo& Type::StaticType() {                                      \
        static const ::engine::TypeInfo info = ::engine::BuildTypeInfo<Type>(SceneKey); \
        return info;                                                                    \
    }                                                                                   \
    namespace {                                                                         \
    const ::engine::TypeRegistrar typeRegistrar##Type{&Type::StaticType};               \
    }
