#pragma once
// A click sound: plays a clip on the object's click (or press, release, hover) through one
// shared audio source.
#include <memory>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "widgets/events.hpp"

namespace widgets {

class UIPlaySound : public engine::Component, public UIEventHandler {
public:
    enum class Trigger { OnClick, OnPress, OnRelease, OnHover };

    std::shared_ptr<engine::AudioClip> audioClip;
    Trigger trigger = Trigger::OnClick;
    float volume = 1;
    float pitch = 1;  // the engine's audio cannot change pitch; kept for the builders

    // Plays the clip now, unless this component is disabled or its button is.
    void Play();
    bool canPlay() const;

    void OnClick() override;
    void OnPress(bool isPressed) override;
    void OnHover(bool isOver) override;
};

}  // namespace widgets
