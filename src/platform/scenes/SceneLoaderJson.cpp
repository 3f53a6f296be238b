// Scene and template files to engine objects: limits first, then the build with every value checked
// against the reflection tables, references wired once every object exists, and all-or-nothing failure.
#include "platform/scenes/SceneLoaderJson.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/scenes/ContentPath.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Once this many messages are held, Fail drops further ones but the build walks on, so a file with
// a mistake in every value cannot grow the list without bound.
constexpr size_t kMaxErrors = 1000;
constexpr size_t kMaxListedFields = 16;
// A scene's ground stands within this many metres of the world's origin.
constexpr double kMaxGroundLevel = 10000.0;

const std::initializer_list<const char*> kSceneKeys = {"name", "templates", "groundLevel", "objects"};
const std::initializer_list<const char*> kTemplateFileKeys = {"template", "root"};
const std::initializer_list<const char*> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                        "rotation", "scale", "components", "children"};
// An instance takes "overrides" where a plain object takes "components": its components come with
// the copied template, so a "components" key here is reported as unknown.
const std::initializer_list<const char*> kInstanceKeys = {"template", "name",     "tag",   "layer",     "active",
                                                          "position", "rotation", "scale", "overrides", "children"};
// Serves two purposes. ApplyProperties applies the keys in this order, whatever their order in the
// file, and ApplyOverrides uses the list to tell a property from a component type. A key added
// here also needs a branch in ApplyProperty, which ignores names it does not know.
const std::initializer_list<const char*> kPropertyKeys = {"tag", "layer", "active", "position", "rotation", "scale"};

bool Contains(std::initializer_list<const char*> keys, const std::string& key) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

std::string KeyList(std::initializer_list<const char*> keys) {
    std::string list;
    for (const char* key : keys) list += std::string(list.empty() ? "" : ", ") + key;
    return list;
}

// Counting goes on past the cap so that the tail can tell whether names were left out: a type with
// 20 fields lists 16 and then ", ...", a type with exactly 16 lists them all.
std::string FieldList(const TypeInfo& type) {
    std::string list;
    size_t count = 0;
    type.ForEachField([&](const FieldInfo& field) {
        if (count++ < kMaxListedFields) list += std::string(list.empty() ? "" : ", ") + field.name;
    });
    if (count > kMaxListedFields) list += ", ...";
    if (list.empty()) return type.name + " has no fields";
    return "one of " + list;
}

