#pragma once
// The panel on which the developer scene shows a signed-in player's profile: a background, the
// id and name labels and the profile picture. Widgets only; whoever shows a profile fills them.
#include "engine/object.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

class SocialInfoPanel : public engine::Component {
public:
    engine::Ref<widgets::UISprite> BackgroundSprite;
    engine::Ref<widgets::UILabel> IdLabel;
    engine::Ref<widgets::UILabel> NameLabel;
    engine::Ref<widgets::UITexture> ProfileTexture;
};
