#pragma once
// "NativeAdsDemo": a development screen for the game-drawn ads and the promotion screens: an
// Audience Network banner in the banner slot, a cover, the promotion strip, the more-games
// carousel, and the event-banner popup (key P). Pictures come from VOLLEY_PROMO_IMAGES (an HTTP
// base, default http://127.0.0.1:8765) with the stand-in's ads and the stored lists seeded there
// when the client keeps none.
#include <string>

void RegisterNativeAdsDemo();
// The stored lists and the stand-in's pictures for a picture server at base.
void SeedNativeAdsDemo(const std::string& base);
