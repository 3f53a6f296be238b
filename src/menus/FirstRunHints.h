// First-run hints: the first time each thing matters (walking, looking, getting in, driving, braking, the views,
// hitching, tipping, the phone), a short line tells the player how, and goes away by itself after a few seconds
// or at a tap on it. A hint once shown is remembered in the settings store ("hintsSeen"), so that it never comes
// back, until "Show hints again" in the settings forgets them all. Without a settings store the hints are
// remembered for the run only.
//
// One hint shows at a time, in the order of the list when several are due, and one that has been up a little while
// gives way to the next one due; the line never takes a touch from the controls under it (a tap on it dismisses
// it and still reaches them).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class AttachTrailerController;

class FirstRunHints final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FirstRunHints, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<FirstRunHints>& type);

    engine::Ref<engine::GameObject> panel;        // the hint's box, shown while a hint is up
    engine::Ref<engine::Text> hintText;           // its line
    engine::Ref<engine::GameObject> enterButton;  // the on-foot enter button: "get in" is due while it shows
    // How long a hint stays, and the quiet time between two, in game seconds: a paused game holds the hint up
    // rather than letting it go unread behind the pause menu.
    float showSeconds = 7.0f;
    float minimumSeconds = 2.5f;  // a hint up this long gives way at once to the next one due
    float gapSeconds = 1.5f;
    float phoneAfterSeconds = 40.0f;    // on foot this long (game time) before the phone is suggested
    float trailerNearDistance = 20.0f;  // metres from the driven vehicle to a free trailer

    // The settings key that holds the ids of the hints shown, comma-separated.
    static constexpr const char* kSeenKey = "hintsSeen";

    // In the order of precedence when several are due: what the player can do right here comes first.
    enum class Hint { Walk, GetIn, Look, Drive, Brake, Hitch, Tip, Views, Phone, Count };
    // The id kept in the settings ("walk", "get-in", ...) and the line shown.
    static const char* IdOf(Hint hint);
    static const char* TextOf(Hint hint);

    // Forgets every hint shown, here and in the settings store (saved at once), so that each comes again the
    // next time it matters. The settings screen's "Show hints again".
    void ShowHintsAgain();
    // Takes the hint down now (a tap on it).
    void Dismiss();
    bool WasShown(Hint hint) const { return seen_[static_cast<size_t>(hint)]; }
    // The hint up now, or Hint::Count for none.
    Hint current() const { return current_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool IsDue(Hint hint) const;
    // The first hint of the list not shown yet and due now, or Hint::Count.
    Hint NextDue() const;
    void Show(Hint hint);
    void Remember();
    void LoadSeen();
    void WatchTheWorld(float dt);
    bool TapOnPanel() const;
    const AttachTrailerController* TrailerNearTheDrivenVehicle(bool attached) const;

    std::array<bool, static_cast<size_t>(Hint::Count)> seen_{};
    Hint current_ = Hint::Count;
    float shownFor_ = 0.0f;   // game seconds the current hint has been up
    float quietFor_ = 0.0f;   // game seconds since the last hint went
    float onFootFor_ = 0.0f;  // game seconds on foot since the scene started
    float drivenFor_ = 0.0f;  // game seconds driven since the scene started
    float searchTimer_ = 0.0f;
    std::vector<engine::Ref<AttachTrailerController>> trailers_;  // found once a second
    std::vector<AttachTrailerController*> found_;  // the search's scratch, kept so that it allocates nothing
};

}  // namespace game
