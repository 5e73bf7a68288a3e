#pragma once
// Pointer, touch, key and text input, read once per frame from queued events. The window and
// the test driver both feed it through the Inject* calls; screen coordinates are design pixels
// (720x1280) with the origin at the bottom left.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace engine {

enum class KeyCode {
    None,
    Escape,  // the back key
    Return, Backspace, Delete, Tab, Space,
    Left, Right, Up, Down, Home, End,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl,
    Count
};
KeyCode KeyFromName(std::string_view name);  // "Escape", "A", "Return", ... ; None when unknown
std::string_view KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);

    // The mouse counts as the first touch while its left button is held.
    static int touchCount();
    static Touch GetTouch(int index);
    static bool multiTouchEnabled();

    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool anyKeyDown();

    // Text typed this frame (UTF-8), and the IME's composition in progress.
    static const std::string& inputString();
    static const std::string& compositionString();
    // Text entry (and the IME) is on only while a text field has focus.
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();

    // --- event injection (window, test driver); applied at the next frame's input step ---
    static void InjectPointerMove(Vec2 screen);
    static void InjectPointerDown(Vec2 screen, int button = 0);
    static void InjectPointerUp(Vec2 screen, int button = 0);
    static void InjectScroll(Vec2 delta);
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 screen);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectText(std::string utf8);
    static void InjectComposition(std::string utf8);

    // Frame step: applies the queued events. Called by the engine.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