// "A/B" gives {"A", "B"} and true. "", "/A", "A/" and "A//B" give false, with the empty piece left
// as the last segment. On true there is at least one segment and none is empty, so callers may
// read segments[0] unchecked.
bool SplitPath(const std::string& path, std::vector<std::string>& segments) {
    segments.clear();
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (segments.back().empty()) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Depth counts levels, not steps between them: a lone object is 1 object and 1 deep.
struct Extent {
    size_t objects = 0;
    int depth = 0;
};

// A root with two children, one of which has a child of its own, gives 4 objects and depth 3.
// Children that are not JSON objects are not counted; BuildObject reports them later. The
// recursion goes no deeper than the nesting the JSON reader let through.
Extent MeasureJsonTree(const Json& object) {
    Extent extent{1, 1};
    auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return extent;
    for (const Json& child : *children) {
        if (!child.is_object()) continue;
        const Extent below = MeasureJsonTree(child);
        extent.objects += below.objects;
        extent.depth = std::max(extent.depth, below.depth + 1);
    }
    return extent;
}

Extent MeasureObjectTree(const GameObject& object) {
    Extent extent{1, 1};
    for (const Transform* child : object.transform().children()) {
        const Extent below = MeasureObjectTree(child->gameObject());
        extent.objects += below.objects;
        extent.depth = std::max(extent.depth, below.depth + 1);
    }
    return extent;
}

// Where references resolve and which file errors name.
struct Scope {
    std::string file;
    GameObject* root = nullptr;  // template or template-instance root; nullptr: the scene
    bool sceneFallback = false;  // template instances fall back to scene paths; template files do not
};

// Used for one build: CheckLimits first, then BuildAll, then RegisterTemplates if errors() is
// empty or DestroyCreatedTemplates if not. Mistakes in the content are collected instead of
// thrown, so one run reports many of them. `scope_` and `path_` always describe the spot being
// built and are what Fail turns into a message. The source is held by reference and must outlive
// the builder.
class SceneBuilder final : public LoadContext {
public:
    SceneBuilder(Engine& engine, TemplateLibrary& library, const SceneSource& source)
        : engine_(engine), library_(library), source_(source) {
        sceneScope_.file = source.file;
        // Points at a member of this same object, so a copied builder would keep pointing into the
        // one it was copied from.
        scope_ = &sceneScope_;
    }

    const std::vector<std::string>& errors() const { return errors_; }

    // ---- LoadContext ----
    GameObject* ResolveObject(const Json& reference, std::string& error) override;
    // The scope is stored with the step but the path is not. By the time the step runs `path_` has
    // moved on, so a step that can fail has to take Path() beforehand and hand it to Fail.
    void Defer(std::function<void()> step) override { deferred_.push_back({scope_, std::move(step)}); }
    void Fail(const std::string& expected, const std::string& path = {}) override {
        if (errors_.size() >= kMaxErrors) return;
        const std::string where = JsonPathShort(path.empty() ? Path() : path);
        errors_.push_back(
            ClipMessage(scope_->file + ": " + (where.empty() ? "" : where + ": ") + "expected " + expected));
    }
    // The segments carry their own punctuation: ".objects", "[2]", ".components", "[0]" join to
    // ".objects[2].components[0]", and JsonPathText drops the leading dot.
    std::string Path() const override {
        std::string joined;
        for (const std::string& segment : path_) joined += segment;
        return JsonPathText(joined);
    }
    void PushPath(const std::string& segment) override { path_.push_back(segment); }
    // Needs a matching PushPath before it, as pop_back on an empty vector is undefined.
    void PopPath() override { path_.pop_back(); }

    // Checks the shape of the scene file and the object limits; nothing is built.
    bool CheckLimits();
    void BuildAll(Scene& scene);
    void RaiseRoot(GameObject& root, float groundLevel);
    // Called only for a build without errors. Until then new templates live in `newTemplates_`
    // alone, so other scenes cannot pick up one that is about to be destroyed. The file is handed
    // over with the name because BuildTemplateFile asks the library by file whether a template was
    // already read.
    void RegisterTemplates() {
        for (const auto& [name, entry] : newTemplates_) library_.Add(name, *entry.root, entry.file);
    }
    // Touches only what this build made; templates that were in the library before stay. A
    // template with errors in its fields is listed here too, because it is entered as soon as its
    // root object exists.
    void DestroyCreatedTemplates() {
        for (const auto& [name, entry] : newTemplates_) engine_.Destroy(*entry.root);
    }

private:
    struct Deferred {
        const Scope* scope;
        std::function<void()> step;
    };
    struct NewTemplate {
        GameObject* root;
        std::string file;
    };
    // A field written in this build that names a template the code copies while the game runs.
    struct TemplateUse {
        const Scope* scope;
        // Saved when the field is written, since the check runs after the whole scene is built and
        // `path_` no longer leads to the field.
        std::string path;
        const Component* component;
        const FieldInfo* field;
    };

    void RunDeferred();
    void CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const char* what);
    void BuildTemplateFile(const SceneSource::TemplateFile& file);
    GameObject* BuildObject(const Json& json, Transform* parent, bool templateRoot);
    GameObject* BuildInstance(const Json& json, Transform* parent);
    void ApplyProperty(GameObject& object, const std::string& key, const Json& value);
    void ApplyProperties(GameObject& object, const Json& json);
    void BuildComponents(GameObject& object, const Json& json);
    void BuildComponent(GameObject& object, const Json& json);
    Component* AddComponentOfType(GameObject& object, const std::string& typeName);
    void ApplyFields(Component& component, const Json& fields, bool isDeclaration);
    void BuildChildren(GameObject& object, const Json& json);
    void ApplyOverrides(GameObject& root, const Json& json);
    GameObject* FindTemplate(std::string_view name) const;
    GameObject* WalkChildren(GameObject& start, const std::vector<std::string>& segments, std::string& problem) const;
    const std::vector<GameObject*>& SceneRoots();
    void MeasureScene(const Json& object, int depth, size_t& count, bool& depthReported);
    Extent TemplateExtent(const std::string& name);
    void CheckTemplateUses();
    void CheckTemplateUse(const TemplateUse& use, GameObject& named, std::set<const GameObject*>& endless);
    const std::vector<const GameObject*>& Makes(const GameObject& object);
    const GameObject* FindSelfMaking(const GameObject& object, std::vector<const GameObject*>& chain);

    Engine& engine_;
    TemplateLibrary& library_;
    const SceneSource& source_;
    Scene* scene_ = nullptr;
    Scope sceneScope_;
    // Growing a deque at its end leaves existing elements in place, where a vector could move them
    // and leave the scope pointers in `deferred_` and `templateUses_` dangling. Scopes are added
    // and not removed while the builder lives.
    std::deque<Scope> scopes_;  // stable addresses for deferred steps
    const Scope* scope_;
    std::vector<std::string> path_;
    std::vector<std::string> errors_;
    std::vector<Deferred> deferred_;
    // The transparent comparator lets FindTemplate search by string_view without building a
    // string.
    std::map<std::string, NewTemplate, std::less<>> newTemplates_;
    std::map<std::string, Extent> templateExtents_;
    std::vector<GameObject*> roots_;
    // Covers one RunDeferred pass: the list is fetched on first use and thrown away when the next
    // pass starts.
    bool rootsValid_ = false;
    bool inTemplateFile_ = false;
    std::vector<TemplateUse> templateUses_;
    std::map<const GameObject*, std::vector<const GameObject*>> makes_;  // what copying an object makes
    std::set<const GameObject*> finite_;  // objects whose copies are known to make nothing without end
};

// ---- limits ----

Extent SceneBuilder::TemplateExtent(const std::string& name) {
    // Templates from this scene's files are already in the map, put there by CheckLimits from
    // their JSON. Others are measured from the built object in the library. A name found in
    // neither counts as a single object, and BuildInstance reports it later.
    auto known = templateExtents_.find(name);
    if (known != templateExtents_.end()) return known->second;
    Extent extent{1, 1};
    if (GameObject* existing = library_.Get(name)) extent = MeasureObjectTree(*existing);
    // Stored so that a template placed a thousand times is walked once.
    templateExtents_[name] = extent;
    return extent;
}

// `depth` is the level `object` itself stands on, 1 for a scene root. `count` adds up objects as
// they will exist after templates are copied, not entries in the file. The first depth error sets
// `depthReported`, which ends the walk in all callers up the line, so `count` is then only a
// partial sum.
void SceneBuilder::MeasureScene(const Json& object, int depth, size_t& count, bool& depthReported) {
    if (!object.is_object()) return;
    int reach = depth;
    auto templateName = object.find("template");
    if (templateName != object.end() && templateName->is_string()) {
        const Extent extent = TemplateExtent(templateName->get<std::string>());
        count += extent.objects;
        // The template's root takes the instance's own level, hence the minus one: a template 4
        // deep placed on level 3 fills levels 3 to 6.
        reach = depth + extent.depth - 1;
    } else {
        count += 1;
    }
    const int maxDepth = source_.options.maxHierarchyDepth;
    if (reach > maxDepth) {
        if (!depthReported) Fail("hierarchy depth at most " + std::to_string(maxDepth));
        depthReported = true;
        return;
    }
    auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return;
    PathScope scope(*this, ".children");
    for (size_t i = 0; i < children->size() && !depthReported; ++i) {
        PathScope item(*this, "[" + std::to_string(i) + "]");
        // An instance may have further children in the scene file. They hang from its root, so
        // they too are one level below `depth`, however deep the template reaches.
        MeasureScene((*children)[i], depth + 1, count, depthReported);
    }
}

