// Something that feeds the Input subsystem at the start of each frame from its own clock (a scripted-input
// player, a replay). Window front ends need not be one: they call the Inject methods between frames.
#pragma once

namespace engine {

class Input;
struct Time;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame, before the frame's input is settled; injects what is due by `time`.
    virtual void Feed(Input& input, const Time& time) = 0;
};

}  // namespace engine
