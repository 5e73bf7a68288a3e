#pragma once
// Translates the text of the label beside it whenever that text changes: a text set by code is
// shown translated from the next frame on, and a translated text is not translated again.
#include <string>

#include "engine/object.hpp"
#include "widgets/label.hpp"

class LocalizationLabelExtension : public engine::Component {
public:
    std::string m_beforText;  // the label's text after the last translation
    engine::Ref<widgets::UILabel> m_target;
    int m_langX = -1;  // the language column when the component started

    void Localization();

    void Start() override;
    void Update() override;
};
