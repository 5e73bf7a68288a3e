// The input replay file (--input): parsed, then played into the widget gallery for its first
// frames, so pointer positions, keys and text of any value reach real widgets.
#include <string>

#include "engine/engine.hpp"
#include "engine/input_script.hpp"
#include "engine/world.hpp"
#include "scenes.hpp"
#include "support/fuzz_env.hpp"

namespace {

void BuildGallery() {
    static bool built = false;
    if (built) return;
    built = true;
    fuzz::Engine();
    RegisterScenes();
    engine::Scenes::BuildNow("WidgetGallery");
    fuzz::Frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BuildGallery();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!engine::InputScript::Parse(text, error)) return 0;

    // A quit would end the shared engine for every later input: played as a lost focus.
    std::string played = text;
    for (size_t at = 0; (at = played.find("quit", at)) != std::string::npos;) played.replace(at, 4, "blur");
    auto script = engine::InputScript::Parse(played, error);
    if (!script) return 0;
    engine::Engine& e = fuzz::Engine();
    const uint64_t last = script->lastFrame() < 40 ? script->lastFrame() : 40;
    for (uint64_t frame = 0; frame <= last + 1; ++frame) {
        script->Inject(frame, e);
        fuzz::Frame();
    }
    // Whatever was left pressed or paused is let go, so the next input starts the same.
    e.PostAppEvent(engine::AppEvent::Resume);
    fuzz::Frame();
    return 0;
}
