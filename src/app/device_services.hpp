#pragma once
// Device services of the system (start-up time marks).
#include <string>

class Device {
public:
    // Test builds: logs "LogStartupTime: " + name + ": " + seconds since start; nothing otherwise.
    static void LogStartupTime(const std::string& name);
};
