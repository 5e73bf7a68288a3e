#pragma once
// Screen captures for the tests that look at what a person sees: the next frame written as a
// PNG to the driver's temporary folder and, when VOLLEY_UI_CAPTURE_DIR is set, copied there so a
// person can look at it. Headless drivers only (the offscreen renderer draws the capture).
#include <functional>
#include <string>

#include "engine/resources.hpp"
#include "support/frame_driver.hpp"

namespace testing_support {

// Captures the next frame as <tempDir>/<file>, stepping with step (one driver frame when
// empty), expects the file, and returns the frame's pixels.
engine::Image CaptureFrame(FrameDriver& driver, const std::string& file, const std::function<void()>& step = {});

// A pixel's colour, 0 to 255 a channel.
struct Rgb {
    int r, g, b;
    constexpr int luma() const { return (r * 3 + g * 6 + b) / 10; }
};
// The pixel at a point of the UI root's space: design pixels from the centre of the 720x1280
// screen, y up.
Rgb PixelAt(const engine::Image& frame, int x, int y);
// The pixels of the box x0..x1, y0..y1 (UI space, edges included) whose colour passes pred.
template <class Pred>
int CountPixels(const engine::Image& frame, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pred(PixelAt(frame, x, y)) ? 1 : 0;
    return n;
}

// The screen in Korean and then in English as <name>_ko.png and <name>_en.png: each time the
// language is switched, prepare runs (when given), three frames pass, then the capture. Korean
// is the language again afterwards.
void CaptureInLanguages(FrameDriver& driver, const std::string& name, const std::function<void()>& prepare = {});

}  // namespace testing_support
