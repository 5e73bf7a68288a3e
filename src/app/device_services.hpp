#pragma once
// Small device services: sharing text and images through the system's share sheet, checking for
// and launching another application on Android, and the start-up time marks of Test builds.
#include <memory>
#include <string>

namespace engine {
class Texture;
}

class Device {
public:
    // Shares title + "\r\n" + message.
    static void ShareText(const std::string& title, const std::string& message);
    // The same with the image attached (none when the texture is empty).
    static void ShareImageTexture(const std::string& title, const std::string& message,
                                  const std::shared_ptr<engine::Texture>& texture2D);
    static void ShareCustom(const std::string& text);
    // Called during a frame (as a button's handler is): shares the part of that frame, as drawn, in
    // the rectangle (pixels from the bottom left), cut to the screen; without a drawn frame or with
    // nothing left of the rectangle, the text alone.
    static void ShareImageScreenShot(const std::string& title, const std::string& message, int x, int y, int width,
                                     int height);
    // Shares the image downloaded from the URL, or the text alone when the download fails.
    static void ShareImageUrl(const std::string& title, const std::string& message, const std::string& url);

    // Android only (false elsewhere): whether the package has a launch intent; false on any error.
    static bool CheckAppInstalled(const std::string& id);
    // Android only: starts the package's launch intent; false when there is none or on an error.
    static bool LaunchApp(const std::string& packageId);

    // Test builds: logs "LogStartupTime: " + name + ": " + seconds since start; nothing otherwise.
    static void LogStartupTime(const std::string& name);
};
