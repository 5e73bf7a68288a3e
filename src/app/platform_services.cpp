#include "app/platform_services.hpp"

#include <charconv>
#include <vector>

std::string ToString(AchievementChangeType type) {
    switch (type) {
        case AchievementChangeType::Set: return "Set";
        case AchievementChangeType::Add: return "Add";
        case AchievementChangeType::Complete: return "Complete";
        case AchievementChangeType::Reveal: return "Reveal";
        case AchievementChangeType::Unlock: return "Unlock";
    }
    return std::to_string(static_cast<int>(type));
}

std::string AchievementValue::Serialize() const { return Key + "," + ToString(Type) + "," + std::to_string(Value); }

std::optional<AchievementValue> AchievementValue::Parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    std::optional<AchievementChangeType> type;
    for (int t = 0; t <= 4; ++t)
        if (ToString(AchievementChangeType(t)) == parts[1]) type = AchievementChangeType(t);
    if (!type) return std::nullopt;
    int32_t value = 0;
    const std::string& v = parts[2];
    auto [ptr, ec] = std::from_chars(v.data() + (v.size() && v[0] == '+' ? 1 : 0), v.data() + v.size(), value);
    if (ec != std::errc() || ptr != v.data() + v.size() || v.empty()) return std::nullopt;
    return AchievementValue{parts[0], *type, value};
}

engine::Task ProfileTextureRequest::ProcessWaitForLoad() {
    co_await engine::WaitUntil([this] { return IsLoaded; });
}
