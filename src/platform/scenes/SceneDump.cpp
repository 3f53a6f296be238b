// Objects and reflected fields to JSON.
#include "platform/scenes/SceneDump.h"

#include <fstream>

namespace engine {
namespace {

Json VectorJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

Json ComponentJson(const Component& component) {
    Json entry = Json::object();
    const TypeInfo& type = component.GetType();
    // Reflected fields are written after these two keys into the same object, so a field that was
    // itself called "type" or "enabled" would replace the value set here.
    entry["type"] = type.name;
    entry["enabled"] = component.enabled();
    type.ForEachField(
        [&](const FieldInfo& field) { entry[field.name] = field.toJson(static_cast<const void*>(&component)); });
    // Comes last, so the component is handed an entry that already holds its type, enabled flag
    // and reflected fields.
    component.DumpRuntime(entry);
    return entry;
}

// Appends the object before its children, so `out` stays one flat list in which the tree shows
// only through each entry's "path".
void DumpObject(const GameObject& object, Json& out) {
    const Transform& transform = object.transform();
    Json entry = Json::object();
    entry["path"] = object.Path();
    entry["scene"] = object.scene() ? object.scene()->name : "";
    entry["active"] = object.activeSelf();
    entry["activeInHierarchy"] = object.activeInHierarchy();
    entry["tag"] = object.tag();
    entry["layer"] = object.layer();
    entry["position"] = VectorJson(transform.position());
    entry["rotation"] = VectorJson(transform.eulerAngles());
    entry["localPosition"] = VectorJson(transform.localPosition());
    entry["localRotation"] = VectorJson(transform.localEulerAngles());
    entry["localScale"] = VectorJson(transform.localScale());
    Json components = Json::array();
    for (const auto& component : object.components()) {
        // The transform is left out because its pose is already written above as position,
        // rotation and scale.
        if (component.get() == &transform || !component->IsAlive()) continue;
        components.push_back(ComponentJson(*component));
    }
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    for (const Transform* child : transform.children()) {
        // A dead child is skipped together with everything below it.
        if (child->gameObject().IsAlive()) DumpObject(child->gameObject(), out);
    }
}

}  // namespace

Json SceneDump::Capture(const Engine& engine) {
    Json dump = Json::object();
    const Scene* active = engine.activeScene();
    // With no active scene the key is still present, with the value null.
    dump["activeScene"] = active ? Json{{"name", active->name}, {"buildIndex", active->buildIndex}} : Json(nullptr);
    Json scenes = Json::array();
    Json objects = Json::array();
    for (const Scene* scene : engine.LoadedScenes()) {
        scenes.push_back({{"name", scene->name}, {"buildIndex", scene->buildIndex}, {"path", scene->path}});
        for (const GameObject* root : engine.RootObjects(*scene)) DumpObject(*root, objects);
    }
    dump["scenes"] = std::move(scenes);
    dump["objects"] = std::move(objects);
    return dump;
}

// Opening truncates, so the previous contents of `file` are gone even when a later step fails.
bool SceneDump::Write(const Engine& engine, const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = file + ": cannot be opened for writing";
        return false;
    }
    out << Capture(engine).dump(2) << '\n';
    // Output is buffered, so a full disk may show up only when the last bytes are flushed. Closing
    // before the test below lets that failure reach the stream state.
    out.close();
    if (!out) {
        error = file + ": writing failed";
        return false;
    }
    return true;
}

}  // namespace engine
