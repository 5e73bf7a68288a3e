#pragma once
// ScriptPopupTalking: a scripted conversation from a talk table (template "PopupTalking"). Row
// after row it shows the speaker on a name plate, types the line with a click per step
// (ScriptPopupTalking_Typer on the text label) and shows animated portraits that slide to their
// places, the speaker bright and the others dimmed and a little smaller. A tap completes the
// line or moves on; the conversation closes at "#END" or after the last row and reports to its
// opener. A guard ignores taps during the first second. Main thread only, timed in unscaled
// time; it talks to no server.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/task.hpp"
#include "ui/popup_base.hpp"
#include "widgets/events.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
class UISprite;
}  // namespace widgets

enum class TABLE_TALK_1_X {
    ID = 0,
    ACTOR_NAME = 1,
    SPB_NAME = 2,
    EMOTION = 3,
    EMOTION_END = 4,
    X_POS = 5,
    VIEW = 6,
    FX = 7,
    MESSAGES_DEFAULT = 8,
    MESSAGES_KO = 9,
    MESSAGES_JA = 10,
};
enum class TABLE_TALK_1_INFO { X_MAX_LENGTH = 11, Y_MAX_LENGTH = 6 };
enum class TABLE_TALK_1_Y { GUIDE_HANDLE = 0, END_TEXT = 5 };

// The typewriter on a label: steps through whole characters (never part of a UTF-8 sequence),
// showing a markup tag such as [ff0000] at once.
class ScriptPopupTalking_Typer : public engine::Component {
public:
    std::string m_msg;
    engine::Ref<widgets::UILabel> m_textComp;
    float m_startDelay = 0.2f;
    float m_typeDelay = 0.05f;
    std::shared_ptr<engine::AudioClip> m_putt;
    int m_typerPos = 0;  // characters shown
    bool m_isTyping = false;
    int m_puttGap = 0;
    engine::Ref<AF_SPRITE_ANI> m_sprte_pressAny;

    void Awake() override;
    void Update() override;

    void SetText(const std::string& text);
    void AddText(const std::string& text);
    void ClearText();
    void SetEndTypeing();
    bool IsTyping() const { return m_isTyping; }
    engine::Task TypeIn();
    engine::Task TypeOff();
    std::string RichText_Wrapper();

    // The number of characters of the line.
    int Length() const;

private:
    void Show(int characters);
    void Restart();
    engine::TaskId typing_ = 0;
};

class ScriptPopupTalking : public ui::FourStatePopup {
public:
    // The specified states; OPEN_ANI and CALL_REWARD are never entered.
    enum class STATE { CREATED = 0, OPEN_ANI = 1, READY_TOUCH = 2, CALL_REWARD = 3, CLOSE_ANI = 4, CLOSED = 5 };
    STATE State() const;

    struct FaceState {
        std::string ACTOR_NAME;
        int VIEW_LIFE = 0;
        int TARGET_X_PER = 0;
        engine::Ref<AF_SPRITE_ANI> FACE;
    };

    engine::Ref<widgets::UISprite> m_panel_name;
    engine::Ref<widgets::UILabel> m_label_name;
    engine::Ref<widgets::UISprite> m_panel_text;
    engine::Ref<widgets::UILabel> m_label_text;
    engine::Ref<ScriptPopupTalking_Typer> m_Typer_text;
    engine::Ref<AF_SPRITE_ANI> m_Portrait;
    engine::Ref<engine::SceneObject> m_PortraitParent;
    engine::Ref<engine::SceneObject> m_SkipButton;
    int m_Portrait_Top_Depth = 100;
    std::string m_u8csv_fileName;
    int m_findRow = -1;
    int m_findLang = -1;
    float m_panel_name_Angles = 0;  // rotation about z, the only angle of a 2D transform
    engine::Vec3 m_panel_name_Pos;
    std::map<std::string, FaceState> m_PORTRAIT_LIST;
    float m_PORTRAIT_ZOOM = 1;
    std::string m_NowName;
    widgets::EventDelegate m_eventBtn;
    std::string m_Ok_return;
    bool m_PROTECT_BUTTON = true;

    static constexpr double kGuardSeconds = 1.0;

    ScriptPopupTalking();

    void InitTalking(const std::string& table, int startRow, engine::Component* opener, const std::string& method,
                     const std::string& code);
    void InitTalking(const std::string& table, int startRow, engine::Component* opener, std::function<void()> ready);
    void KeyTalk();
    void MakeLayout(bool next);
    void NewFace(FaceState& face);
    // Refused while guarded or outside READY_TOUCH; an end refused so stays pending.
    void TalkClose();
    engine::Task PROTECT_BUTTON();

    void Start() override;
    void Update() override;

protected:
    const char* CloseLogLine() const override { return "대화 닫기 요청"; }
    void BackAction() override { TalkClose(); }

private:
    void CommonSetup();
    std::string Cell(TABLE_TALK_1_X column) const;
    int IntCell(TABLE_TALK_1_X column) const;
    void EndConversation();
    bool endPending_ = false;
};

namespace menu {
// A short click as a WAV clip, made in memory.
std::shared_ptr<engine::AudioClip> MakeClickClip();
void RegisterPopupTalkingTemplate();
}  // namespace menu
