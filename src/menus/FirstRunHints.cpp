// The first-run hints: when each is due, what it says, and how it is remembered.
#include "menus/FirstRunHints.h"

#include "implements/AttachTrailerController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/SettingsService.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

// Decides frame by frame which one-line hint is up. Start reads the ids of hints already shown
// into seen_ and hides the panel. Update then advances the clocks, and either ages the hint that
// is up or waits out the quiet gap before asking NextDue for another. NextDue walks the enum in
// order and takes the first hint that is unseen and passes IsDue. Show marks it seen and has the
// whole list saved, so seen_ is both the filter for choosing and the source of the saved text.
constexpr size_t kHintCount = static_cast<size_t>(FirstRunHints::Hint::Count);
constexpr float kBrakeHintSpeed = 10.0f;  // km/h: moving fast enough that stopping matters
constexpr float kViewsHintAfter = 12.0f;  // seconds of driving before the views are suggested

// The vehicle the player sits in (not one being got into or out of), or null on foot.
const UniversalVehicleEnterExit* Driven(engine::Engine& world) {
    const VehicleManager* roster = VehicleManager::Instance(world).get();
    const UniversalVehicleEnterExit* vehicle = roster ? roster->currentVehicle.get() : nullptr;
    return vehicle && vehicle->IsPlayerInside() ? vehicle : nullptr;
}

}  // namespace

// These ids are what the settings store keeps, so the enum can be reordered without touching saved
// progress, while renaming an id makes its hint come up once more. An id must hold no comma, since
// LoadSeen and Remember use it as the separator.
const char* FirstRunHints::IdOf(Hint hint) {
    switch (hint) {
        case Hint::Walk:
            return "walk";
        case Hint::Look:
            return "look";
        case Hint::GetIn:
            return "get-in";
        case Hint::Drive:
            return "drive";
        case Hint::Brake:
            return "brake";
        case Hint::Views:
            return "views";
        case Hint::Hitch:
            return "hitch";
        case Hint::Tip:
            return "tip";
        case Hint::Phone:
            return "phone";
        case Hint::Count:
            break;
    }
    return "";
}

const char* FirstRunHints::TextOf(Hint hint) {
    switch (hint) {
        case Hint::Walk:
            return "Walk with the stick at the bottom left, or W A S D";
        case Hint::Look:
            return "Look around: drag on open ground, or hold the right mouse button";
        case Hint::GetIn:
            return "Get in: press E or the ENTER button";
        case Hint::Drive:
            return "Drive: hold GAS or Up; steer with ◀ ▶ or Left / Right";
        case Hint::Brake:
            return "Slow down with BRAKE or Space; REVERSE or Down backs up";
        case Hint::Views:
            return "VIEW or C switches to the cab; drag to look round the vehicle";
        case Hint::Hitch:
            return "Reverse slowly onto the yellow marker, then press HITCH (or H)";
        case Hint::Tip:
            return "LIFT ▲ or R tips the trailer's bed; ▼ or F lowers it";
        case Hint::Phone:
            return "📱 PHONE summons a tractor: dial 5807, then CALL";
        case Hint::Count:
            break;
    }
    return "";
}

void FirstRunHints::Start() {
    LoadSeen();
    if (panel) panel->SetActive(false);
}

void FirstRunHints::LoadSeen() {
    // Cleared before the store is looked up, so without a store every hint starts as unseen.
    seen_.fill(false);
    const engine::SettingsStore* store = engine::SettingsService::CurrentStore();
    if (!store) return;
    // The commas added at both ends let every id be searched for as a whole word: "walk,look"
    // becomes ",walk,look,", in which ",look," is found even though it came last. An absent id
    // simply leaves its flag false.
    const std::string seen = "," + store->GetString(kSeenKey) + ",";
    for (size_t i = 0; i < kHintCount; ++i) {
        seen_[i] = seen.find("," + std::string(IdOf(static_cast<Hint>(i))) + ",") != std::string::npos;
    }
}

