#pragma once
// Downloads finish on the web worker's thread in real time, while frames run on a virtual clock
// far faster than that: between frames the worker gets up to a millisecond to catch up, so a
// download is not cut off by its own (virtual) time-out before the worker has even run.
#include <chrono>
#include <functional>
#include <thread>

#include "support/frame_driver.hpp"

namespace app_test {

inline bool FramesUntilDownloaded(testing_support::FrameDriver& driver, const std::function<bool()>& done,
                                  int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        driver.Frame();
    }
    return done();
}

}  // namespace app_test
