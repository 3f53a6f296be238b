// What getting in and out asks of a vehicle's exhaust smoke: its engine flag, the emission that follows it and
// the cold-start burst. The smoke belongs to the effects area, which builds on the player's; the entry
// component finds it on its own object through this interface only.
#pragma once

namespace game {

class IExhaustSmoke {
public:
    virtual ~IExhaustSmoke() = default;
    // Smoke is on while the player is in the vehicle.
    virtual void SetEngineOn(bool on) = 0;
    // Applies the engine flag to every pipe's emitter: on starts them, off stops them and clears their smoke.
    virtual void UpdateEmissionState() = 0;
    // `count` puffs at once from every pipe, only while the engine flag is on.
    virtual void EmitColdStartBurst(int count) = 0;
};

}  // namespace game