// Runs before the engine is asked to create anything, so a scene refused here leaves no trace.
// Also vouches for the shapes BuildAll reads without checking again: "objects" is a list, and
// "groundLevel", when present, is a number. Returns false for any recorded error, not only for an
// exceeded limit.
bool SceneBuilder::CheckLimits() {
    const Json& scene = source_.scene;
    CheckKeys(scene, kSceneKeys, "a key of a scene file");
    auto name = scene.find("name");
    if (name != scene.end() && !name->is_string()) {
        PathScope scope(*this, ".name");
        Fail("a scene name (a string)");
    }
    // Both ends count as valid, so 10000 and -10000 pass. BuildAll reads the value as a float,
    // which the range keeps well within what a float can hold.
    if (auto level = scene.find("groundLevel");
        level != scene.end() && (!level->is_number() || !std::isfinite(level->get<double>()) ||
                                 std::fabs(level->get<double>()) > kMaxGroundLevel)) {
        PathScope scope(*this, ".groundLevel");
        Fail("a height in metres (a finite number within ±" + std::to_string(static_cast<int>(kMaxGroundLevel)) + ")");
    }
    auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) {
        PathScope scope(*this, ".objects");
        Fail("a list of objects");
        // Gives up here because the measuring below and BuildAll both index into the list.
        return false;
    }
    const int maxDepth = source_.options.maxHierarchyDepth;
    // Has to come before the objects are measured. TemplateExtent would otherwise find no entry
    // for a new template, count it as one object and keep that answer.
    for (const SceneSource::TemplateFile& file : source_.templates) {
        if (!file.error.empty() || !file.json.is_object()) continue;
        auto templateName = file.json.find("template");
        auto root = file.json.find("root");
        if (templateName == file.json.end() || !templateName->is_string() || root == file.json.end() ||
            !root->is_object()) {
            // Malformed template files are passed over without a message; BuildTemplateFile names
            // what is wrong with them.
            continue;
        }
        const Extent extent = MeasureJsonTree(*root);
        templateExtents_[templateName->get<std::string>()] = extent;
        if (extent.depth > maxDepth) {
            // Put together by hand because Fail would name the scene file, which is the current
            // scope, and not the template's.
            errors_.push_back(file.file + ": root: expected hierarchy depth at most " + std::to_string(maxDepth) +
                              ", the template is " + std::to_string(extent.depth) + " deep");
        }
    }
    size_t count = 0;
    bool depthReported = false;
    {
        PathScope scope(*this, ".objects");
        for (size_t i = 0; i < objects->size() && !depthReported; ++i) {
            PathScope item(*this, "[" + std::to_string(i) + "]");
            MeasureScene((*objects)[i], 1, count, depthReported);
        }
    }
    // Compares the expanded number: 1000 instances of a 50-object template are 50000 objects
    // although the file lists 1000. A scene with exactly the maximum passes.
    if (count > source_.options.maxObjects) {
        PathScope scope(*this, ".objects");
        Fail("at most " + std::to_string(source_.options.maxObjects) + " objects, the scene has " +
             std::to_string(count));
    }
    return errors_.empty();
}

// ---- building ----

void SceneBuilder::CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const char* what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Contains(allowed, it.key())) continue;
        PathScope scope(*this, JsonPathMember(it.key()));
        Fail(std::string(what) + " (" + KeyList(allowed) + "), not '" + it.key() + "'");
    }
}

// Templates come first because instances are copied from them, and scene objects follow in file
// order. References wait for RunDeferred, so an object may name one that stands later in the file.
// Expects CheckLimits to have returned true.
void SceneBuilder::BuildAll(Scene& scene) {
    scene_ = &scene;
    for (const SceneSource::TemplateFile& file : source_.templates) BuildTemplateFile(file);
    // Wires the references inside templates before any scene object is built. Instantiate copies a
    // template as it stands, so a copy made earlier would miss them.
    RunDeferred();
    scope_ = &sceneScope_;
    path_.clear();
    const Json& objects = source_.scene["objects"];
    // value() falls back to 0 only for a missing key and throws on a wrong type, which CheckLimits
    // has ruled out.
    const float groundLevel = source_.scene.value("groundLevel", 0.0f);
    PathScope scope(*this, ".objects");
    for (size_t i = 0; i < objects.size(); ++i) {
        PathScope item(*this, "[" + std::to_string(i) + "]");
        GameObject* made = BuildObject(objects[i], nullptr, false);
        if (made && groundLevel != 0.0f) RaiseRoot(*made, groundLevel);
    }
    RunDeferred();
    // Follows the second RunDeferred because it reads template fields from the built components,
    // and those may be filled only by a deferred step.
    CheckTemplateUses();
}

// A scene's whole world stands `groundLevel` metres up: every root object is raised by it, so the file keeps
// the heights a designer reads off the ground. Interface canvases are laid out on the screen, not in the world,
// and stay as they are.
void SceneBuilder::RaiseRoot(GameObject& root, float groundLevel) {
    for (const auto& component : root.components()) {
        if (component->GetType().name == "RectTransform") return;  // a canvas, laid out on the screen
    }
    // With a ground level of 20, a root written at height 1.5 ends at 21.5. Only roots are moved:
    // children keep poses relative to their parent and rise with it, so raising them as well would
    // add the height twice.
    root.transform().SetLocalPosition(root.transform().localPosition() + Vector3{0.0f, groundLevel, 0.0f});
}

void SceneBuilder::RunDeferred() {
    // Objects have been created since the last pass, so a root list fetched then may be out of
    // date.
    rootsValid_ = false;
    // The size is read anew on each round, so steps that defer further steps get those run in the
    // same pass.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out instead of referenced: a step that calls Defer can make the vector reallocate,
        // which would leave a reference into it dangling while the step is still running.
        Deferred entry = std::move(deferred_[i]);
        scope_ = entry.scope;
        entry.step();
    }
    deferred_.clear();
    scope_ = &sceneScope_;
}

