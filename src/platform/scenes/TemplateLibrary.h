// Templates (prefabs) by name: those read from template files and any the game registers in code. The game
// creates objects from them by name (the phone summons vehicles this way).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TemplateLibrary {
public:
    // The template root registered under `name` with the current engine's scene manager; nullptr when there
    // is none (or no scene manager).
    static GameObject* Find(std::string_view name);

    // nullptr when no live template has that name.
    GameObject* Get(std::string_view name) const;
    // The name of the template read from `file` (a path as written in scene files), empty when none.
    std::string NameOfFile(std::string_view file) const;
    // Registers a template root; replaces an earlier one of that name. `file` is empty for templates made in code.
    void Add(std::string name, GameObject& root, std::string file = {});
    void Remove(std::string_view name);
    std::vector<std::string> Names() const;

private:
    struct Entry {
        Ref<GameObject> root;
        std::string file;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
