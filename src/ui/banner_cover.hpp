#pragma once
// A popup that covers the screen takes the banner ad down while it is open and puts it back
// when it goes.

namespace ui {

class BannerCover {
public:
    // Hides the banner, unless this cover already has; nothing when there is no banner.
    void Hide();
    // Shows the banner again if Hide hid it.
    void Restore();

private:
    bool hidden_ = false;
};

}  // namespace ui
