/*
 * Start finds the sound component on the same object, or disables this one if there is none;
 * Switcher writes to it only when the option has changed.
 */
#include "ui/ui_play_sound_extension.hpp"

#include "app/std.hpp"

void UIPlaySoundExtension::Start() {
    m_target = GetComponent<widgets::UIPlaySound>();
    if (!m_target) {
        SetEnabled(false);
        return;
    }
    Switcher();
}

void UIPlaySoundExtension::Switcher() {
    if (!m_target) return;
    const bool on = STD::I().OPTION_FX();
    if (on == m_beforState) return;
    m_beforState = on;
    m_target->SetEnabled(on);
}
