#include "app/g.hpp"
#include "app/settings.hpp"
#include "services/base_reward_ad.hpp"

std::string RewardAdResult::GetAdResultMessage(int star) const {
    if (IsSuccess) return star <= 0 ? "성공" : "리워드 동영상 광고\r\n보상: ★" + std::to_string(star);
    const PublisherType publisher = G::BuildSettings().PublisherType;
    const bool adColony = publisher == PublisherType::Zephrane || publisher == PublisherType::Vezerurizovidu;
    if (IsUserCancelled || !adColony) return "리워드 동영상 광고\r\n시청 실패";
    return "광고가 모두 소진되었습니다.";
}
