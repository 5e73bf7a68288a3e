#pragma once
// The flag and language pickers opened from the options popup ("Prefabs/Ui_Popup/PopupFlag",
// "Prefabs/Ui_Popup/PopupLanguage"): a list of choices stored in the server client's fields and
// the scrambled store. The language restarts the program at the logo scene.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/msg_event.hpp"
#include "ui/popup_base.hpp"

namespace menu {

// What both pickers share: the list, its rows and their ids, the per-frame step.
class PickerPopup : public ui::FourStatePopup, public MSG_Event {
public:
    engine::Ref<engine::SceneObject> m_lang_item_panel;
    engine::Ref<engine::SceneObject> m_lang_item_table;
    engine::Ref<engine::SceneObject> m_RowBase_item;
    std::map<engine::SceneObject*, std::string> m_dic_Items;
    std::map<engine::SceneObject*, std::string> m_dic_ids;
    bool m_tableRepaint = false;

    void Start() override;
    void Update() override;
    void Event(MSG_TYPE, MSG_paser*) override {}
    // The row whose id is given, or null.
    engine::SceneObject* RowOf(const std::string& id) const;

protected:
    void BackAction() override { Close(); }
    virtual void SetLayout() = 0;
    // A new row under the table named "Item_" + entry, recorded with its text and id.
    engine::SceneObject* AddRow(const std::string& entry, const std::string& text, const std::string& id);
    void ClearRows();
};

}  // namespace menu

class ScriptPopupFlag : public menu::PickerPopup {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupFlag";
    static constexpr const char* kAtlas = "Flag";

    // The fixed head of the list, then every other sprite of the atlas in its order.
    static std::vector<std::string> FlagCodes(const std::vector<std::string>& atlasSprites);

    void ClickFlag(engine::SceneObject* row);

protected:
    const char* CloseLogLine() const override { return "국기팝업 닫기 요청"; }
    void SetLayout() override;
};

class ScriptPopupLanguage : public menu::PickerPopup {
public:
    static constexpr const char* kTemplate = "Prefabs/Ui_Popup/PopupLanguage";

    std::string currnetLang;
    int beforeLang = -1;
    engine::Ref<engine::SceneObject> m_Select;

    ScriptPopupLanguage();

    // The 16 language codes in TABLE_LANG_X order ("ko", "en", ..., "th").
    static const std::vector<std::string>& Codes();
    // The current language's own name, none for an unknown code.
    static std::optional<std::string> CurrentLanguage();
    void ClickLang(engine::SceneObject* row);
    void Translation();
    void CallBack(const std::string& code);

    static constexpr float kMarkR = 152 / 255.f, kMarkG = 55 / 255.f, kMarkB = 59 / 255.f;

protected:
    const char* CloseLogLine() const override { return "상점라이트 닫기 요청"; }
    void SetLayout() override;
};

namespace menu {
void RegisterPickerTemplates();
}
