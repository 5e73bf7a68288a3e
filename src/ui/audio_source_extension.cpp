/*
 * Compares the chosen option with the state last recorded and touches the source only when they
 * differ; without a source the component disables itself.
 */
#include "ui/audio_source_extension.hpp"

#include "app/std.hpp"

void AudioSourceExtension::Start() {
    m_target = GetComponent<engine::AudioSource>();
    if (!m_target) {
        SetEnabled(false);
        return;
    }
    Switcher();
}

void AudioSourceExtension::Switcher() {
    if (!m_target) return;
    const bool on = m_isBGM ? STD::I().OPTION_BGM() : STD::I().OPTION_FX();
    if (on == m_beforState) return;
    m_beforState = on;
    m_target->SetEnabled(on);
}
