#pragma once
// Readers of the server's promotion lists: the public value "event_urls" (banners of the big
// popup and the small strip) and the stored more-games list. Both come from outside: a count
// that is not a number gives 0 entries, and a reply cut short keeps the entries read in full.
#include <string>
#include <vector>

class MSG_paser;

struct EventBanner {
    std::string title;  // shown with the poster; server text, never markup
    std::string image;  // the poster's link, also the banner's identity
    std::string link;   // opened on a touch; may be empty
};

struct EventUrls {
    bool wordOk = false;  // the first field was "event_urls"
    int count = 0;        // as announced, 0 when not a number
    std::vector<EventBanner> banners;
};

// Largest count read; a bigger one is not a number of banners.
constexpr int kMaxPromoEntries = 1000;

// From the cursor on the value's first field.
EventUrls ReadEventUrls(MSG_paser& cursor);

struct MoreGame {
    std::string product;  // the store id
    std::string picture;  // the picture address, before its variant
};
// "count|" then five fields per game, the second the product and the fourth the picture.
std::vector<MoreGame> ReadMoreGames(const std::string& list);

// The variant of a picture address: suffix ("_l", "_i", "_a") before the last '.' of the
// address's last path segment, or at its end when there is none.
std::string PictureVariant(const std::string& address, const std::string& suffix);
