/*
 * Turns input events into per-frame state that the rest of the program can poll. The Inject calls
 * only append to a queue under a mutex, so they may come from other threads. BeginFrame takes the
 * whole queue and replays it in order onto one shared state, which the getters then read without
 * locking; they therefore belong on the thread that runs BeginFrame. Down, up, scroll and typed
 * text last one frame, while held buttons, held keys and unfinished touches carry over.
 */
#include "engine/input.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <variant>

namespace engine {
namespace {

constexpr int kButtons = 3;

struct PointerEvent {
    enum Kind { Move, Down, Up, Scroll } kind;
    Vec2 pos;
    int button = 0;
};
struct TouchEvent {
    int finger;
    TouchPhase phase;
    Vec2 pos;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
    bool composition;
};
using Event = std::variant<PointerEvent, TouchEvent, KeyEvent, TextEvent>;

// The mutex is there for the queue, the one field that injecting threads touch. BeginFrame changes
// the other fields after it has released the lock.
struct State {
    std::mutex mutex;
    std::vector<Event> queue;

    Vec2 mouse, scroll;
    // held lasts from press to release, while down and up are cleared at the start of each
    // BeginFrame. A click within one frame leaves both down and up set and held false.
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, size_t(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
    bool anyDown = false;  // a key or button went down this frame (asked every frame)
    std::string text, composition;
    bool textActive = false;

    // Injected touches (multi-touch), kept between frames while held.
    std::vector<Touch> touches;
    // The mouse as touch 0.
    Vec2 mouseAtLastFrame;
    bool mouseTouchBegan = false, mouseTouchEnded = false;
};

// The state is built on first use, so a call made during static initialisation finds it ready.
State& S() {
    static State s;
    return s;
}

void Push(Event e) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back(std::move(e));
}

// The position in this table is the KeyCode value, so names must stay in the order of the enum. A
// missing entry would still compile: it would shift the later names and leave an empty one at the
// end.
constexpr std::array<std::string_view, size_t(KeyCode::Count)> kKeyNames = {
    "None", "Escape", "Return", "Backspace", "Delete", "Tab", "Space", "Left", "Right", "Up", "Down",
    "Home", "End", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3",
    "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "F1", "F2", "F3", "F4", "F5", "F6",
    "F7", "F8", "F9", "F10", "F11", "F12", "LeftShift", "RightShift", "LeftControl", "RightControl"};

}  // namespace

// The match is exact, including case. The search starts at 1 because "None" is also the answer for
// an unknown name, and "Back" is accepted as a second name for Escape.
KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return KeyCode(i);
    if (name == "Back") return KeyCode::Escape;
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    size_t i = size_t(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
// A button number outside 0 to 2 reads as not pressed in all three getters.
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[size_t(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[size_t(b)]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[size_t(b)]; }

bool Input::multiTouchEnabled() { return true; }

int Input::touchCount() {
    auto& s = S();
    // On the frame of the release held is already false, so mouseTouchEnded keeps the touch listed
    // for one more frame and lets callers see its Ended phase.
    int mouse = (s.held[0] || s.mouseTouchEnded) ? 1 : 0;
    return mouse + int(s.touches.size());
}

// While the mouse counts as a touch it takes index 0 and the injected touches move up by one, so
// index 2 reads touches[1]; otherwise index 0 reads touches[0]. An index out of range gives a
// default Touch, so callers should stay below touchCount(). The mouse always reports finger 0.
Touch Input::GetTouch(int index) {
    auto& s = S();
    bool mouseTouch = s.held[0] || s.mouseTouchEnded;
    if (mouseTouch) {
        if (index == 0) {
            Touch t;
            t.fingerId = 0;
            t.position = s.mouse;
            t.deltaPosition = s.mouseTouchBegan ? Vec2{} : s.mouse - s.mouseAtLastFrame;
            if (s.mouseTouchBegan)
                t.phase = TouchPhase::Began;
            else if (s.mouseTouchEnded)
                t.phase = TouchPhase::Ended;
            else
                t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            return t;
        }
        --index;
    }
    if (index < 0 || index >= int(s.touches.size())) return {};
    return s.touches[size_t(index)];
}

bool Input::GetKeyDown(KeyCode k) { return S().keyDown[size_t(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().keyUp[size_t(k)]; }
bool Input::GetKey(KeyCode k) { return S().keyHeld[size_t(k)]; }
bool Input::anyKeyDown() {
    auto& s = S();
    return s.anyDown;
}

const std::string& Input::inputString() { return S().text; }
const std::string& Input::compositionString() { return S().composition; }
void Input::StartTextInput() { S().textActive = true; }
// Dropping the composition keeps half-entered IME text from showing up in the next field. Text
// already committed this frame stays readable until the next BeginFrame.
void Input::StopTextInput() {
    S().textActive = false;
    S().composition.clear();
}
bool Input::textInputActive() { return S().textActive; }

void Input::InjectPointerMove(Vec2 p) { Push(PointerEvent{PointerEvent::Move, p}); }
void Input::InjectPointerDown(Vec2 p, int b) { Push(PointerEvent{PointerEvent::Down, p, b}); }
void Input::InjectPointerUp(Vec2 p, int b) { Push(PointerEvent{PointerEvent::Up, p, b}); }
void Input::InjectScroll(Vec2 d) { Push(PointerEvent{PointerEvent::Scroll, d}); }
void Input::InjectTouch(int finger, TouchPhase phase, Vec2 p) { Push(TouchEvent{finger, phase, p}); }
void Input::InjectKeyDown(KeyCode k) { Push(KeyEvent{k, true}); }
void Input::InjectKeyUp(KeyCode k) { Push(KeyEvent{k, false}); }
void Input::InjectText(std::string t) { Push(TextEvent{std::move(t), false}); }
void Input::InjectComposition(std::string t) { Push(TextEvent{std::move(t), true}); }

// Must run once per frame, before anything polls input: a second call would clear the down and up
// flags before their readers had seen them.
void Input::BeginFrame() {
    auto& s = S();
    std::vector<Event> events;
    {
        std::lock_guard lock(s.mutex);
        // Swapping keeps the lock short. Events pushed during the replay land in the emptied queue
        // and wait for the next frame.
        events.swap(s.queue);
    }
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.anyDown = false;
    s.text.clear();
    s.scroll = {};
    // Taken before the replay, so the mouse delta covers all moves of the frame together.
    s.mouseAtLastFrame = s.mouse;
    s.mouseTouchBegan = false;
    s.mouseTouchEnded = false;

    // Ended touches leave; the rest become stationary until moved again.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    for (auto& e : events) {
        if (auto* p = std::get_if<PointerEvent>(&e)) {
            switch (p->kind) {
                case PointerEvent::Move: s.mouse = p->pos; break;
                // For a scroll, pos holds a delta and not a place, so several add up: two of (0,
                // 1) give (0, 2).
                case PointerEvent::Scroll: s.scroll += p->pos; break;
                case PointerEvent::Down:
                    s.mouse = p->pos;
                    // An unknown button still moves the pointer but sets no flags.
                    if (p->button >= 0 && p->button < kButtons) {
                        s.down[size_t(p->button)] = true;
                        s.anyDown = true;
                        s.held[size_t(p->button)] = true;
                        if (p->button == 0) {
                            s.mouseTouchBegan = true;
                            // Measures the delta from the press, not from where the pointer was
                            // before. With the mouse last at (100, 100), a press at (300, 300) and
                            // a release at (310, 300) in one frame report Ended with a delta of
                            // (10, 0).
                            s.mouseAtLastFrame = p->pos;
                        }
                    }
                    break;
                case PointerEvent::Up:
                    s.mouse = p->pos;
                    if (p->button >= 0 && p->button < kButtons) {
                        s.up[size_t(p->button)] = true;
                        s.held[size_t(p->button)] = false;
                        if (p->button == 0) s.mouseTouchEnded = true;
                    }
                    break;
            }
        } else if (auto* t = std::get_if<TouchEvent>(&e)) {
            auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                   [&](const Touch& x) { return x.fingerId == t->finger; });
            // A finger not listed yet starts a touch even when its first event is a move. A
            // repeated Began reuses the existing entry, so a finger id is listed at most once.
            if (t->phase == TouchPhase::Began || it == s.touches.end()) {
                if (it == s.touches.end()) it = s.touches.insert(s.touches.end(), Touch{t->finger, t->pos, {}, t->phase});
                it->phase = TouchPhase::Began;
                it->position = t->pos;
            } else {
                // Moves within a frame accumulate: from (10, 10) through (15, 10) to (20, 10) the
                // delta is (10, 0). The delta has to be taken before position is overwritten.
                it->deltaPosition += t->pos - it->position;
                it->position = t->pos;
                // A touch that began this frame keeps Began until the next frame, unless it ends.
                if (it->phase != TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
                    it->phase = t->phase;
            }
        } else if (auto* k = std::get_if<KeyEvent>(&e)) {
            size_t i = size_t(k->key);
            // Index 0 is KeyCode::None, and Count or above would fall outside the arrays.
            if (i == 0 || i >= s.keyHeld.size()) continue;
            if (k->down) {
                // Only the change from released to held counts as a press, so key repeat sets
                // neither keyDown nor anyDown again.
                if (!s.keyHeld[i]) s.keyDown[i] = s.anyDown = true;
                s.keyHeld[i] = true;
            } else {
                s.keyUp[i] = true;
                s.keyHeld[i] = false;
            }
        } else if (auto* x = std::get_if<TextEvent>(&e)) {
            // A composition replaces the previous one, while committed text is appended, so "a"
            // and "b" in one frame read as "ab". Committing also ends the composition.
            if (x->composition)
                s.composition = x->text;
            else {
                s.text += x->text;
                s.composition.clear();
            }
        }
    }
    // A press and release within one frame still reads as held for that frame's touch.
    if (s.mouseTouchBegan && s.mouseTouchEnded) s.mouseTouchBegan = false;
}

// Holds the lock throughout and drops queued events as well, so nothing injected earlier appears
// in the next frame.
void Input::Reset() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.mouse = s.scroll = s.mouseAtLastFrame = {};
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.keyHeld.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.anyDown = false;
    s.text.clear();
    s.composition.clear();
    s.textActive = false;
    s.touches.clear();
    s.mouseTouchBegan = s.mouseTouchEnded = false;
}

}  // namespace engine
