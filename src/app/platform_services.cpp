/*
 * Turns achievement changes into short texts and back, and lets a task wait for a profile picture.
 * Parse recognises a type by comparing with what ToString writes, so both follow the same names.
 */
#include "app/platform_services.hpp"

#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include <vector>

std::string ToString(AchievementChangeType type) {
    switch (type) {
        case AchievementChangeType::Set: return "Set";
        case AchievementChangeType::Add: return "Add";
        case AchievementChangeType::Complete: return "Complete";
        case AchievementChangeType::Reveal: return "Reveal";
        case AchievementChangeType::Unlock: return "Unlock";
    }
    // A value outside the enum is written as its number, for example "7", which Parse refuses.
    return std::to_string(static_cast<int>(type));
}

std::string AchievementValue::Serialize() const { return Key + "," + ToString(Type) + "," + std::to_string(Value); }

std::optional<AchievementValue> AchievementValue::Parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string> parts = engine::Split(text, ',');
    if (parts.size() < 3) return std::nullopt;
    std::optional<AchievementChangeType> type;
    // 4 is Unlock, the last type; a new one needs this bound raised as well as a case in ToString.
    for (int t = 0; t <= 4; ++t)
        if (ToString(AchievementChangeType(t)) == parts[1]) type = AchievementChangeType(t);
    if (!type) return std::nullopt;
    const std::optional<int32_t> value = engine::ParseInt<int32_t>(parts[2]);
    if (!value) return std::nullopt;
    return AchievementValue{parts[0], *type, *value};
}

engine::Task ProfileTextureRequest::ProcessWaitForLoad() {
    // Whoever loads the picture must set IsLoaded on failure too, or the wait does not end.
    co_await engine::WaitUntil([this] { return IsLoaded; });
}
