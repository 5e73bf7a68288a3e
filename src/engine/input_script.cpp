/*
 * Parses a text script into events keyed by frame number and replays the events of one frame on
 * request. Parse builds the whole script or, at the first bad line, returns nothing and an error.
 * Inject sends pointer, key and text events to the Input queue and application events to the
 * engine. Events of the same frame keep the order in which they were added, because a multimap
 * preserves insertion order among equal keys.
 */
#include "engine/input_script.hpp"

#include <sstream>

#include "engine/engine.hpp"
#include "engine/parse.hpp"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Cuts the first word off s and leaves the rest there: " 12 down 5 6" returns "12" and leaves "
// down 5 6". At the end of the line it returns an empty word, which the callers' own checks then
// reject.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}


}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the script.
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        // A key's release goes on the next frame, so the last frame is one short of the largest.
        const std::optional<uint64_t> frame = ParseInt<uint64_t>(NextWord(line), 0, INT64_MAX - 1);
        if (!frame) return fail("expected a frame number");
        std::string verb(NextWord(line));
        ScriptedEvent e{};
        if (verb == "down" || verb == "up" || verb == "move") {
            // The declarators are evaluated left to right, so x takes the first word and y the
            // second.
            const std::optional<float> x = ParseFloat(NextWord(line)), y = ParseFloat(NextWord(line));
            if (!x || !y) return fail("expected two coordinates after '" + verb + "'");
            e.kind = verb == "down" ? ScriptedEvent::Kind::PointerDown
                     : verb == "up" ? ScriptedEvent::Kind::PointerUp
                                    : ScriptedEvent::Kind::PointerMove;
            e.position = {*x, *y};
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            std::string_view name = NextWord(line);
            e.key = KeyFromName(name);
            if (e.key == KeyCode::None) return fail("unknown key '" + std::string(name) + "'");
            e.kind = verb == "keyup" ? ScriptedEvent::Kind::KeyUp : ScriptedEvent::Kind::KeyDown;
            if (verb == "key") {
                ScriptedEvent up = e;
                up.kind = ScriptedEvent::Kind::KeyUp;
                // "5 key A" stores the release at frame 6 and the press at frame 5. If "6 keydown
                // A" follows in the script, frame 6 releases the key first and then presses it
                // again.
                script.events_.emplace(*frame + 1, up);
            }
        } else if (verb == "text") {
            e.kind = ScriptedEvent::Kind::Text;
            e.text = std::string(Trim(line));
            // The text runs to the end of the line, inner spaces included, so the rest is emptied
            // to pass the check for leftover words below.
            line = {};
        } else if (verb == "pause" || verb == "resume" || verb == "focus" || verb == "blur" || verb == "quit") {
            e.kind = ScriptedEvent::Kind::App;
            e.app = verb == "pause"    ? AppEvent::Pause
                    : verb == "resume" ? AppEvent::Resume
                    : verb == "focus"  ? AppEvent::FocusGained
                    : verb == "blur"   ? AppEvent::FocusLost
                                       : AppEvent::Quit;
        } else {
            return fail("unknown event '" + verb + "'");
        }
        if (!Trim(line).empty()) return fail("unexpected '" + std::string(Trim(line)) + "'");
        script.events_.emplace(*frame, std::move(e));
    }
    return script;
}

// Call this before the input step of the frame, since the events only wait in queues until then. A
// frame without events does nothing, and the script is left unchanged.
void InputScript::Inject(uint64_t frame, Engine& engine) const {
    auto [first, last] = events_.equal_range(frame);
    for (auto it = first; it != last; ++it) {
        const ScriptedEvent& e = it->second;
        switch (e.kind) {
            case ScriptedEvent::Kind::PointerDown: Input::InjectPointerDown(e.position); break;
            case ScriptedEvent::Kind::PointerUp: Input::InjectPointerUp(e.position); break;
            case ScriptedEvent::Kind::PointerMove: Input::InjectPointerMove(e.position); break;
            case ScriptedEvent::Kind::KeyDown: Input::InjectKeyDown(e.key); break;
            case ScriptedEvent::Kind::KeyUp: Input::InjectKeyUp(e.key); break;
            case ScriptedEvent::Kind::Text: Input::InjectText(e.text); break;
            case ScriptedEvent::Kind::App: engine.PostAppEvent(e.app); break;
        }
    }
}

size_t InputScript::eventCount() const { return events_.size(); }

uint64_t InputScript::firstFrame() const { return events_.empty() ? 0 : events_.begin()->first; }
// Includes the release that "key" adds, so a script with just "5 key A" ends at frame 6. An empty
// script gives 0, as does one whose events are all on frame 0; empty() tells them apart.
uint64_t InputScript::lastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

}  // namespace engine
