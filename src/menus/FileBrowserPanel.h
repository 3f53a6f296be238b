// Draws the in-game file browser (the picker used where the desktop has no file dialog) on its canvas while a
// pick is open: the folder, a page of folders and matching files as buttons, and Up, Cancel and paging.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class InGameFilePicker;
}

namespace game {

// Sits on an object with a Canvas and a RectTransform; builds its window below that object at creation and
// shows it only while the engine's picker service has an in-game pick open.
class FileBrowserPanel final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FileBrowserPanel, engine::Behaviour)

    int rowsPerPage = 8;      // entries listed at once
    float rowHeight = 72.0f;  // layout units of the canvas

    // Interface actions (the buttons call them; tests too).
    void ChooseRow(int row);
    void GoUp();
    void CancelPick();
    void NextPage();
    void PreviousPage();

    bool isShown() const;
    // The caption of each row shown now, folders ending in "/".
    std::vector<std::string> RowCaptions() const;

    static void Reflect(engine::TypeBuilder<FileBrowserPanel>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::InGameFilePicker* OpenPick() const;
    void BuildWindow();
    engine::Button& MakeButton(const std::string& name, engine::Transform& parent, engine::Vector2 at,
                               engine::Vector2 size, const std::string& caption);
    void Refresh();

    engine::Ref<engine::GameObject> window;
    engine::Ref<engine::Text> folderText;
    std::vector<engine::Ref<engine::Button>> rows;
    std::vector<engine::Ref<engine::Text>> rowTexts;
    engine::Ref<engine::Text> pageText;
    int page = 0;
    std::filesystem::path shownFolder;
};

}  // namespace game