// Written as the hint goes up, so that a player who quits right then does not see it again.
void FirstRunHints::Remember() {
    engine::SettingsStore* store = engine::SettingsService::CurrentStore();
    if (!store) return;
    // The list is rebuilt from the flags rather than appended to, so it holds no duplicates and
    // follows enum order. An id in the stored text that matches no hint is dropped at this write.
    std::string seen;
    for (size_t i = 0; i < kHintCount; ++i) {
        if (!seen_[i]) continue;
        if (!seen.empty()) seen += ",";
        seen += IdOf(static_cast<Hint>(i));
    }
    store->SetString(kSeenKey, seen);
    store->Save();
}

// Works without a store too, as the flags in memory are cleared first. The driving and on-foot
// clocks keep their totals, so a hint that waits on one of them can be due again straight away.
void FirstRunHints::ShowHintsAgain() {
    seen_.fill(false);
    Dismiss();
    if (engine::SettingsStore* store = engine::SettingsService::CurrentStore()) {
        store->DeleteKey(kSeenKey);
        store->Save();
    }
}

void FirstRunHints::Dismiss() {
    // With nothing up, leaving here keeps quietFor_ running; resetting it would make a needless
    // call restart the gap.
    if (current_ == Hint::Count) return;
    current_ = Hint::Count;
    quietFor_ = 0.0f;
    if (panel) panel->SetActive(false);
}

void FirstRunHints::Update() {
    const engine::Time& time = engine().time();
    // Runs before any choice is made, so that IsDue judges by this frame's clocks and trailer
    // list.
    WatchTheWorld(time.deltaTime);
    if (current_ != Hint::Count) {
        shownFor_ += time.deltaTime;
        if (shownFor_ >= showSeconds || TapOnPanel()) {
            // Ending this way starts the quiet gap, whereas the branch below swaps hints with no
            // gap. With the default times a hint goes after 7 seconds and the next waits 1.5 more,
            // but one that is due after 2.5 seconds replaces it directly. A hint stays up even if
            // its own condition has ceased to hold.
            Dismiss();
        } else if (shownFor_ >= minimumSeconds) {
            // What matters now wins over a hint read for a while: walking up to the tractor brings "get in".
            if (const Hint next = NextDue(); next != Hint::Count) Show(next);
        }
        return;
    }
    quietFor_ += time.deltaTime;
    if (quietFor_ < gapSeconds) return;
    if (const Hint next = NextDue(); next != Hint::Count) Show(next);
}

FirstRunHints::Hint FirstRunHints::NextDue() const {
    for (size_t i = 0; i < kHintCount; ++i) {
        const auto hint = static_cast<Hint>(i);
        // The hint now on screen already has its flag set, so it is never returned as its own
        // successor.
        if (!seen_[i] && IsDue(hint)) return hint;
    }
    return Hint::Count;
}

void FirstRunHints::Show(Hint hint) {
    current_ = hint;
    shownFor_ = 0.0f;
    // Must be set before Remember, which writes the saved list from these flags.
    seen_[static_cast<size_t>(hint)] = true;
    if (hintText) hintText->text = TextOf(hint);
    if (panel) panel->SetActive(true);
    Remember();
}

// The clocks the hints wait on, and once a second the trailers of the scene.
void FirstRunHints::WatchTheWorld(float dt) {
    // Both clocks add up over the whole life of the component and are not reset on a change of
    // vehicle: drives of 5 and 7 seconds together reach the 12 that the views hint needs. Time
    // spent getting in or out counts as on foot here, because Driven is null then.
    if (Driven(engine())) {
        drivenFor_ += dt;
    } else {
        onFootFor_ += dt;
    }
    // The timer starts at zero, so the first frame searches at once and later searches follow
    // about a second of game time apart. A trailer that appears in between is noticed at the next
    // search.
    searchTimer_ -= dt;
    if (searchTimer_ > 0.0f) return;
    searchTimer_ = 1.0f;
    engine().FindObjectsOfType(found_);
    trailers_.clear();
    for (AttachTrailerController* trailer : found_) trailers_.emplace_back(trailer);
}