void SceneBuilder::BuildTemplateFile(const SceneSource::TemplateFile& file) {
    if (!library_.NameOfFile(file.file).empty()) return;  // read by an earlier scene: shared, not rebuilt
    for (const auto& [name, made] : newTemplates_) {
        if (made.file == file.file) return;  // listed twice
    }
    if (!file.error.empty()) {
        if (errors_.size() < kMaxErrors) errors_.push_back(file.error);
        return;
    }
    // `root` stays null until the whole tree below is built. Deferred steps hold a pointer to this
    // element, not a copy, so they see the root once it is filled in at the end; the steps run
    // only after all template files are built.
    Scope& scope = scopes_.emplace_back(Scope{file.file, nullptr, false});
    scope_ = &scope;
    path_.clear();
    // Makes BuildObject refuse nested instances at any level of this file, and has to be reset on
    // the way out or scene objects would be refused as well.
    inTemplateFile_ = true;
    const Json& json = file.json;
    // For anything but an object both iterators are end(), and the first branch of the chain
    // reports the file before either is read.
    auto name = json.is_object() ? json.find("template") : json.end();
    auto root = json.is_object() ? json.find("root") : json.end();
    if (json.is_object()) CheckKeys(json, kTemplateFileKeys, "a key of a template file");
    if (!json.is_object()) {
        Fail("a template file {\"template\": name, \"root\": object}");
    } else if (name == json.end() || !name->is_string()) {
        PathScope at(*this, ".template");
        // The same file was turned away at the top, so a match here is a different file claiming a
        // name already taken, in this build or in the library.
        Fail("a template name (a string)");
    } else if (FindTemplate(name->get<std::string>())) {
        PathScope at(*this, ".template");
        Fail("a template name not defined before, but '" + name->get<std::string>() + "' is already defined");
    } else if (root == json.end() || !root->is_object()) {
        PathScope at(*this, ".root");
        Fail("the template's root object");
    } else {
        PathScope at(*this, ".root");
        if (GameObject* made = BuildObject(*root, nullptr, true)) {
            scope.root = made;
            newTemplates_[name->get<std::string>()] = NewTemplate{made, file.file};
        }
    }
    inTemplateFile_ = false;
    scope_ = &sceneScope_;
}

// Returns null only when no object could be made. Other mistakes are recorded and the object is
// still built, so that its components and children get checked in the same run. A template root
// ignores `parent`; everything below it is created as an ordinary child.
GameObject* SceneBuilder::BuildObject(const Json& json, Transform* parent, bool templateRoot) {
    if (!json.is_object()) {
        Fail("a scene object {\"name\": ..., \"components\": [...], \"children\": [...]}");
        return nullptr;
    }
    // The mere presence of the key makes the entry an instance; whether its value is a string is
    // checked in BuildInstance.
    if (json.contains("template")) {
        if (inTemplateFile_) {
            PathScope at(*this, ".template");
            Fail("a plain object (template instances inside template files are not supported)");
            return nullptr;
        }
        return BuildInstance(json, parent);
    }
    CheckKeys(json, kObjectKeys, "a key of a scene object");
    // Stands in when the name is missing or not a string, which is an error all the same, so the
    // rest of the object can still be built and checked.
    std::string name = "GameObject";
    auto nameIt = json.find("name");
    if (nameIt == json.end() || !nameIt->is_string()) {
        PathScope at(*this, ".name");
        Fail("an object name (a string)");
    } else {
        name = nameIt->get<std::string>();
    }
    GameObject& object = templateRoot ? engine_.CreateTemplate(name) : engine_.CreateObject(name, parent);
    ApplyProperties(object, json);
    BuildComponents(object, json);
    BuildChildren(object, json);
    return &object;
}

GameObject* SceneBuilder::BuildInstance(const Json& json, Transform* parent) {
    CheckKeys(json, kInstanceKeys, "a key of a template instance");
    const Json& templateName = json["template"];
    if (!templateName.is_string()) {
        PathScope at(*this, ".template");
        Fail("a template name (a string)");
        return nullptr;
    }
    GameObject* original = FindTemplate(templateName.get<std::string>());
    if (!original) {
        PathScope at(*this, ".template");
        Fail("a known template, not '" + templateName.get<std::string>() + "'");
        return nullptr;
    }
    GameObject& root = engine_.Instantiate(*original, parent, false);
    // The template's name is the default and "name" in the file replaces it. This must be settled
    // before the overrides are applied, because references written in them may start with the
    // instance's name.
    root.SetName(original->name());
    if (auto name = json.find("name"); name != json.end()) {
        PathScope at(*this, ".name");
        if (name->is_string())
            root.SetName(name->get<std::string>());
        else
            Fail("an object name (a string)");
    }
    ApplyProperties(root, json);
    const Scope* outer = scope_;
    // References in overrides are looked up below this instance first and then among the scene's
    // objects. The file stays the outer one, as the overrides are written there and errors should
    // point at it.
    scope_ = &scopes_.emplace_back(Scope{outer->file, &root, true});
    ApplyOverrides(root, json);
    // Restored before the children are built: they are plain entries of the surrounding file, and
    // their references resolve as any other object's there do.
    scope_ = outer;
    BuildChildren(root, json);
    return &root;
}

