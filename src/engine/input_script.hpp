#pragma once
// Scripted input for the program's --input option: one event per line,
//   <frame> down|up|move <x> <y>     pointer in design pixels, origin bottom left
//   <frame> key <Name>               press on that frame, release on the next
//   <frame> keydown|keyup <Name>
//   <frame> text <utf-8 text...>
//   <frame> pause|resume|focus|blur|quit
// Blank lines and lines starting with '#' are ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Engine;

struct ScriptedEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, App };
    Kind kind;
    Vec2 position;
    KeyCode key = KeyCode::None;
    std::string text;
    AppEvent app = AppEvent::Pause;
};

class InputScript {
public:
    // Parses the whole text; on a bad line returns nothing and sets error to "line N: ...".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);

    // Injects the events of the given frame (they take effect in that frame's input step).
    void Inject(uint64_t frame, Engine& engine) const;
    size_t eventCount() const;
    bool empty() const { return events_.empty(); }
    uint64_t firstFrame() const;
    uint64_t lastFrame() const;

private:
    std::multimap<uint64_t, ScriptedEvent> events_;
};

}  // namespace engine
