/*
 * Moves player values between Net_ST, the shared STD object and the scene. Start loads the
 * nickname and the gems; UpdateMoney then compares the wallet with the label's count each frame,
 * so nothing has to announce a change. The gem and death stage buttons build key and value pairs
 * for OFF_Save and log them from its callback. The death stage button also loads the guide scene,
 * at once when there is nothing to store and otherwise from that callback.
 */
#include "net/scene_game.hpp"

#include <limits>
#include <memory>

#include "app/g.hpp"
#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "services/ads_manager.hpp"
#include "services/custom_banner_ad.hpp"
#include "sprite/af_stm.hpp"
#include "widgets/input.hpp"

namespace {

// The pair gem and 20 gives "[SET]  [gem:20]".
std::string SetLine(const PrivateValues& values) {
    std::string line = "[SET]";
    for (const auto& [key, value] : values) line += "  [" + key + ":" + value + "]";
    return line;
}

}  // namespace

void SceneGame::Start() {
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"nick", ""}, {"gem", "0"}});
    StartTask(Net_ST::I().OFF_Load(values, [values] {
        // Values are read by position, so the list above must keep nick first and gem second. The
        // captured pointer keeps the list alive until the callback has run.
        STD::I().m_myNick = values->at(0).second;
        const std::string& gem = values->at(1).second;
        if (const std::optional<int> count = engine::ParseInt<int>(gem))
            Net_ST::I().INVEN_GEM = *count;
        else
            engine::Log::Warning("SceneGame : the stored gem count is not a number; the wallet is left as it is");
    }, false));
    if (CustomBannerAd* banner = G::Ads().BannerAd()) banner->Start();
}

void SceneGame::OnDestroy() { AF_STM::I().Resource_Clear(); }

void SceneGame::UpdateMoney() {
    const int wallet = Net_ST::I().INVEN_GEM;
    if (INVEN_GEM == wallet) return;
    INVEN_GEM = wallet;
    if (widgets::UILabel* label = m_Label_Gem.get()) label->SetText(std::to_string(wallet));
}

void SceneGame::AddGem_10() {
    int target;
    // The sum stops at the int maximum: 2147483640 + 10 gives 2147483647 instead of overflowing.
    if (__builtin_add_overflow(INVEN_GEM, 10, &target)) target = std::numeric_limits<int>::max();
    PrivateValues values{{"gem", std::to_string(target)}};
    // Built before the pairs are moved into the save, since values must not be read after that.
    const std::string line = SetLine(values);
    StartTask(Net_ST::I().OFF_Save(std::make_shared<PrivateValues>(std::move(values)),
                                   [line] { engine::Log::Warning(line); }, false));
}

void SceneGame::Send_Death_Stage(engine::SceneObject* _text) {
    auto* input = _text ? _text->GetComponent<widgets::UIInput>() : nullptr;
    // A null object or one without an input counts as empty text and takes the same way out.
    const std::string typed = input ? input->value() : std::string();
    if (typed.empty()) {
        engine::Scenes::LoadScene(kGuideScene);
        return;
    }
    // The value travels unquoted in "se||death_stage|": anything but a number could add others.
    const std::optional<int> stage = engine::ParseInt<int>(typed, 0);
    if (!stage) {
        engine::Log::Warning("SceneGame.Send_Death_Stage : not a stage number; nothing is stored");
        engine::Scenes::LoadScene(kGuideScene);
        return;
    }
    PrivateValues values{{"death_stage", std::to_string(*stage)}};
    const std::string line = SetLine(values);
    StartTask(Net_ST::I().OFF_Save(std::make_shared<PrivateValues>(std::move(values)), [line] {
        engine::Log::Warning(line);
        engine::Scenes::LoadScene(kGuideScene);
    }, false));
}

void SceneGame::AddPoint_50() {
    int points;
    if (__builtin_add_overflow(STD::I().m_textPOINT, 50, &points)) points = std::numeric_limits<int>::max();
    STD::I().SetPLAYING_POINT(points);
}
