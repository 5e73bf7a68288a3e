#include "ui/banner_cover.hpp"

#include "app/g.hpp"
#include "services/ads_manager.hpp"
#include "services/custom_banner_ad.hpp"

namespace ui {

namespace {

CustomBannerAd* Banner() {
    if (!G::IsInitialized()) return nullptr;
    try {
        return G::Ads().BannerAd();
    } catch (const GInitError&) {
        // The ad manager has gone before the popup (the program is ending): nothing to show.
        return nullptr;
    }
}

}  // namespace

void BannerCover::Hide() {
    CustomBannerAd* banner = Banner();
    if (!banner || hidden_) return;
    banner->SetViewStateRef(false, BannerAdPositionType::Default, CustomBannerAd::DefaultHeight, std::nullopt);
    hidden_ = true;
}

void BannerCover::Restore() {
    if (!hidden_) return;
    hidden_ = false;
    if (CustomBannerAd* banner = Banner())
        banner->SetViewStateRef(true, BannerAdPositionType::Default, CustomBannerAd::DefaultHeight, std::nullopt);
}

}  // namespace ui
