/*
 * Stores the translated text, not the source, so the next comparison finds the label unchanged
 * until other code sets a new text; without a label the component disables itself.
 */
#include "ui/localization_label_extension.hpp"

#include "ui/stm.hpp"

void LocalizationLabelExtension::Start() {
    m_langX = STM::I().Lang_X();
    m_target = GetComponent<widgets::UILabel>();
    if (!m_target) {
        SetEnabled(false);
        return;
    }
    Localization();
}

void LocalizationLabelExtension::Update() {
    if (m_target) Localization();
}

void LocalizationLabelExtension::Localization() {
    if (!m_target || m_target->text() == m_beforText) return;
    std::string translated = STM::I().Trans(m_target->text());
    m_target->SetText(translated);
    m_beforText = std::move(translated);
}
