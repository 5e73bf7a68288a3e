#pragma once
// AudioSourceExtension: switches the audio source beside it on and off with the music option (or
// the effects option when m_isBGM is false), checked every frame. With the option on at start the
// source keeps its own state; a source switched off stays off until the option comes back on.
#include "engine/audio.hpp"
#include "engine/object.hpp"

class AudioSourceExtension : public engine::Component {
public:
    bool m_isBGM = true;
    bool m_beforState = true;
    engine::Ref<engine::AudioSource> m_target;

    void Switcher();

    void Start() override;
    void Update() override { Switcher(); }
};