// Used for an object's own keys and for overrides; the caller has already pushed the key onto the
// path. A value of the wrong kind is reported and the object keeps what it had, which for an
// instance is the template's value.
void SceneBuilder::ApplyProperty(GameObject& object, const std::string& key, const Json& value) {
    Transform& transform = object.transform();
    if (key == "tag") {
        if (value.is_string())
            object.SetTag(value.get<std::string>());
        else
            Fail("a tag (a string)");
    } else if (key == "layer") {
        // Only whole JSON numbers pass: 3 is taken, while 3.0, "3", -1 and 32 are refused. The
        // range is tested on 64 bits before the value is narrowed to int, so a large number cannot
        // wrap round into 0 to 31.
        if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 31) {
            object.SetLayer(value.get<int>());
        } else {
            Fail("a layer number from 0 to 31");
        }
    } else if (key == "active") {
        if (value.is_boolean())
            object.SetActive(value.get<bool>());
        else
            Fail("true or false");
    } else if (key == "position") {
        // FromJson starts from the current value, and the transform is written only when it
        // accepts the input.
        Vector3 position = transform.localPosition();
        if (FieldTraits<Vector3>::FromJson(value, position, *this)) transform.SetLocalPosition(position);
    } else if (key == "rotation") {
        Quaternion rotation = transform.localRotation();
        if (FieldTraits<Quaternion>::FromJson(value, rotation, *this)) transform.SetLocalRotation(rotation);
    } else if (key == "scale") {
        Vector3 scale = transform.localScale();
        if (FieldTraits<Vector3>::FromJson(value, scale, *this)) transform.SetLocalScale(scale);
    }
}

void SceneBuilder::ApplyProperties(GameObject& object, const Json& json) {
    for (const char* key : kPropertyKeys) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        PathScope at(*this, std::string(".") + key);
        ApplyProperty(object, key, *it);
    }
}

// A missing list is fine and adds nothing. One bad entry does not stop the loop, so mistakes in
// later components are reported too.
void SceneBuilder::BuildComponents(GameObject& object, const Json& json) {
    auto components = json.find("components");
    if (components == json.end()) return;
    PathScope at(*this, ".components");
    if (!components->is_array()) {
        Fail("a list of components [{\"type\": TypeName, field: value}]");
        return;
    }
    for (size_t i = 0; i < components->size(); ++i) {
        PathScope item(*this, "[" + std::to_string(i) + "]");
        BuildComponent(object, (*components)[i]);
    }
}

void SceneBuilder::BuildComponent(GameObject& object, const Json& json) {
    auto typeIt = json.is_object() ? json.find("type") : json.end();
    if (!json.is_object() || typeIt == json.end() || !typeIt->is_string()) {
        Fail("a component {\"type\": TypeName, field: value}");
        return;
    }
    Component* component = AddComponentOfType(object, typeIt->get<std::string>());
    // An unknown or abstract type has been reported by now, and its fields are skipped since there
    // is no type to check them against.
    if (component) ApplyFields(*component, json, true);
}

Component* SceneBuilder::AddComponentOfType(GameObject& object, const std::string& typeName) {
    PathScope at(*this, ".type");
    // Refused before the registry is asked, so the author gets the hint about where the pose goes
    // instead of a general message.
    if (typeName == "Transform") {
        Fail("a component type other than Transform (the pose is written as position, rotation and scale)");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->IsA(Component::StaticType())) {
        Fail("a known component type, not '" + typeName + "'");
        return nullptr;
    }
    // A type without a `create` function cannot be instantiated, and the message below treats that
    // as abstract.
    Component* component = type->create ? object.AddComponent(*type) : nullptr;
    if (!component) Fail("a component type that can be added, but '" + typeName + "' is abstract");
    return component;
}

// Shared by component declarations and overrides. Only a declaration may carry "type", which names
// the component; in an override the same key is looked up as a field like any other.
void SceneBuilder::ApplyFields(Component& component, const Json& fields, bool isDeclaration) {
    const TypeInfo& type = component.GetType();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (isDeclaration && key == "type") continue;
        PathScope at(*this, JsonPathMember(key));
        // Handled ahead of the field lookup because it belongs to Behaviour, not to the reflected
        // fields. On a component that is no Behaviour, true is accepted as it changes nothing,
        // while false is an error.
        if (key == "enabled") {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!it->is_boolean())
                Fail("true or false");
            else if (behaviour)
                behaviour->SetEnabled(it->get<bool>());
            else if (!it->get<bool>())
                Fail("a component that can be switched off, but " + type.name + " cannot");
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            Fail("a field of " + type.name + " (" + FieldList(type) + "), not '" + key + "'");
            continue;
        }
        // The builder goes along as the LoadContext, through which a field can report a bad value,
        // resolve an object or put off its wiring until all objects exist.
        field->fromJson(static_cast<void*>(&component), *it, *this);
        // Only notes where the field is. What it names is read in CheckTemplateUses, after
        // deferred references have been set.
        if (field->namesTemplate) templateUses_.push_back({scope_, Path(), &component, field});
    }
}

void SceneBuilder::BuildChildren(GameObject& object, const Json& json) {
    auto children = json.find("children");
    if (children == json.end()) return;
    PathScope at(*this, ".children");
    if (!children->is_array()) {
        Fail("a list of child objects");
        return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        PathScope item(*this, "[" + std::to_string(i) + "]");
        BuildObject((*children)[i], &object.transform(), false);
    }
}

// Changes what the template already has: it reaches existing children and existing components and
// adds neither. The keys "" and "." both mean the instance's root. Each bad entry is reported and
// skipped, and the others still apply.
void SceneBuilder::ApplyOverrides(GameObject& root, const Json& json) {
    auto overrides = json.find("overrides");
    if (overrides == json.end()) return;
    PathScope at(*this, ".overrides");
    if (!overrides->is_object()) {
        Fail("an object {\"Child/Path\": {\"ComponentType\": {field: value}}}");
        return;
    }
    for (auto entry = overrides->begin(); entry != overrides->end(); ++entry) {
        const std::string& childPath = entry.key();
        PathScope entryScope(*this, JsonPathMember(childPath));
        GameObject* target = &root;
        if (!childPath.empty() && childPath != ".") {
            std::vector<std::string> segments;
            std::string problem = "an empty name in the path";
            const bool named = SplitPath(childPath, segments);
            // WalkChildren ignores the first segment, so the root's name is put in front:
            // "Body/Wheel" on an instance called "Car" becomes {"Car", "Body", "Wheel"} and the
            // search starts with "Body".
            segments.insert(segments.begin(), root.name());  // override paths start below the instance root
            // `problem` keeps its initial text when the path has an empty piece, and WalkChildren
            // overwrites it when a name is missing or ambiguous.
            target = named ? WalkChildren(root, segments, problem) : nullptr;
            if (!target) {
                Fail("a child of the instance at '" + childPath + "' (" + problem + ")");
                continue;
            }
        }
        if (!entry->is_object()) {
            Fail("an object of component types and object properties");
            continue;
        }
        for (auto item = entry->begin(); item != entry->end(); ++item) {
            PathScope itemScope(*this, JsonPathMember(item.key()));
            // Property names win over component types, so a type registered under one of these
            // names could not be reached by an override.
            if (Contains(kPropertyKeys, item.key())) {
                ApplyProperty(*target, item.key(), *item);
                continue;
            }
            const TypeInfo* type = TypeRegistry::Find(item.key());
            if (!type) {
                Fail("a component type or one of " + KeyList(kPropertyKeys) + ", not '" + item.key() + "'");
                continue;
            }
            Component* component = target->GetComponent(*type);
            if (!component) {
                Fail("a " + item.key() + " component on '" + target->name() + "'");
                continue;
            }
            if (!item->is_object()) {
                Fail("an object of " + item.key() + " field values");
                continue;
            }
            ApplyFields(*component, *item, false);
        }
    }
}

