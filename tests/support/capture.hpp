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

// The screen in Korean and then in English as <name>_ko.png and <name>_en.png: each time the
// language is switched, prepare runs (when given), three frames pass, then the capture. Korean
// is the language again afterwards.
void CaptureInLanguages(FrameDriver& driver, const std::string& name, const std::function<void()>& prepare = {});

}  // namespace testing_support
