// The in-game file browser's window: built once, refreshed when the folder or the page changes.
#include "menus/FileBrowserPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/FilePickerService.h"
#include "platform/services/InGameFilePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {

constexpr engine::Color kWindowColor{0.08f, 0.1f, 0.12f, 0.94f};
constexpr engine::Color kRowColor{0.2f, 0.24f, 0.28f, 1.0f};
constexpr engine::Color kActionColor{0.25f, 0.4f, 0.3f, 1.0f};
constexpr float kWindowWidth = 1100.0f;

engine::RectTransform& Rect(engine::GameObject& object, engine::Vector2 at, engine::Vector2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

// The anchors stretch the label over its whole parent and the negative width then takes 24 off, so
// the text keeps clear of the edges.
engine::Text& Label(engine::Engine& world, engine::Transform& parent, const std::string& caption, int fontSize,
                    engine::TextAlignment alignment) {
    engine::GameObject& object = world.CreateObject("Label", &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {-24.0f, 0.0f};
    auto& text = object.AddComponent<engine::Text>();
    text.text = caption;
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.color = engine::kColorWhite;
    // The label covers its button, so it must not catch the pointer in the button's place.
    text.raycastTarget = false;
    return text;
}

}  // namespace

// The rows are made once, here, so rowsPerPage and rowHeight must have their values before this
// runs; a later change does not add or resize rows.
void FileBrowserPanel::Awake() { BuildWindow(); }

// A centred window: the folder on top, the rows, then Up, the page, paging and Cancel along the bottom.
void FileBrowserPanel::BuildWindow() {
    engine::Engine& world = engine();
    const float listHeight = rowHeight * static_cast<float>(rowsPerPage);
    // The extra 260 is split evenly: 130 above the rows for the folder line and 130 below them for
    // the buttons.
    const float height = listHeight + 260.0f;
    engine::GameObject& box = world.CreateObject("FileBrowserWindow", &transform());
    Rect(box, {0.0f, 0.0f}, {kWindowWidth, height});
    box.AddComponent<engine::Image>().color = kWindowColor;
    window.Reset(&box);

    engine::GameObject& title = world.CreateObject("Folder", &box.transform());
    Rect(title, {0.0f, height / 2.0f - 60.0f}, {kWindowWidth - 40.0f, 80.0f});
    folderText.Reset(&Label(world, title.transform(), "", 30, engine::TextAlignment::MiddleLeft));

    rows.clear();
    rowTexts.clear();
    // Centre of the first row: half a row below the 130 kept for the title. Each next row sits one
    // rowHeight lower, and is made 8 shorter than that to leave a gap.
    const float top = height / 2.0f - 130.0f - rowHeight / 2.0f;
    for (int i = 0; i < rowsPerPage; ++i) {
        engine::Button& row =
            MakeButton("Row" + std::to_string(i), box.transform(), {0.0f, top - rowHeight * static_cast<float>(i)},
                       {kWindowWidth - 60.0f, rowHeight - 8.0f}, "");
        // MakeButton paints every button in the action colour, so the rows are recoloured
        // afterwards.
        row.gameObject().GetComponent<engine::Image>()->color = kRowColor;
        const engine::Ref<FileBrowserPanel> self(this);
        // The callback holds a Ref and tests it on each click instead of keeping a bare pointer to
        // the panel. The row number is captured by value because `i` changes as the loop goes on.
        row.onClick.AddListener([self, i] {
            if (FileBrowserPanel* panel = self.get()) panel->ChooseRow(i);
        });
        // rows and rowTexts grow together: the same index in both is the row's place on the page,
        // which Refresh relies on.
        rows.emplace_back(&row);
        rowTexts.emplace_back(row.gameObject().GetComponentInChildren<engine::Text>());
    }

    const float bottom = -height / 2.0f + 60.0f;
    const engine::Vector2 actionSize{220.0f, 80.0f};
    const engine::Ref<FileBrowserPanel> self(this);
    auto wire = [self](engine::Button& button, void (FileBrowserPanel::*action)()) {
        button.onClick.AddListener([self, action] {
            if (FileBrowserPanel* panel = self.get()) (panel->*action)();
        });
    };
    wire(MakeButton("UpButton", box.transform(), {-400.0f, bottom}, actionSize, "⬆ Up"), &FileBrowserPanel::GoUp);
    wire(MakeButton("PreviousButton", box.transform(), {-160.0f, bottom}, {120.0f, 80.0f}, "◀"),
         &FileBrowserPanel::PreviousPage);
    engine::GameObject& pageLabel = world.CreateObject("Page", &box.transform());
    Rect(pageLabel, {0.0f, bottom}, {180.0f, 80.0f});
    pageText.Reset(&Label(world, pageLabel.transform(), "", 26, engine::TextAlignment::MiddleCenter));
    wire(MakeButton("NextButton", box.transform(), {160.0f, bottom}, {120.0f, 80.0f}, "▶"),
         &FileBrowserPanel::NextPage);
    wire(MakeButton("CancelButton", box.transform(), {400.0f, bottom}, actionSize, "✖ Cancel"),
         &FileBrowserPanel::CancelPick);
    // Stays hidden until Update finds an open pick.
    box.SetActive(false);
}

engine::Button& FileBrowserPanel::MakeButton(const std::string& name, engine::Transform& parent, engine::Vector2 at,
                                             engine::Vector2 size, const std::string& caption) {
    engine::GameObject& object = engine().CreateObject(name, &parent);
    Rect(object, at, size);
    object.AddComponent<engine::Image>().color = kActionColor;
    auto& button = object.AddComponent<engine::Button>();
    // Rows are made with an empty caption and get left-aligned text for file names; buttons with a
    // fixed caption are centred.
    Label(engine(), object.transform(), caption, 28,
          caption.empty() ? engine::TextAlignment::MiddleLeft : engine::TextAlignment::MiddleCenter);
    return button;
}

// Null when there is no service, no in-game browser or no pick in progress. The handlers ask again
// each time instead of keeping the pointer, so a click after the pick has ended does nothing.
engine::InGameFilePicker* FileBrowserPanel::OpenPick() const {
    engine::FilePickerService* service = engine::FilePickerService::Of(engine());
    engine::InGameFilePicker* browser = service ? service->inGameBrowser() : nullptr;
    return browser && browser->IsOpen() ? browser : nullptr;
}

bool FileBrowserPanel::isShown() const { return window && window->activeSelf(); }

// The window follows the picker's state by polling. It is a child object, so hiding it does not
// stop this Update, which has to notice the next pick.
void FileBrowserPanel::Update() {
    engine::InGameFilePicker* pick = OpenPick();
    if (!window) return;
    if (!pick) {
        if (window->activeSelf()) window->SetActive(false);
        // Forgetting the folder makes the next pick count as a change, so it starts on the first
        // page with a fresh list even in the same folder.
        shownFolder.clear();
        return;
    }
    if (!window->activeSelf()) window->SetActive(true);
    if (pick->Browser()->CurrentFolder() != shownFolder) {
        page = 0;
        Refresh();
    }
}

void FileBrowserPanel::Refresh() {
    engine::InGameFilePicker* pick = OpenPick();
    if (!pick) return;
    const engine::FileBrowserModel& browser = *pick->Browser();
    shownFolder = browser.CurrentFolder();
    const auto& entries = browser.Entries();
    // Rounds up: 17 entries at 8 per page give (17 + 7) / 8 = 3 pages. An empty folder still
    // counts as one page, which keeps the clamp range valid and shows "1 / 1".
    const int pages = std::max(1, static_cast<int>((entries.size() + rowsPerPage - 1) / rowsPerPage));
    // NextPage counts up without a check and relies on this clamp. It must come before
    // RowCaptions, which reads `page`.
    page = std::clamp(page, 0, pages - 1);
    if (folderText) folderText->text = "🎵 " + shownFolder.string();
    if (pageText) pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages);
    const std::vector<std::string> captions = RowCaptions();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        const bool used = i < captions.size();
        // On a part-filled last page the spare rows are hidden, so they cannot show captions from
        // the page before.
        rows[i]->gameObject().SetActive(used);
        if (used && rowTexts[i]) rowTexts[i]->text = captions[i];
    }
}

