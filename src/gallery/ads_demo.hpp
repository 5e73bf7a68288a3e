#pragma once
// "AdsDemo": a development screen for the ads: the banner on, and buttons (keys I, R, B) that
// show an interstitial, a rewarded video behind the loading overlay with its result dialog,
// and switch the banner. Keys 1-6 pick how the next ad request answers.
void RegisterAdsDemo();
