/*
 * Copies log lines, marked by level, into a bounded buffer from Awake until OnDestroy; readers get
 * a snapshot taken under the same lock.
 */
#include "plugins/log_console.hpp"

namespace plugins {

void LogConsole::Awake() {
    // Captures the shared buffer rather than this, so a late line never touches a destroyed
    // component.
    sink_ = engine::Log::AddSink([buffer = buffer_](engine::LogLevel level, const std::string& line) {
        const char* prefix = level == engine::LogLevel::Error ? "E " : level == engine::LogLevel::Warning ? "W " : "I ";
        std::lock_guard lock(buffer->mutex);
        buffer->lines.push_back(prefix + line);
        if (buffer->lines.size() > kMaxLines) buffer->lines.pop_front();
    });
}

void LogConsole::OnDestroy() {
    if (sink_ >= 0) engine::Log::RemoveSink(sink_);
    sink_ = -1;
}

std::vector<std::string> LogConsole::lines() const {
    std::lock_guard lock(buffer_->mutex);
    return {buffer_->lines.begin(), buffer_->lines.end()};
}

}  // namespace plugins
