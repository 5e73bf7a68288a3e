/*
 * Runs the HUD buttons, panels and dialogs of the play screen around one shared value, the
 * launcher's gameState. Openers set it to POPUP and closers bring back WAIT or the saved state,
 * while buttons test it before acting. Dialogs are opened through PopupParent and answer with a
 * result string, a head with optional text after '|', which CallBack turns into actions and into
 * clearing the continue countdown's pause flags. Boosters are paid for at once, but upgrades are
 * bought against a working balance that is settled when their panel closes.
 */
#include "game/play_ui.hpp"

#include <cmath>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/ball_manager.hpp"
#include "game/block_manager.hpp"
#include "game/data_manager.hpp"
#include "game/game_services.hpp"
#include "game/global_defines.hpp"
#include "game/player_manager.hpp"
#include "app/std.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/nick_name_checker.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

// The launcher of the loaded scene, without making one (the panels also go away at unload).
BallManager* Launcher() { return SceneObject::FindObjectOfType<BallManager>(); }

// Without a block manager the stage is 0, for which ContinueCost gives a price of 0.
int Stage() {
    BlockManager* blocks = SceneObject::FindObjectOfType<BlockManager>();
    return blocks ? int(blocks->stage) : 0;
}

int Gems() { return GameServices::I().GetGems(); }

void SetLocalX(Component* c, float x) {
    if (!c) return;
    Vec3 p = c->transform().localPosition();
    c->transform().SetLocalPosition({x, p.y, p.z});
}

// Takes a null dialog, so the result of an STM call can be passed in directly.
void OnUiLayer(SceneObject* o) {
    if (o) o->SetLayer(Layers::NameToLayer("UI"));
}

// Builds a log line such as "[SET]  [nick:abc]", with one bracket for each pair.
std::string Line(const char* head, const PlayerValues& values) {
    std::string line = head;
    for (auto& [k, v] : values) line += "  [" + k + ":" + v + "]";
    return line;
}

// Number of UTF-16 code units of UTF-8 text.
size_t Utf16Units(const std::string& s) {
    size_t n = 0;
    // Continuation bytes (10xxxxxx) are skipped, so only the first byte of a character counts.
    // Characters led by 0xF0 or above lie outside the basic plane and take two units: "가" has
    // three bytes and counts 1, an emoji of four bytes counts 2.
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// The first hint is the normal prompt; the others tell why a name was refused when the dialog
// opens again.
constexpr const char* kHintNick = "랭킹에 등록할 닉네임 설정";
constexpr const char* kHintLength = "잘못된 닉네임입니다. (2~8 글자)";
constexpr const char* kHintBanned = "금지된 단어를 사용한 닉네임입니다.";
constexpr const char* kHintTaken = "중복된 닉네임입니다.";

}  // namespace

namespace play {

// Half the stage, with the halves of odd stages going to the even neighbour: stage 6 costs 3,
// stage 5 (2.5) costs 2 and stage 7 (3.5) costs 4. Stage 1 comes out as 0.
int ContinueCost(int stage) {
    if (stage <= 0) return 0;
    const int half = stage / 2;
    if (stage % 2 == 0) return half;
    return half % 2 == 0 ? half : half + 1;
}

// Used to shift balance labels by their width. Zero and negative values count as no digits, so the
// label then stays at its base position; 120 gives 3.
int Digits(int value) {
    if (value <= 0) return 0;
    int n = 0;
    for (; value > 0; value /= 10) ++n;
    return n;
}

// Returns the hint to show, or an empty string when the name is accepted. The length is checked
// first and counts UTF-16 units, so eight Hangul syllables pass although they take 24 bytes.
std::string NickRefusal(const std::string& nick) {
    const size_t units = Utf16Units(nick);
    if (units < 2 || units > 8) return kHintLength;
    // The value goes unquoted into the request line: no field separator, no control character,
    // nothing the server's quoting treats specially.
    for (unsigned char c : nick)
        if (c < 0x20 || c == 0x7F || c == '|' || c == '`' || c == '\\') return kHintBanned;
    // These two bytes are the UTF-8 form of the control character U+0080. The loop above looks at
    // single bytes and finds neither of them in its ranges, so the pair needs its own search.
    if (nick.find("\xC2\x80") != std::string::npos) return kHintBanned;
    if (NickNameChecker::badNameCheck(nick)) return kHintBanned;
    return {};
}

}  // namespace play

// ---------------------------------------------------------------- popup host

PopupParent::PopupParent() {
    // Dialogs are given the name "CallBack" and reach the method through this registration. A call
    // without parameters becomes an empty result, which matches no branch.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? std::string() : p[0]); });
}