bool FirstRunHints::IsDue(Hint hint) const {
    const UniversalVehicleEnterExit* driven = Driven(engine());
    // Stricter than "not driving": while a current vehicle is set but the player is not inside it,
    // both onFoot and driven are false, and no hint is due. Without a vehicle manager the player
    // counts as on foot.
    const bool onFoot = !driven && !(VehicleManager::Instance(engine()).get() &&
                                     VehicleManager::Instance(engine()).get()->currentVehicle);
    const IVehicleController* controls = driven ? driven->vehicleController.get() : nullptr;
    switch (hint) {
        case Hint::Walk:
            return onFoot;
        case Hint::Look:
            // Look waits for Walk to have been shown, in this run or an earlier one, although
            // nothing else separates their conditions.
            return onFoot && WasShown(Hint::Walk);
        case Hint::GetIn:
            return onFoot && enterButton && enterButton->activeInHierarchy();
        case Hint::Drive:
            return driven != nullptr;
        case Hint::Brake:
            return controls && controls->GetSpeed() > kBrakeHintSpeed;
        case Hint::Views:
            return driven && drivenFor_ >= kViewsHintAfter;
        case Hint::Hitch:
            return driven && TrailerNearTheDrivenVehicle(false);
        case Hint::Tip:
            return driven && TrailerNearTheDrivenVehicle(true);
        case Hint::Phone:
            return onFoot && onFootFor_ >= phoneAfterSeconds;
        case Hint::Count:
            break;
    }
    return false;
}

// A trailer hitched to the driven vehicle (`attached`), or a free one within reach of it.
const AttachTrailerController* FirstRunHints::TrailerNearTheDrivenVehicle(bool attached) const {
    const UniversalVehicleEnterExit* driven = Driven(engine());
    if (!driven) return nullptr;
    const engine::Vector3 at = driven->transform().position();
    for (const auto& ref : trailers_) {
        const AttachTrailerController* trailer = ref.get();
        // The list can be up to a second old, so a reference may have gone null since the search,
        // and the hitched state is read afresh. A hitched trailer must belong to this very
        // vehicle, at whatever distance; a free one must be closer than trailerNearDistance, so
        // with the default 20 one at 15 metres counts and one at exactly 20 does not.
        if (!trailer || trailer->attached() != attached) continue;
        if (attached ? trailer->vehicle() == driven
                     : glm::distance(trailer->transform().position(), at) < trailerNearDistance) {
            return trailer;
        }
    }
    return nullptr;
}

// A touch that began on the hint's box this frame; the hint takes no touch itself, so the tap goes on to
// whatever lies under it.
bool FirstRunHints::TapOnPanel() const {
    const engine::Input* input = engine::Input::Current();
    const auto* rect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    // Without input or a rectangle no tap is seen, and the hint then leaves by time or by giving
    // way.
    if (!input || !rect) return false;
    for (const engine::Touch& touch : input->touches()) {
        if (touch.phase == engine::TouchPhase::Began && rect->ContainsScreenPoint(touch.position)) return true;
    }
    return false;
}

void FirstRunHints::Reflect(engine::TypeBuilder<FirstRunHints>& type) {
    using F = FirstRunHints;
    type.Field("panel", &F::panel)
        .Field("hintText", &F::hintText)
        .Field("enterButton", &F::enterButton)
        .Field("showSeconds", &F::showSeconds)
        .Field("minimumSeconds", &F::minimumSeconds)
        .Field("gapSeconds", &F::gapSeconds)
        .Field("phoneAfterSeconds", &F::phoneAfterSeconds)
        .Field("trailerNearDistance", &F::trailerNearDistance)
        .Method("ShowHintsAgain", &F::ShowHintsAgain)
        .Method("Dismiss", &F::Dismiss);
}

ENGINE_REGISTER_AS(FirstRunHints, "FirstRunHints")

}  // namespace game