// ---- templates the game copies while it runs ----

// Checked once every reference is wired: a template whose copies would make it again never stops growing (a
// car whose exhaust puff is the car, a row template whose vehicle registers a new row), and an object of the
// wrong kind (a vehicle as a list row) is not what the code that copies it expects.
void SceneBuilder::CheckTemplateUses() {
    std::set<const GameObject*> endless;  // reported once, however many fields lead to it
    for (const TemplateUse& use : templateUses_) {
        std::vector<Object*> named;
        // Reads the references from the component as it is now, so it sees the final objects and
        // not the JSON.
        use.field->references(static_cast<const void*>(use.component), named);
        for (Object* target : named) {
            GameObject* object = dynamic_cast<GameObject*>(target);
            // A field may name a component instead of an object. What gets examined is then the
            // object carrying it.
            if (auto* component = dynamic_cast<Component*>(target)) object = &component->gameObject();
            if (object && object->IsAlive()) CheckTemplateUse(use, *object, endless);
        }
    }
    // CheckTemplateUse switches the scope to the file each field came from, so it is set back once
    // at the end.
    scope_ = &sceneScope_;
}

void SceneBuilder::CheckTemplateUse(const TemplateUse& use, GameObject& named, std::set<const GameObject*>& endless) {
    // Makes Fail name the file the field was written in; the stored `use.path` supplies the place
    // within it.
    scope_ = use.scope;
    if (use.field->templateRoot) {
        const TypeInfo& root = use.field->templateRoot();
        const bool carries = std::any_of(named.components().begin(), named.components().end(),
                                         [&root](const auto& component) { return component->GetType().IsA(root); });
        if (!carries) {
            Fail("a template whose root carries a " + root.name + ", but '" + named.name() + "' has none", use.path);
            // One message per field is enough, so a template of the wrong kind is not followed any
            // further.
            return;
        }
    }
    std::vector<const GameObject*> chain{&named};
    const GameObject* again = FindSelfMaking(named, chain);
    // Several fields can lead into the same loop. insert() returns false in `second` for an object
    // already reported, and those fields stay silent.
    if (!again || !endless.insert(again).second) return;
    // "'A' makes 'B', which makes 'A' again", from the first object that comes round.
    const auto first = std::find(chain.begin(), chain.end(), again);
    // A chain of A, B, C, B has B coming round, so A is left out: the text becomes "'B' makes 'C',
    // which makes 'B' again". For an object that names itself the chain is A, A, the loop adds
    // nothing, and the text is "'A' makes 'A' again".
    std::string round = "'" + (*first)->name() + "' makes";
    for (auto it = first + 1; it + 1 != chain.end(); ++it) round += " '" + (*it)->name() + "', which makes";
    Fail("a template that does not contain itself, but " + round + " '" + again->name() + "' again", use.path);
}

// The objects named by the template fields of every component in `object` and below it: what a copy of it
// would make while the game runs.
const std::vector<const GameObject*>& SceneBuilder::Makes(const GameObject& object) {
    // Each object is scanned once and the answer kept. FindSelfMaking iterates over the returned
    // vector while its recursion adds more entries; that works because inserting into a std::map
    // does not move existing elements.
    auto known = makes_.find(&object);
    if (known != makes_.end()) return known->second;
    std::vector<const GameObject*> made;
    // Worked off as a stack in place of recursion. It holds parts of the object's own tree, while
    // the objects named by fields go into `made` and are not entered here.
    std::vector<const GameObject*> open{&object};
    std::vector<Object*> named;
    while (!open.empty()) {
        const GameObject* part = open.back();
        open.pop_back();
        for (const auto& component : part->components()) {
            component->GetType().ForEachField([&](const FieldInfo& field) {
                if (!field.namesTemplate) return;
                named.clear();
                field.references(static_cast<const void*>(component.get()), named);
                for (Object* target : named) {
                    const GameObject* namedObject = dynamic_cast<GameObject*>(target);
                    if (auto* c = dynamic_cast<Component*>(target)) namedObject = &c->gameObject();
                    // Drops null references and keeps each object once, so a template used by ten
                    // fields is followed a single time.
                    if (namedObject && std::find(made.begin(), made.end(), namedObject) == made.end()) {
                        made.push_back(namedObject);
                    }
                }
            });
        }
        for (const Transform* child : part->transform().children()) open.push_back(&child->gameObject());
    }
    return makes_.emplace(&object, std::move(made)).first->second;
}