PopupParent* PopupParent::Find() { return SceneObject::FindObjectOfType<PopupParent>(); }

void PopupParent::Start() {
    // A missing entry reads as "true", so a new player counts as being in the first play.
    const bool firstPlay = GameServices::I().LoadText("IS_FIRST_PLAY", "true") != "false";
    Log::Info(std::string("PopupParent IS_FIRST_PLAY : ") + (firstPlay ? "True" : "False"));
}

void PopupParent::Update() {
    // The shop closes without a result: once it is gone, act as on its closing result.
    if (shopOpen_ && (!shop_ || shop_->isDestroying())) ShopClosed();
}

// The shop handle and flag are cleared before the result is sent, so Update cannot report the same
// closing twice.
void PopupParent::ShopClosed() {
    shop_.reset();
    shopOpen_ = false;
    CallBack("ok_상점종료");
    // Only a shop opened straight from the HUD gives the game back to WAIT. When a panel or the
    // continue offer lies beneath the shop, POPUP must stay, since that screen is still open.
    if (shopOwnsPopup_) {
        shopOwnsPopup_ = false;
        if (BallManager* b = Launcher(); b && b->gameState == POPUP) b->gameState = WAIT;
    }
}

// The dialog answers with the given result as the head and the typed name after '|', which
// CallBack splits again.
void PopupParent::NickDialog(const std::string& result, const std::string& hint) {
    OnUiLayer(STM::I().PopupText(this, &transform(), "CallBack", result, "닉네임 설정", "", hint, false));
}

// The ranking needs a nickname, so a player without one is asked first; Call_NickChange opens the
// ranking once the name is accepted.
void PopupParent::RankingPopup() {
    if (!GameServices::I().MyNick().empty()) {
        GameServices::I().OpenRanking(&transform());
        return;
    }
    NickDialog("ok_닉네임변경", kHintNick);
}

