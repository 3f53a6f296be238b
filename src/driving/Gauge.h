// Dial gauges (speed, fuel): where the needle points for a reading.
#pragma once

namespace game {

class Gauge {
public:
    // Degrees: `angleAtZero` for a reading of 0 (or less), `angleAtFull` at `fullScale` (or more), linear in
    // between. A gauge without a scale (`fullScale` 0 or less) rests at `angleAtZero`.
    static float NeedleAngle(float reading, float fullScale, float angleAtZero, float angleAtFull);
};

}  // namespace game
