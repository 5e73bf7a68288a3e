/*
 * Builds the text and optional image for the system's share sheet, and on Android looks up and
 * starts other packages. Sharing a downloaded picture or the drawn frame takes time, so those two
 * calls start coroutines on the application object and return at once. Both coroutines end in the
 * same direct share calls, and a missing image leaves the text to be shared alone.
 */
#include "app/device_services.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/application_object.hpp"
#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "app/settings.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/render/texture.hpp"
#include "engine/resources.hpp"
#include "engine/task.hpp"
#include "engine/time.hpp"
#include "plugins/android_bridge.hpp"
#include "plugins/native_services.hpp"

namespace {

void Share(const std::string& text, const engine::Image* image) {
    // The popover of tablets is anchored at the last touch.
    plugins::NativeServices::ShowShareSheet(text, image, engine::Input::mousePosition());
}

// Rows of the drawn frame run from the top; the rectangle is counted from the bottom left.
std::optional<engine::Image> Cut(const engine::Image& frame, int x, int y, int width, int height) {
    // Clips the rectangle to the frame: x = -10 with width 100 gives left 0 and right 90, so the
    // part outside is cut off rather than shifted in.
    const int left = std::max(x, 0), bottom = std::max(y, 0);
    const int right = std::min(x + width, frame.width), top = std::min(y + height, frame.height);
    if (right <= left || top <= bottom) return std::nullopt;
    engine::Image cut;
    cut.width = right - left;
    cut.height = top - bottom;
    cut.rgba.reserve(size_t(cut.width) * size_t(cut.height) * 4);
    // Turns the bottom-based range into rows from the top: in a frame 100 high, y = 10 and height
    // 20 give bottom 10 and top 30, so rows 70 to 89 are copied.
    for (int row = frame.height - top; row < frame.height - bottom; ++row) {
        const auto begin = frame.rgba.begin() + (ptrdiff_t(row) * frame.width + left) * 4;
        cut.rgba.insert(cut.rgba.end(), begin, begin + ptrdiff_t(cut.width) * 4);
    }
    return cut;
}

// The engine draws a headless frame only when a capture is asked for, so the drawn frame is
// asked for as a capture of this frame and read back on the next one.
engine::Task ShareScreenShot(std::string title, std::string message, int x, int y, int width, int height) {
    std::string file;
    if (engine::Engine::Exists() && engine::Engine::I().renderer()) {
        // The process id and this counter give each capture its own file, so overlapping shares do
        // not read or remove one another's picture.
        static int shots = 0;
        file = engine::Paths::TemporaryCacheDir() + "/share-" + std::to_string(::getpid()) + "-" +
               std::to_string(++shots) + ".png";
        engine::Engine::I().CaptureAt(engine::Time::frameCount(), file);
    }
    co_await engine::NextFrame();
    std::optional<engine::Image> frame;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        // A file that was never written reads as an empty vector, which leaves frame unset and
        // leads to the text-only share below.
        const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        std::error_code ec;
        // The error_code form does not throw, so a file that is missing or cannot be removed does
        // not stop the share.
        std::filesystem::remove(file, ec);
        if (!png.empty()) frame = engine::DecodeImage(png);
    }
    std::optional<engine::Image> cut = frame ? Cut(*frame, x, y, width, height) : std::nullopt;
    if (!cut) {
        engine::Log::Warning("ShareImageScreenShot: no drawn frame in the rectangle; sharing the text alone");
        Device::ShareText(title, message);
        co_return;
    }
    // Frees the full frame's pixels, no longer needed once the part is cut out, before the texture
    // is made.
    frame.reset();
    Device::ShareImageTexture(title, message, engine::Texture::FromImage(std::move(*cut)));
}

// The strings are taken by value because the coroutine goes on after the caller's references may
// have ended.
engine::Task ShareFromUrl(std::string title, std::string message, std::string url) {
    auto request = std::make_shared<Texture2DRequest>(url);
    co_await G::ResourceManager().ProcessLoadTextureFromUrl(request);
    Device::ShareImageTexture(title, message, request->Texture2D);
    // Disposed only after the share call, which still reads the request's texture.
    request->Dispose();
}

std::optional<plugins::AndroidBridge::Intent> LaunchIntent(const std::string& packageId) {
    return plugins::AndroidBridge::GetLaunchIntentForPackage(plugins::AndroidBridge::currentActivity(), packageId);
}

}  // namespace

void Device::ShareText(const std::string& title, const std::string& message) { Share(title + "\r\n" + message, nullptr); }

void Device::ShareImageTexture(const std::string& title, const std::string& message,
                               const std::shared_ptr<engine::Texture>& texture2D) {
    // Passes a plain pointer into the texture; the caller's shared_ptr keeps the image alive for
    // the length of the call.
    Share(title + "\r\n" + message, texture2D ? &texture2D->image() : nullptr);
}

void Device::ShareCustom(const std::string& text) { Share(text, nullptr); }

void Device::ShareImageScreenShot(const std::string& title, const std::string& message, int x, int y, int width,
                                  int height) {
    G::App().StartTask(ShareScreenShot(title, message, x, y, width, height));
}

void Device::ShareImageUrl(const std::string& title, const std::string& message, const std::string& url) {
    G::App().StartTask(ShareFromUrl(title, message, url));
}

bool Device::CheckAppInstalled(const std::string& id) {
    if (engine::Device::platform() != engine::RuntimePlatform::Android) return false;
    try {
        engine::Log::Info(" ********LaunchOtherApp ");
        // Only looks the intent up and starts nothing; an exception from the bridge is logged and
        // counts as not installed.
        return LaunchIntent(id).has_value();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("exception") + e.what());
        return false;
    }
}

bool Device::LaunchApp(const std::string& packageId) {
    if (engine::Device::platform() != engine::RuntimePlatform::Android) return false;
    try {
        const auto intent = LaunchIntent(packageId);
        // A package without a launch intent is an ordinary false, with no warning logged.
        if (!intent) return false;
        plugins::AndroidBridge::StartActivity(plugins::AndroidBridge::currentActivity(), *intent);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("exception") + e.what());
        return false;
    }
}

void Device::LogStartupTime(const std::string& name) {
    if (BuildSettings::Build() != BuildType::Test) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine::Time::realtimeSinceStartup());
    engine::Log::Info("LogStartupTime: " + name + ": " + seconds);
}