// Follows what copying `object` makes, depth first, with `chain` the objects on the way to it (the template named
// first). Returns the object that comes round again (left as the last of `chain`), or null when every way ends.
const GameObject* SceneBuilder::FindSelfMaking(const GameObject& object, std::vector<const GameObject*>& chain) {
    for (const GameObject* made : Makes(object)) {
        // Tested before `finite_`, against the current way only: meeting an object again on a
        // different way is plain sharing, not a loop.
        if (std::find(chain.begin(), chain.end(), made) != chain.end()) {
            chain.push_back(made);
            return made;
        }
        // Without this, templates shared by several others would be followed again on each way
        // that leads to them, and the work could double with every level.
        if (finite_.count(made)) continue;
        chain.push_back(made);
        if (const GameObject* again = FindSelfMaking(*made, chain)) return again;
        // Taken off again because this way ended. On a hit the chain is left as it is, since
        // CheckTemplateUse builds its message from it.
        chain.pop_back();
    }
    // Entered only after everything the object makes has been followed to an end; marking it
    // earlier could hide a loop that runs through it.
    finite_.insert(&object);
    return nullptr;
}

// ---- references ----

GameObject* SceneBuilder::FindTemplate(std::string_view name) const {
    // This build's templates are not in the library until it succeeds, so they have to be looked
    // up here first.
    auto it = newTemplates_.find(name);
    if (it != newTemplates_.end()) return it->second.root;
    return library_.Get(name);
}

// Walks segments[1..] down the children of `start` (segments[0] names `start` itself).
GameObject* SceneBuilder::WalkChildren(GameObject& start, const std::vector<std::string>& segments,
                                       std::string& problem) const {
    // With a single segment the loop does not run and `start` itself is the answer.
    GameObject* current = &start;
    for (size_t i = 1; i < segments.size(); ++i) {
        GameObject* found = nullptr;
        int matches = 0;
        for (Transform* child : current->transform().children()) {
            GameObject& candidate = child->gameObject();
            // Dead children do not count, so an object being destroyed cannot make a name
            // ambiguous.
            if (!candidate.IsAlive() || candidate.name() != segments[i]) continue;
            if (!found) found = &candidate;
            ++matches;
        }
        if (matches == 0) {
            problem = "no child named '" + segments[i] + "' under '" + current->name() + "'";
            return nullptr;
        }
        // Taking the first of several would make the result depend on child order without telling
        // the author. All matches are counted so that the message can say how many there are.
        if (matches > 1) {
            problem = std::to_string(matches) + " children of '" + current->name() + "' are named '" + segments[i] +
                      "'; a path needs unique names";
            return nullptr;
        }
        current = found;
    }
    return current;
}

const std::vector<GameObject*>& SceneBuilder::SceneRoots() {
    // A scene can hold very many references, so the roots are fetched once per pass. Roots created
    // while deferred steps run are not seen until the next pass. Relies on BuildAll having set
    // `scene_`.
    if (!rootsValid_) {
        roots_ = engine_.RootObjects(*scene_);
        rootsValid_ = true;
    }
    return roots_;
}

// Takes {"template": name} or a path like "Parent/Child". On failure it returns null and fills
// `error` with text that reads on after "expected"; it does not call Fail, so reporting is up to
// the caller.
GameObject* SceneBuilder::ResolveObject(const Json& reference, std::string& error) {
    if (reference.is_object()) {
        auto name = reference.find("template");
        // Exactly one key is allowed, so a misspelt or extra key is reported instead of ignored.
        if (reference.size() != 1 || name == reference.end() || !name->is_string()) {
            error = "a template reference {\"template\": name}";
            return nullptr;
        }
        GameObject* found = FindTemplate(name->get<std::string>());
        if (!found) error = "a known template, not '" + name->get<std::string>() + "'";
        return found;
    }
    if (!reference.is_string()) {
        error = "an object path or {\"template\": name}";
        return nullptr;
    }
    const std::string path = reference.get<std::string>();
    std::vector<std::string> segments;
    if (!SplitPath(path, segments)) {
        error = "an object path like 'Parent/Child', not '" + path + "'";
        return nullptr;
    }
    std::string problem;
    // Set in a template file and in an instance's overrides, null for ordinary scene objects. The
    // first segment must name the root itself: below an instance "Car", the path is "Car/Body".
    if (GameObject* root = scope_->root) {
        if (segments[0] == root->name()) {
            if (GameObject* found = WalkChildren(*root, segments, problem)) return found;
        } else {
            problem = "paths inside a template start at its root '" + root->name() + "'";
        }
        // A template file ends here, because it is shared between scenes and cannot count on the
        // objects of any one of them. Overrides go on to the scene roots, also when the path began
        // with the instance's name but broke off further down.
        if (!scope_->sceneFallback) {
            error = "an object of the template at '" + path + "' (" + problem + ")";
            return nullptr;
        }
    }
    GameObject* match = nullptr;
    int matches = 0;
    // Root names are held to the same rule as child names: none is an error, and so are several,
    // since either would leave the target unclear.
    for (GameObject* candidate : SceneRoots()) {
        if (candidate->name() != segments[0]) continue;
        if (!match) match = candidate;
        ++matches;
    }
    if (matches == 0) {
        error = "an object at '" + path + "' (no root object named '" + segments[0] + "')";
        return nullptr;
    }
    if (matches > 1) {
        error = "an object at '" + path + "' (" + std::to_string(matches) + " root objects are named '" + segments[0] +
                "'; a path needs unique names)";
        return nullptr;
    }
    GameObject* found = WalkChildren(*match, segments, problem);
    if (!found) error = "an object at '" + path + "' (" + problem + ")";
    return found;
}

// Compares pointers without following them, so it may be asked about a scene that has since been
// unloaded. Null gives false.
bool IsLoaded(const Engine& engine, const Scene* scene) {
    const std::vector<Scene*> loaded = engine.LoadedScenes();
    return scene && std::find(loaded.begin(), loaded.end(), scene) != loaded.end();
}

}  // namespace

// Two errors give "<first> (and 1 more error)", three give "<first> (and 2 more errors)". Empty
// when there were none.
std::string SceneLoadResult::Summary() const {
    if (errors.empty()) return {};
    if (errors.size() == 1) return errors.front();
    return errors.front() + " (and " + std::to_string(errors.size() - 1) + " more error" +
           (errors.size() > 2 ? "s" : "") + ")";
}

