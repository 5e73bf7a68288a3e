#pragma once
// Downloads finish on the web worker's thread in real time, while frames run on a virtual clock
// far faster than that: between frames the worker gets up to a millisecond to catch up, so a
// download is not cut off by its own (virtual) time-out before the worker has even run. The
// wait ends at a real-time limit, never after a count of frames.
#include <chrono>
#include <functional>

#include "support/frame_driver.hpp"

namespace app_test {

inline bool FramesUntilDownloaded(testing_support::FrameDriver& driver, const std::function<bool()>& done) {
    return driver.UntilReal(done, std::chrono::seconds(30), std::chrono::milliseconds(1));
}

}  // namespace app_test
