#pragma once
// ScriptPopupMoney: a reward popup: a title, a text, "+ " and the amount, and a burst of coins
// that spring from the money icon and fly into a target, with a sound as each coin is made and
// as each arrives. It credits nothing; the opener does. No screen opens it yet.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "ui/popup_base.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
}

class ScriptPopupMoney : public ui::FourStatePopup {
public:
    static constexpr float kFirstCoinDelay = 0.7f;
    static constexpr float kCoinInterval = 0.03f;
    static constexpr int kMaxCoins = 15;

    // One coin of the burst.
    class Obj_Item_widget {
    public:
        enum class OBJ_STATE { MOVEING = 0, FLYING = 1 };

        ScriptPopupMoney* m_popupMoney = nullptr;
        engine::Ref<AF_SPRITE_ANI> m_afAni;
        engine::Transform* m_afAni_Transform = nullptr;  // valid while m_afAni is
        engine::Vec3 m_oldPos{};
        engine::Vec3 m_targetPos{};
        float m_handling_timeNow = 0;
        float m_handling_timeMax = 0;
        bool m_isEnd = false;
        OBJ_STATE m_CAR_SATATE = OBJ_STATE::MOVEING;

        void Init(AF_SPRITE_ANI* ani, engine::Vec3 burst, ScriptPopupMoney* popup);
        void Step(float dt);
    };

    engine::Ref<engine::SceneObject> m_titleLabel, m_textLabel;
    engine::Ref<engine::SceneObject> m_BtnClose;
    int m_Money = 0;
    engine::Ref<widgets::UILabel> m_moneyText, m_moneyText_shadow;
    engine::Ref<AF_SPRITE_ANI> m_moneyIcon;
    engine::TemplateRef m_baseObj{"Prefabs/Ui_Popup/Money_Coin"};
    engine::Ref<engine::SceneObject> m_Target;
    std::shared_ptr<engine::AudioClip> m_Clip_Creat, m_Clip_Hit;
    engine::Ref<engine::AudioSource> m_AudioSource;
    std::vector<Obj_Item_widget> m_items;

    void Init(const std::string& title, const std::string& text, int money, engine::SceneObject* target);
    void PlayFx_CREAT();
    void PlayFx_HIT();
    // Coins of an amount: a tenth of it, at most 15.
    static int CoinCount(int money);

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "확인팝업 닫기 요청"; }
    void BackAction() override { Click(m_BtnClose.get()); }

private:
    engine::Task Delay_Gen_Item(int count);
    void MakeCoin();
};

namespace shop {
void RegisterMoneyTemplates();
}