std::vector<std::string> FileBrowserPanel::RowCaptions() const {
    std::vector<std::string> captions;
    engine::InGameFilePicker* pick = OpenPick();
    if (!pick) return captions;
    const auto& entries = pick->Browser()->Entries();
    const size_t first = static_cast<size_t>(page) * static_cast<size_t>(rowsPerPage);
    // Page index 2 at 8 per page starts at entry 16, so a folder of 17 gives a single caption.
    for (size_t i = first; i < entries.size() && captions.size() < static_cast<size_t>(rowsPerPage); ++i) {
        captions.push_back(entries[i].isFolder ? "📁 " + entries[i].name + "/" : "🎵 " + entries[i].name);
    }
    return captions;
}

void FileBrowserPanel::ChooseRow(int row) {
    engine::InGameFilePicker* pick = OpenPick();
    if (!pick || row < 0 || row >= rowsPerPage) return;
    const auto& entries = pick->Browser()->Entries();
    // Row 3 on page index 1 at 8 per page is entry 11. This must match the first index in
    // RowCaptions, or a click would pick something other than the entry shown.
    const size_t index = static_cast<size_t>(page) * static_cast<size_t>(rowsPerPage) + static_cast<size_t>(row);
    if (index >= entries.size()) return;
    // Taken as a copy, so the name does not depend on a list that entering a folder can change.
    const engine::FileBrowserModel::Entry entry = entries[index];
    if (entry.isFolder) {
        pick->Browser()->Enter(entry.name);
        // The page is reset here because Refresh records the new folder, after which Update sees
        // no change and would not reset it.
        page = 0;
        Refresh();
    } else {
        // The window is not closed here; Update hides it once the pick is no longer open.
        pick->Choose(entry.name);
    }
}

void FileBrowserPanel::GoUp() {
    engine::InGameFilePicker* pick = OpenPick();
    // When there is no folder to go up to, the present page stays as it is.
    if (!pick || !pick->Browser()->Up()) return;
    page = 0;
    Refresh();
}

void FileBrowserPanel::CancelPick() {
    if (engine::InGameFilePicker* pick = OpenPick()) pick->Cancel();
}

void FileBrowserPanel::NextPage() {
    ++page;
    Refresh();
}

void FileBrowserPanel::PreviousPage() {
    // Stops at the first page; Refresh redraws the rows either way.
    if (page > 0) --page;
    Refresh();
}

void FileBrowserPanel::Reflect(engine::TypeBuilder<FileBrowserPanel>& type) {
    using P = FileBrowserPanel;
    type.Field("rowsPerPage", &P::rowsPerPage)
        .Field("rowHeight", &P::rowHeight)
        .Method("ChooseRow", &P::ChooseRow)
        .Method("GoUp", &P::GoUp)
        .Method("CancelPick", &P::CancelPick)
        .Method("NextPage", &P::NextPage)
        .Method("PreviousPage", &P::PreviousPage);
}

ENGINE_REGISTER_AS(FileBrowserPanel, "FileBrowserPanel")

}  // namespace game
