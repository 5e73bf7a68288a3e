#include "app/device_services.hpp"

#include <cstdio>

#include "app/settings.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

void Device::LogStartupTime(const std::string& name) {
    if (BuildSettings::Build() != BuildType::Test) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine::Time::realtimeSinceStartup());
    engine::Log::Info("LogStartupTime: " + name + ": " + seconds);
}
