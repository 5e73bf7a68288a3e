/*
 * Answers click, press, release and hover events with one-shot playback on a shared source,
 * passing those that do not match the trigger to Unhandled().
 */
#include "widgets/play_sound.hpp"

#include "widgets/button.hpp"

namespace widgets {

namespace {
// One source for every UI sound, kept across scene loads and made again after an engine restart.
engine::AudioSource* SharedSource() {
    static engine::Ref<engine::AudioSource> source;
    if (!source) {
        engine::SceneObject* o = engine::SceneObject::Create("UIPlaySound");
        engine::SceneObject::DontDestroyOnLoad(o);
        auto* s = o->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        source = s;
    }
    return source.get();
}
}  // namespace

bool UIPlaySound::canPlay() const {
    if (!isActiveAndEnabled()) return false;
    UIButton* button = GetComponent<UIButton>();
    return !button || button->isEnabled();
}

void UIPlaySound::Play() {
    // The handlers have accepted the event by now, so a disabled button or an empty clip means
    // silence, not Unhandled().
    if (!canPlay() || !audioClip) return;
    SharedSource()->PlayOneShot(audioClip, volume);
}

void UIPlaySound::OnClick() {
    if (trigger != Trigger::OnClick) return Unhandled();
    Play();
}

void UIPlaySound::OnPress(bool isPressed) {
    // One event serves two triggers: a component set to OnRelease leaves the press unhandled.
    if (trigger != (isPressed ? Trigger::OnPress : Trigger::OnRelease)) return Unhandled();
    Play();
}

void UIPlaySound::OnHover(bool isOver) {
    if (trigger != Trigger::OnHover || !isOver) return Unhandled();
    Play();
}

}  // namespace widgets