void PopupParent::ExitPopup() {
    OnUiLayer(STM::I().PopupExit(this, &transform(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack", "ok_게임종료",
                                 "CallBack", "ok_게임종료취소", ScriptPopupExit::POPUP_TYPE::EXIT));
}

// Used by the continue offer. Cancelling sends "ok_일시정지취소", which clears gameExitPause so that the
// countdown goes on.
void PopupParent::PausePopup() {
    OnUiLayer(STM::I().PopupPause(this, &transform(), "일시 정지", "게임을 종료 하시겠습니까?", "CallBack", "ok_홈으로",
                                  "CallBack", "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::EXIT));
}

void PopupParent::PausePopupHasMain() {
    OnUiLayer(STM::I().PopupPauseHasMain(this, &transform(), "일시 정지", "게임을 종료 하시겠습니까?", "CallBack",
                                         "ok_홈으로", "CallBack", "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::EXIT));
}

void PopupParent::PausePopupOk() {
    OnUiLayer(STM::I().PopupOk(this, &transform(), "일시 정지", "일시 정지 중입니다.", "CallBack", "ok_일시정지취소"));
}

// Returns true when the dialog offers the shop and false when it can only state the shortage.
// Refusing and confirming send the same result, so the caller's poorPause is cleared either way;
// choosing the shop keeps it set until the shop closes.
bool PopupParent::PoorPopup() {
    GameServices& s = GameServices::I();
    if (s.IsConnect() && s.ShopAvailable()) {
        OnUiLayer(STM::I().PopupYesNo(this, &transform(), "별 부족", "상점으로 이동하시겠습니까?", "CallBack", "ok_상점으로",
                                      "CallBack", "ok_상점가기취소"));
        return true;
    }
    OnUiLayer(STM::I().PopupOk(this, &transform(), "별 부족", "별이 부족합니다.", "CallBack", "ok_상점가기취소"));
    return false;
}

void PopupParent::ShopLitePopup(bool ownsPopup) {
    SceneObject* shop = GameServices::I().OpenShopLite(&transform(), m_StarLabel.get());
    if (!shop) {
        // No shop to wait for: the caller's state and flags come back at once.
        shopOwnsPopup_ = ownsPopup;
        // The closing path runs as if a shop had been shown, so poorPause is cleared and, when
        // owned, POPUP goes back to WAIT.
        ShopClosed();
        return;
    }
    shop_ = shop;
    shopOpen_ = true;
    shopOwnsPopup_ = ownsPopup;
}

void PopupParent::CallBack(const std::string& result) {
    Log::Info("CallBack: " + result);
    const std::vector<std::string> fields = Split(result, '|');
    const std::string head = fields.empty() ? std::string() : fields[0];
    // Cuts the text from the full result and does not use the second field, so a '|' typed by the
    // player is kept: "ok_닉네임변경|ab|c" gives "ab|c", which NickRefusal then turns down.
    const std::string text = result.size() > head.size() ? result.substr(head.size() + 1) : std::string();
    // The flags are touched only while the offer is on screen; an offer that is hidden has no
    // countdown to release.
    const bool continueShown = conPopup && conPopup->object().activeInHierarchy();
    if (head == "ok_닉네임변경" || head == "ok_닉네임변경_요청") {
        StartTask(Call_NickChange(text));
    } else if (head == "ok_일시정지취소") {
        // Hiding the panel runs PauseUI::OnDisable, which restarts the balls and restores the game
        // state.
        if (pausePopup) pausePopup->object().SetActive(false);
        if (continueShown) conPopup->gameExitPause = false;
    } else if (head == "ok_상점가기취소" || head == "ok_상점종료") {
        if (continueShown) conPopup->poorPause = false;
    } else if (head == "ok_홈으로") {
        // The speed and the time scale go back to normal before leaving, as the time scale is
        // global and would otherwise carry over into the main scene.
        if (BallManager* b = Launcher()) b->fastMove = 1;
        Time::SetTimeScale(1);
        // Tells PauseUI::OnDisable that the scene is being left, so it stops the launcher's tasks
        // and does not set the balls moving again.
        if (pausePopup) pausePopup->sceneMoved = true;
        // Set before the save below so that the stored record contains it.
        if (PlayerManager* p = PlayerManager::Instance()) p->lastPlayedStage = Stage();
        if (DataManager* d = DataManager::Instance()) d->Save_playerData();
        GameServices::I().Curtain(&transform(), true, GameServices::I().MainSceneName());
    } else if (head == "ok_게임종료") {
        GameServices::I().ExitGame();
    } else if (head == "ok_게임종료취소") {
        if (continueShown) conPopup->gameExitPause = false;
    } else if (head == "ok_상점으로") {
        ShopLitePopup();
    }
}

// The name is taken by value because the coroutine goes on after the caller's string is gone.
Task PopupParent::Call_NickChange(std::string nick) {
    Log::Info("변경할 닉네임 : " + nick);
    const std::string refusal = play::NickRefusal(nick);
    if (!refusal.empty()) {
        NickDialog("ok_닉네임변경", refusal);
        co_return;
    }
    // Shared between this coroutine and the receiving one, which fills it; it can be read only
    // after the wait below.
    auto result = std::make_shared<Net_ST::QueueObj>();
    Net_ST::I().Call_PrivateValSet(this, "nick", nick);
    co_await Net_ST::I().Receive_Coroutine(this, result);
    if (result->IsError == Net_ST::QueueObj::ERR_TYPE::NONE) {
        // The name is stored locally only after the server has accepted it, so a failed request
        // leaves the old one in place.
        STD::I().m_myNick = nick;
        SaveOffNick(nick);
#ifndef NDEBUG
        STM::I().ShowToast("Call_NickChange, { nick : " + nick, "");
#endif
        Log::Info("변경한 닉네임 : " + nick);
        GameServices::I().OpenRanking(&transform());
        co_return;
    }
    Log::Error("네트워크 에러 Check_PrivateVal_FOR_TEST: " + ToString(result->m_netType) + "[" + result->m_msg_send + "]");
    // A taken name opens the dialog again. Its result head differs from the first one, but
    // CallBack treats both alike, so the player can try as often as needed.
    if (result->m_netType == MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL) {
        NickDialog("ok_닉네임변경_요청", kHintTaken);
        co_return;
    }
    STM::I().Default_Event(this, &transform(), result->m_netType, result->m_msg_receive.get());
}

void PopupParent::SaveOffNick(const std::string& nick) {
    // The values are held by a shared pointer because the callback logs them after this method may
    // have returned.
    auto values = std::make_shared<PlayerValues>(PlayerValues{{"nick", nick}});
    GameServices::I().OFF_Load(*this, values, [values] { Log::Info(Line("[SET]", *values)); });
}

// ---------------------------------------------------------------- continue

void ContinueUI::OnEnable() {
    pause = false;
    // The label shows the whole part, so 10.9 keeps "10" up for a little under a second. The offer
    // ends at 0.5, after 10.4 seconds if nothing pauses it.
    retryTime = 10.9f;
    // No real count equals -1 at the start, so the first running Update writes the label.
    nowCount = -1;
    if (retryLabel) {
        retryLabel->SetText("10");
        retryLabel->transform().SetLocalScale({1, 1, 1});
    }
    // Undoes what an earlier offer may have left behind: a hidden star button and a watch button
    // moved to the centre.
    auto place = [](SceneObject* o, float x) {
        if (!o) return;
        o->SetActive(true);
        Vec3 p = o->transform().localPosition();
        o->transform().SetLocalPosition({x, p.y, p.z});
    };
    place(watchButton.get(), 100);
    place(starButton.get(), -100);
    PlayerManager* player = PlayerManager::Instance();
    // With no chances left the screen goes straight on to game over, in the same activation.
    if (!player || player->useReattackChance == 0) {
        EndOffer();
        return;
    }
    GameServices& s = GameServices::I();
    const int cost = play::ContinueCost(Stage());
    // Offline there is no shop for buying more stars, so a star button the player cannot pay for
    // is hidden and the other one moves to the middle.
    if (!s.IsConnect() && Gems() < cost) {
        if (starButton) starButton->SetActive(false);
        place(watchButton.get(), 0);
    }
    if (titleLabel)
        titleLabel->SetText(STM::I().Trans("Continue") + "? (" + std::to_string(player->useReattackChance) + "/2)");
    if (starPrice) starPrice->SetText(std::to_string(cost));
    // Only notes that the stored stage must go back to "1"; the next Update writes it.
    if (STD::I().PLAYING_STAGE() != "1") resetStage = true;
}

void ContinueUI::EndOffer() {
    // Stops the countdown first, so it cannot end the offer a second time.
    pause = true;
    GameServices::I().IntersitialAd("게임 종료");
    if (gameOverUI) gameOverUI->SetActive(true);
    object().SetActive(false);
}

void ContinueUI::Update() {
    if (resetStage) {
        resetStage = false;
        GameServices::I().SetPlayingStage("1");
    }
    // Written again each frame while the offer is open, which keeps the HUD buttons blocked even
    // if something else changes the state.
    if (BallManager* b = Launcher()) b->gameState = POPUP;
    // Three separate reasons can hold the countdown: a running video or ended offer (pause), the
    // exit dialog (gameExitPause) and the star shortage or shop (poorPause). Each is cleared by
    // its own path, so they must not be merged into one flag.
    if (!pause && !gameExitPause && !poorPause) {
        const float dt = Time::deltaTime();
        retryTime -= dt;
        if (retryLabel) {
            // The number grows by half its size per second and snaps back to 1 when the digit
            // changes, which gives the beat of the countdown.
            Vec3 s = retryLabel->transform().localScale();
            retryLabel->transform().SetLocalScale({s.x + dt / 2, s.y + dt / 2, s.z});
        }
        // The text is set only when the whole second changes, not in each frame.
        if (int(std::floor(retryTime)) != nowCount) {
            nowCount = int(std::floor(retryTime));
            if (retryLabel) {
                retryLabel->SetText(std::to_string(std::max(0, nowCount)));
                retryLabel->transform().SetLocalScale({1, 1, 1});
            }
        }
        // Ends while "0" is on screen, about half a second after it appeared.
        if (retryTime <= 0.5f) {
            EndOffer();
            return;
        }
    }
    // The first back press opens the dialog and holds the countdown; a second press releases it.
    // During a star shortage the key is left alone, because another dialog is already open.
    if (!poorPause && Input::GetKeyUp(KeyCode::Escape)) {
        if (gameExitPause) {
            gameExitPause = false;
        } else {
            if (PopPa) PopPa->PausePopup();
            gameExitPause = true;
        }
    }
}

// The cost is worked out again from the stage with the same formula that filled the label. When
// stars are short the countdown waits until the host reports that the dialog or shop has closed.
void ContinueUI::StarReattack() {
    const int cost = play::ContinueCost(Stage());
    if (Gems() < cost) {
        poorPause = true;
        if (PopPa) PopPa->PoorPopup();
        return;
    }
    if (PlayerManager* p = PlayerManager::Instance()) p->AddStar(-cost);
    if (BallManager* b = Launcher()) b->ReAttak();
    object().SetActive(false);
}

void ContinueUI::ReAttack() {
    if (!GameServices::I().IsConnect()) return;
    // Holds the countdown while the video plays, so the offer cannot run out behind it.
    pause = true;
    // The video ends much later, and this screen may be gone by then; both callbacks test the Ref
    // first.
    Ref<ContinueUI> self(this);
    GameServices::I().RewardVideoAd(
        PopPa ? &PopPa->transform() : nullptr,
        [self] {
            if (self) self->VideoSuccess();
        },
        [self] {
            if (self) self->VideoFalse();
        },
        "이어하기");
}

void ContinueUI::VideoSuccess() {
    if (BallManager* b = Launcher()) b->ReAttak();
    object().SetActive(false);
}

// ---------------------------------------------------------------- game over

void GameOverUI::OnEnable() {
    if (finalScore) finalScore->SetText(std::to_string(Stage()));
    GameServices& s = GameServices::I();
    if (s.IsConnect()) {
        // Games are counted only when connected.
        Prefs::SetInt("PlayGameCount", Prefs::GetInt("PlayGameCount", 0) + 1);
        if (s.RankingAvailable()) {
            // The ranking opens by itself only after the first play is over. The return applies in
            // both cases, so the offline record below is used only without a connection or without
            // a ranking.
            if (s.LoadText("IS_FIRST_PLAY", "true") == "false" && PopPa) PopPa->RankingPopup();
            return;
        }
    }
    OfflineWeekBest();
}

void GameOverUI::OfflineWeekBest() {
    // The pairs name the keys to load and carry the defaults "0" and "" for a player with no
    // record.
    auto values = std::make_shared<PlayerValues>(PlayerValues{{"score_week", "0"}, {"nick", ""}});
    Ref<GameOverUI> self(this);
    GameServices::I().OFF_Load(*this, values, [self, values] {
        Log::Info(Line("[GET]", *values));
        GameOverUI* me = self.get();
        if (!me) return;
        for (auto& [key, value] : *values) {
            // A stored score that is not a number counts as 0, so the local record wins.
            if (key == "score_week") me->m_net_highscore = ParseInt<int>(value).value_or(0);
            else if (key == "nick" && !value.empty()) STD::I().m_myNick = value;
        }
        me->RankCall();
    });
}

// Brings the local and the stored best to the larger of the two. With 42 reached and 30 stored, 42
// is reported and saved; with 50 stored, the local value becomes 50 and nothing is sent.
void GameOverUI::RankCall() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    if (player->highscore < Stage()) player->highscore = Stage();
    if (m_net_highscore < player->highscore) {
        m_net_highscore = player->highscore;
        GameServices& s = GameServices::I();
        s.ReportLeaderboardScore("LeaderboardId", player->highscore);
        PlayerValues values{{"score_week", std::to_string(player->highscore)}};
        const std::string line = Line("[GET]", values);
        s.OFF_Save(*this, values, [line] { Log::Info(line); });
    } else {
        player->highscore = m_net_highscore;
    }
}

void GameOverUI::Update() {
    if (BallManager* b = Launcher()) b->gameState = POPUP;
    if (Input::GetKeyUp(KeyCode::Escape)) {
        if (gameExitPause) {
            gameExitPause = false;
        } else {
            if (PopPa) PopPa->PausePopupHasMain();
            gameExitPause = true;
        }
    }
}

void GameOverUI::GoToHome() {
    // The finished game is replaced before the scene changes, so it is not the one found on the
    // next visit.
    if (BallManager* b = Launcher()) b->MakeNewGame();
    GameServices::I().Curtain(&transform(), true, GameServices::I().MainSceneName());
}

void GameOverUI::ResetGame() {
    // Hidden first, because this screen's Update writes POPUP each frame and would hold back the
    // new game.
    object().SetActive(false);
    if (BallManager* b = Launcher()) b->MakeNewGame();
}

// ---------------------------------------------------------------- pause

PauseUI::PauseUI() {
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? std::string() : p[0]); });
}

// Showing this object is what pauses the game: the dialog opens through the host and the balls
// stop. OnDisable is the counterpart, so the pause must be ended by hiding the object.
void PauseUI::OnEnable() {
    if (popPa) popPa->PausePopupHasMain();
    if (BallManager* b = Launcher()) b->StopAllBall();
}

void PauseUI::OnDisable() {
    if (BallManager* b = Launcher()) {
        // When leaving for the main scene the launcher's tasks are stopped and its freeze is
        // lifted; otherwise the balls go on from where they stopped.
        if (sceneMoved) {
            b->StopAllTasks();
            b->shootFreeze = false;
        } else {
            b->PlayAllBall();
        }
        Log::Info("PauseUI saveState : " + std::to_string(saveState));
        // Gives back the state that PauseButton stored, so a pause during a shot returns to SHOOT
        // and not to WAIT.
        b->gameState = saveState;
    }
}

void PauseUI::CallBack(const std::string& result) {
    Log::Info("CallBack: " + result);
    const std::string head = Split(result, '|').empty() ? std::string() : Split(result, '|')[0];
    if (head == "ok_홈으로") {
        GameServices::I().Curtain(&transform(), true, GameServices::I().MainSceneName());
    } else if (head == "ok_게임종료") {
        GameServices::I().ExitGame();
    } else if (head == "ok_일시정지취소") {
        object().SetActive(false);
    }
}

void PauseButton::DoYourJob() {
    BallManager* b = Launcher();
    if (!b || b->gameState == POPUP) return;
    // Must be stored before the next line overwrites it, or the game would return to POPUP after
    // the pause.
    if (UImama) UImama->saveState = b->gameState;
    b->gameState = POPUP;
    if (Popup) Popup->SetActive(true);
}

void PauseButton::Update() {
    BallManager* b = Launcher();
    if (b && b->gameState != POPUP && STM::I().Is_PRESS_BACK(this)) DoYourJob();
    // Adds up time only after the application was paused by the system, not after a tap on the
    // button.
    if (losing) losingTimer += Time::deltaTime();
}

void PauseButton::OnApplicationPause(bool paused) {
    BallManager* b = Launcher();
    // A game already in POPUP is left alone; pausing again would store POPUP as the state to
    // return to.
    if (paused && b && b->gameState != POPUP) {
        losing = true;
        DoYourJob();
    }
}

void PauseButton::OnApplicationFocus(bool focused) {
    BallManager* b = Launcher();
    // An ad is due only when more than 10 seconds have been counted and the game is still in
    // POPUP.
    if (losingTimer > 10 && b && b->gameState == POPUP && focused) {
        GameServices& s = GameServices::I();
        // An ad shown elsewhere also takes the focus away; the flag skips one ad on the way back
        // and is used up here.
        if (s.AdShow) {
            s.AdShow = false;
            return;
        }
        s.IntersitialAd("백그라운드 복귀");
    }
    losing = false;
    losingTimer = 0;
}

// ---------------------------------------------------------------- HUD

void ReturnButton::DoYourJob() {
    BallManager* b = Launcher();
    // A recall is accepted once a second at most: a tap sets buttonTerm to 1 and Update counts it
    // down.
    if (!b || b->gameState == POPUP || buttonTerm > 0) return;
    b->ReturnAllBall();
    buttonTerm = 1;
}

void ReturnButton::Update() { buttonTerm -= Time::deltaTime(); }

void StarUI::Refresh() {
    const int gems = Gems();
    if (!starText) return;
    starText->SetText(std::to_string(gems));
    // The label is centred, so it moves right by 25 for each digit to keep its left edge clear of
    // the icon: 1250 has four digits and lands at 430.
    SetLocalX(starText.get(), 330.f + 25.f * float(play::Digits(gems)));
}

void StarUI::OpenShop() {
    BallManager* b = Launcher();
    if (!GameServices::I().IsConnect() || !b || b->gameState != WAIT) return;
    // Taken before the shop opens. The true below makes the host responsible for giving WAIT back,
    // also when no shop could be opened.
    b->gameState = POPUP;
    if (PopPa) PopPa->ShopLitePopup(true);
}

// Colour and touch are switched together, so a grey icon never reacts. The collider belongs to the
// button, which is the icon's parent.
void ButtonUI::ButtonSetActive(widgets::UISprite* sprite, bool active) {
    if (!sprite) return;
    sprite->SetColor(active ? widgets::Color::White() : grayColor);
    if (SceneObject* parent = sprite->object().parent())
        if (auto* c = parent->GetComponent<widgets::UIBoxCollider>()) c->SetEnabled(active);
}

void ButtonUI::Update() {
    BallManager* b = Launcher();
    // Works only when the state changes. POPUP is remembered too but switches nothing, so the
    // buttons keep their look under a panel, and the return to WAIT counts as a change.
    if (!b || b->gameState == pastState) return;
    pastState = b->gameState;
    if (pastState == WAIT) {
        ButtonSetActive(ItemButton.get(), true);
        ButtonSetActive(UpgradeButton.get(), true);
        ButtonSetActive(ReturnButton.get(), false);
    } else if (pastState == SHOOT) {
        ButtonSetActive(ItemButton.get(), false);
        ButtonSetActive(UpgradeButton.get(), false);
        ButtonSetActive(ReturnButton.get(), true);
    }
}

void FastButton::ShowIcon(int speed) {
    if (childIcon && speed >= 1 && speed <= int(icons.size())) childIcon->SetSpriteName(icons[size_t(speed - 1)]);
}

void FastButton::Update() {
    BallManager* b = Launcher();
    // Picks up speeds set elsewhere, such as the reset to 1 when going home.
    if (b && b->fastMove != nowToggle) {
        ShowIcon(b->fastMove);
        nowToggle = b->fastMove;
    }
}

void FastButton::DoYourJob() {
    BallManager* b = Launcher();
    if (!b || icons.empty()) return;
    // Goes round the list of icons: with three of them, 1 leads to 2, 2 to 3, and 3 back to 1.
    const int next = b->fastMove % int(icons.size()) + 1;
    nowToggle = next;
    b->fastMove = next;
    ShowIcon(next);
}

// Opens only from WAIT, so two panels cannot be opened one over the other and nothing opens during
// a shot.
void PopupButton::DoYourJob() {
    BallManager* b = Launcher();
    if (!b || b->gameState != WAIT) return;
    if (Popup) Popup->SetActive(true);
    b->gameState = POPUP;
}

void PopupClose::DoYourJob() {
    // Only POPUP is turned into WAIT; any other state belongs to someone else and stays.
    if (BallManager* b = Launcher(); b && b->gameState == POPUP) b->gameState = WAIT;
    if (Time::timeScale() == 0) Time::SetTimeScale(1);
    if (target) target->SetActive(false);
}

void PopupClose::Update() {
    BallManager* b = Launcher();
    if (b && b->gameState == POPUP && STM::I().Is_PRESS_BACK(this)) DoYourJob();
}

// ---------------------------------------------------------------- help sheets

void UpgradeSubUI::ShowStep() {
    // Exactly one page is shown, the one whose index equals nowStep. Empty entries are passed over
    // but still count as pages.
    for (size_t i = 0; i < Infos.size(); ++i)
        if (Infos[i]) Infos[i]->SetActive(int(i) == nowStep);
}

void UpgradeSubUI::OnEnable() {
    nowStep = 0;
    ShowStep();
}

void UpgradeSubUI::Update() {
    if (STM::I().Is_PRESS_BACK(this)) Close();
}

void UpgradeSubUI::Close() { object().SetActive(false); }

void UpgradeSubUI::ClickOneTime() {
    nowStep += 1;
    // A tap on the last page closes the sheet: with four pages, nowStep goes from 3 to 4. The
    // arrows wrap around instead.
    if (nowStep >= int(Infos.size())) {
        Close();
        return;
    }
    ShowStep();
}

void UpgradeSubUI::ClickLeft() {
    if (Infos.empty()) return;
    nowStep = nowStep <= 0 ? int(Infos.size()) - 1 : nowStep - 1;
    ShowStep();
}

void UpgradeSubUI::ClickRight() {
    if (Infos.empty()) return;
    nowStep = nowStep >= int(Infos.size()) - 1 ? 0 : nowStep + 1;
    ShowStep();
}

void UpgradeSubUI::Click(int page) {
    if (page < 0 || page >= int(Infos.size())) return;
    nowStep = page;
    ShowStep();
}

// ---------------------------------------------------------------- boosters

void ItemUseUI::UIRefresh() {
    PlayerManager* p = PlayerManager::Instance();
    if (!p) return;
    // Price indexes start at 0, one below the slot's kind.
    for (size_t k = 0; k < Prices.size(); ++k)
        if (Prices[k]) Prices[k]->SetText(std::to_string(p->GetItemPrice(int(k))));
}

void ItemUseUI::Update() {
    const int gems = Gems();
    if (!nowStar) return;
    nowStar->SetText(std::to_string(gems));
    // Each digit moves the label 28 to the right of the wallet's centre, so 350 sits at 84.
    SetLocalX(nowStar.get(), 28.f * float(play::Digits(gems)));
}

void ItemUseUI::InfoClick() {
    if (ItemInfo) ItemInfo->SetActive(true);
}

void ItemUseUI::OnDisable() {
    // Also closes the help sheet, so the panel does not open with it the next time.
    if (ItemInfo) ItemInfo->SetActive(false);
}

void ItemSlot::DoYourJob() {
    BallManager* balls = Launcher();
    PlayerManager* player = PlayerManager::Instance();
    BlockManager* blocks = SceneObject::FindObjectOfType<BlockManager>();
    // All refusals come before the payment, so no stars are taken for a booster that cannot run.
    if (!balls || !player || !blocks || kind < 1 || kind > 4) return;
    // The doubling works once at a time; a second purchase is ignored while the first is in use.
    if (kind == int(g_UseItem::DOUBLE) && balls->multiplyUsed) return;
    const int price = player->GetItemPrice(kind - 1);
    if (Gems() < price) {
        if (UImama && UImama->PopPa) UImama->PopPa->PoorPopup();
        return;
    }
    player->AddStar(-price);
    switch (g_UseItem(kind)) {
        case g_UseItem::FIVE: blocks->BreakBlockRandom(5); break;
        case g_UseItem::DOUBLE: balls->MultiplyBallIngre(2); break;
        case g_UseItem::ROLLUP: blocks->BreakRollUp(1); break;
        // The kind was checked to lie between 1 and 4, so this branch takes the one booster not
        // named above.
        default: blocks->BreakBlockAll(); break;
    }
    // Comes before the save and the refresh, so that both see what it changes.
    player->UseItem(kind - 1);
    // The field and the doubling change with the booster: the whole record, so that a kill now
    // does not lose what was paid for.
    if (DataManager* d = DataManager::Instance()) d->Save_userdata();
    if (UImama) UImama->UIRefresh();
    if (close) close->DoYourJob();
}

// ---------------------------------------------------------------- upgrades

void UpgradeUI::OnEnable() {
    // originStar is the real balance and upgradeStar the one left after purchases in this panel;
    // their difference is what has been spent so far.
    originStar = upgradeStar = Gems();
    bought = false;
    UIRefresh();
}

void UpgradeUI::Update() {
    const int gems = Gems();
    // Stars gained while the panel is open are added to both values, which keeps the amount spent.
    // With 100 at the start and 60 left, a rise to 150 gives 110 left, still 40 spent.
    if (gems > originStar) {
        upgradeStar += gems - originStar;
        originStar = gems;
        UIRefresh();
    }
}

void UpgradeUI::SetLevelUI(widgets::UILabel* label, int value, int) {
    if (label) label->SetText("Lv." + std::to_string(value));
}

void UpgradeUI::UIRefresh() {
    PlayerManager* p = PlayerManager::Instance();
    if (nowStar) {
        nowStar->SetText(std::to_string(upgradeStar));
        SetLocalX(nowStar.get(), 28.f * float(play::Digits(upgradeStar)));
    }
    if (!p) return;
    for (size_t k = 0; k < Prices.size(); ++k) {
        // A price of -1 marks an upgrade at its top level.
        const int price = p->GetUpgradePrice(int(k));
        if (Prices[k]) Prices[k]->SetText(price == -1 ? "MAX" : std::to_string(price));
    }
    // Same order as the slots, so index k is the level of the slot with kind k + 1.
    const int levels[4] = {p->ballUpgrade, p->beamXUpgrade, p->beamYUpgrade, p->beamCrossUpgrade};
    const int caps[4] = {g_UpgradeBallMax, g_UpgradeBeamXMax, g_UpgradeBeamYMax, g_UpgradeBeamCrossMax};
    for (size_t k = 0; k < Levels.size() && k < 4; ++k) SetLevelUI(Levels[k].get(), levels[k], caps[k]);
}

void UpgradeUI::InfoClick() {
    if (UpgradeInfo) UpgradeInfo->SetActive(true);
}

// UpgradeSave receives the change in stars, not the new balance: 60 left of 100 gives -40.
void UpgradeUI::OnDisable() {
    // Levels defaulted by an empty offline copy must never be uploaded over the server's.
    if (bought)
        if (PlayerManager* p = PlayerManager::Instance()) p->UpgradeSave(upgradeStar - originStar);
    bought = false;
    if (UpgradeInfo) UpgradeInfo->SetActive(false);
}

void UpgradeUI::Show_Restore() {
    SceneObject* loading = STM::I().PopupLoading(PopPa ? &PopPa->transform() : &transform());
    if (!loading) return;
    Ref<SceneObject> held(loading);
    // The handle is passed as a parameter and not captured, because a coroutine keeps its
    // parameters while the lambda object is gone after this statement. The dialog may also have
    // been closed by then, hence the test.
    StartTask([](Ref<SceneObject> o) -> Task {
        co_await WaitRealtime(2);
        if (o) SceneObject::Destroy(o.get());
    }(held));
}

void UpgradeSlot::DoYourJob() {
    PlayerManager* p = PlayerManager::Instance();
    if (!p || !UImama || kind < 1 || kind > 4) return;
    // Pointers to the level fields let one piece of code raise any of the four; the caps below use
    // the same order.
    int* levels[4] = {&p->ballUpgrade, &p->beamXUpgrade, &p->beamYUpgrade, &p->beamCrossUpgrade};
    const int caps[4] = {g_UpgradeBallMax, g_UpgradeBeamXMax, g_UpgradeBeamYMax, g_UpgradeBeamCrossMax};
    int& level = *levels[kind - 1];
    // At the cap nothing is charged, but the achievement check and the refresh still run.
    if (level < caps[kind - 1]) {
        const int price = p->GetUpgradePrice(kind - 1);
        // Compared with the working balance, since the real one is not charged until the panel
        // closes and would allow the same stars to be spent twice.
        if (UImama->upgradeStar < price) {
            if (UImama->PopPa) UImama->PopPa->PoorPopup();
            return;
        }
        UImama->upgradeStar -= price;
        // An extra ball also has to reach the launcher now; for the beams only the level changes
        // here.
        if (kind == 1)
            if (BallManager* b = Launcher()) b->BallUpgrade();
        level += 1;
        // Makes OnDisable save the levels and settle the stars.
        UImama->bought = true;
    }
    p->UpgradeAchieveCheck();
    UImama->UIRefresh();
}
