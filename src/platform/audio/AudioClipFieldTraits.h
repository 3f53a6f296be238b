// Scene files name clips by their library name ("horn"); this reads and writes such fields, resolving the
// name through the clip library of the running audio system.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflection.h"

#include <string>
#include <string_view>

namespace engine {

// The clip called `name` in the clip library of the current engine's audio system; null with `error` set to
// what was expected when there is no audio system or no such clip.
AudioClipPtr ResolveClipName(std::string_view name, std::string& error);

// A clip field is written as the clip's name, or null for none. Copies share the clip.
template <>
struct FieldTraits<AudioClipPtr> {
    static const char* TypeName() { return "AudioClip"; }
    static Json ToJson(const AudioClipPtr& clip) { return clip ? Json(clip->name()) : Json(nullptr); }
    static bool FromJson(const Json& j, AudioClipPtr& clip, LoadContext& ctx) {
        clip.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return ctx.Fail("a sound clip name (string) or null"), false;
        std::string error;
        clip = ResolveClipName(j.get<std::string>(), error);
        if (!clip) return ctx.Fail(error), false;
        return true;
    }
    static void Copy(const AudioClipPtr& source, AudioClipPtr& target, const CloneContext&) { target = source; }
};

}  // namespace engine
