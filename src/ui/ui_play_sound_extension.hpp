#pragma once
// UIPlaySoundExtension: switches the click-sound component beside it on and off with the effects
// option, checked every frame, so turning the option off silences the next click.
#include "engine/object.hpp"
#include "widgets/play_sound.hpp"

class UIPlaySoundExtension : public engine::Component {
public:
    bool m_beforState = true;
    engine::Ref<widgets::UIPlaySound> m_target;

    void Switcher();

    void Start() override;
    void Update() override { Switcher(); }
};