// Works on files alone and takes no engine, so nothing in the engine changes here. Problems with
// the scene file or its template list go into `source.errors`, which makes Build stop at once.
SceneSource SceneLoaderJson::Read(const std::string& file, const SceneLoadOptions& options,
                                  const std::function<void(float)>& progress) {
    SceneSource source;
    source.file = file;
    source.options = options;
    // Without an asset root, the folder two levels above the file is used:
    // "assets/scenes/menu.json" gives "assets".
    if (source.options.assetRoot.empty())
        source.options.assetRoot = fs::path(file).parent_path().parent_path().string();
    JsonReadResult read = JsonFileReader::ReadFile(file, options.json);
    if (!read.ok()) {
        source.errors.push_back(read.error);
        return source;
    }
    source.scene = std::move(read.json);
    if (!source.scene.is_object()) {
        source.errors.push_back(file + ": expected a scene {\"name\": ..., \"templates\": [...], \"objects\": [...]}");
        return source;
    }
    auto includes = source.scene.find("templates");
    // Counts the scene file plus each listed template. With three templates progress runs 0.25,
    // 0.5, 0.75, 1. A skipped entry reports nothing, and the next one read makes up for it.
    const size_t fileCount = 1 + (includes != source.scene.end() && includes->is_array() ? includes->size() : 0);
    if (progress) progress(1.0f / static_cast<float>(fileCount));
    if (includes == source.scene.end()) return source;
    if (!includes->is_array()) {
        source.errors.push_back(file + ": templates: expected a list of template file paths");
        return source;
    }
    // A file listed again is read once: a scene naming one template thirty thousand times must not cost
    // thirty thousand reads and parses.
    std::set<std::string> listed;
    for (size_t i = 0; i < includes->size(); ++i) {
        const Json& include = (*includes)[i];
        const std::string where = file + ": templates[" + std::to_string(i) + "]: expected ";
        if (!include.is_string()) {
            source.errors.push_back(where + "a template file path (a string)");
            continue;
        }
        const std::string path = include.get<std::string>();
        // Checked on the path as written, before it is joined to the asset root, where an absolute
        // path would replace the root altogether.
        if (!IsInsideContentFolder(path)) {
            source.errors.push_back(where + "a relative path inside the asset folder, not '" + path + "'");
            continue;
        }
        SceneSource::TemplateFile templateFile;
        templateFile.include = path;
        // Normalised so that "a/./b.json" and "a/b.json" count as one file, both in `listed` below
        // and when BuildTemplateFile compares files with earlier builds.
        templateFile.file = (fs::path(source.options.assetRoot) / path).lexically_normal().string();
        if (!listed.insert(templateFile.file).second) continue;
        JsonReadResult templateRead = JsonFileReader::ReadFile(templateFile.file, options.json);
        templateFile.json = std::move(templateRead.json);
        // Kept with the template and not in `source.errors`, so Build still starts.
        // BuildTemplateFile reports it, unless the library already holds the template from that
        // file and the fresh read is not needed.
        templateFile.error = std::move(templateRead.error);
        source.templates.push_back(std::move(templateFile));
        if (progress) progress(static_cast<float>(i + 2) / static_cast<float>(fileCount));
    }
    return source;
}

// Either `result.scene` is set and `errors` is empty, or the other way round. Read errors and
// exceeded limits return before BeginBuild; after it, both ways out pass through EndBuild, and a
// new return in between would have to do the same.
SceneLoadResult SceneLoaderJson::Build(Engine& engine, const SceneSource& source, TemplateLibrary& templates,
                                       const SceneIdentity& identity, const std::function<void(Scene&)>& beforeAwake) {
    SceneLoadResult result;
    result.errors = source.errors;
    if (!result.errors.empty()) return result;
    SceneBuilder builder(engine, templates, source);
    if (!builder.CheckLimits()) {
        result.errors = builder.errors();
        return result;
    }
    // The caller's name wins, then the file's "name", then the file name without its extension:
    // "scenes/MainMenu.json" gives "MainMenu".
    std::string name = identity.name;
    if (name.empty()) {
        auto named = source.scene.find("name");
        name = named != source.scene.end() && named->is_string() ? named->get<std::string>()
                                                                 : fs::path(source.file).stem().string();
    }

    engine.BeginBuild();
    // Taken before the new scene becomes active, so that a failed build can switch back to it. May
    // be null.
    Scene* previous = engine.activeScene();
    Scene& scene = engine.CreateScene(name, source.file, identity.buildIndex);
    // Root objects join the active scene; nothing runs until EndBuild, so the switch is not seen.
    engine.SetActiveScene(scene);
    builder.BuildAll(scene);
    if (!builder.errors().empty()) {
        // The templates are not in the library yet, so the builder has to remove them itself. All
        // of the undoing happens before EndBuild, so no half-built object gets to run.
        builder.DestroyCreatedTemplates();
        engine.UnloadScene(scene);
        // There may have been no active scene, or it may be gone by now, and then there is nothing
        // to go back to.
        if (IsLoaded(engine, previous)) engine.SetActiveScene(*previous);
        engine.EndBuild();
        result.errors = builder.errors();
        return result;
    }
    builder.RegisterTemplates();
    // The callback gets a scene that is complete and wired, while nothing in it has run yet.
    if (beforeAwake) beforeAwake(scene);
    // Set once more because the callback could have switched the active scene.
    engine.SetActiveScene(scene);
    engine.EndBuild();
    result.scene = &scene;
    return result;
}

SceneLoadResult SceneLoaderJson::Load(Engine& engine, const std::string& file, TemplateLibrary& templates,
                                      const SceneLoadOptions& options, const SceneIdentity& identity,
                                      const std::function<void(Scene&)>& beforeAwake) {
    // The source is a temporary that lives until Build returns, which is as long as the builder
    // refers to it.
    return Build(engine, Read(file, options), templates, identity, beforeAwake);
}

}  // namespace engine
