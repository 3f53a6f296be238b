// Template look-up by name; destroyed templates read as absent.
#include "platform/scenes/TemplateLibrary.h"

#include "platform/scenes/SceneManager.h"

namespace engine {

// Maps names to template roots, each held with the file it came from. Find goes through the
// current scene manager's library and ends in Get; Add and Remove change the same map. Because
// roots are held by Ref, a destroyed one reads as null, so its entry can remain without being
// reported.
GameObject* TemplateLibrary::Find(std::string_view name) {
    SceneManager* manager = SceneManager::Current();
    return manager ? manager->templates().Get(name) : nullptr;
}

GameObject* TemplateLibrary::Get(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.root.get();
}

std::string TemplateLibrary::NameOfFile(std::string_view file) const {
    // The map is ordered by name, so if two live templates share a file, the alphabetically first
    // name is returned.
    for (const auto& [name, entry] : entries_) {
        if (!entry.file.empty() && entry.file == file && entry.root) return name;
    }
    return {};
}

void TemplateLibrary::Add(std::string name, GameObject& root, std::string file) {
    entries_[std::move(name)] = Entry{Ref<GameObject>(root), std::move(file)};
}

void TemplateLibrary::Remove(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) entries_.erase(it);
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) {
        if (entry.root) names.push_back(name);
    }
    return names;
}

}  // namespace engine
