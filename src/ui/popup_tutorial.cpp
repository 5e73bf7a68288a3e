/*
 * Shows the tutorial one page at a time, each page being one animation of a sprite file.
 * Init_Callback stores the result code and the start page, which Start then fits to the number of
 * pages found. The buttons move m_pageNow and call ShowPage, which brings the arrows, the counter
 * and the picture in line with it. OK on the last page closes the popup, and the code is reported
 * after that.
 */
#include "ui/popup_tutorial.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"

using engine::SceneObject;
using namespace widgets;

ScriptPopupTutorial::ScriptPopupTutorial() {
    RegisterMethod("Button_OK", [this](const std::vector<std::string>&) { Button_OK(); });
    RegisterMethod("Button_BACK", [this](const std::vector<std::string>&) { Button_BACK(); });
}

void ScriptPopupTutorial::Init_Callback(engine::Component* _sender, const std::string& _Ok_method,
                                        const std::string& _Ok_return, int _start_page) {
    // The code is fixed here and no other method of this class changes it, so leaving early
    // reports the same code as reading to the end.
    m_Callback_return = _Ok_return;
    InitAfterCloseResult(_sender, _Ok_method);
    // The page is only stored, as the page count is not known before Start. Call this before
    // Start, which checks the range and shows the page.
    m_pageNow = _start_page;
}

void ScriptPopupTutorial::Start() {
    FourStatePopup::Start();
    // With 5 pages, a start page of 9 becomes 4 and shows as 5/5. With none, the upper bound is
    // held at 0, because std::clamp must not get a bound of -1 below its lower one.
    m_pageMax = m_info_ani ? int(m_info_ani->Get_AniIDs().size()) : 0;
    // A start page outside the pages (or no pages at all) shows the nearest one, or 0/0.
    m_pageNow = std::clamp(m_pageNow, 0, std::max(m_pageMax - 1, 0));
    ShowPage();
}

void ScriptPopupTutorial::ShowPage() {
    const bool any = m_pageMax > 0;
    // m_pageNow counts from 0. With 5 pages, page 0 shows only the right arrow and "1/5", and page
    // 4 only the left arrow and "5/5". Without pages both arrows are hidden and the counter reads
    // "0/0".
    if (m_buttonR) m_buttonR->SetActive(any && m_pageNow < m_pageMax - 1);
    if (m_buttonL) m_buttonL->SetActive(any && m_pageNow > 0);
    SetLabel(m_page_info.get(), std::to_string(any ? m_pageNow + 1 : 0) + "/" + std::to_string(m_pageMax));
    // By id: the page's own animation even where two pages share a name.
    if (any && m_info_ani) m_info_ani->SetAnimation(m_info_ani->Get_AniIDs()[size_t(m_pageNow)]);
}

void ScriptPopupTutorial::Button_OK() {
    // The right arrow and the OK button both come here. The arrow is hidden on the last page, so
    // closing is left to OK. Without pages the test is 0 >= -1, and OK closes at once.
    if (m_pageNow >= m_pageMax - 1) {
        Close();
        return;
    }
    ++m_pageNow;
    ShowPage();
}

void ScriptPopupTutorial::Button_BACK() {
    // The left arrow is hidden on the first page; this check also keeps the index from going below
    // 0 if the method is called by name.
    if (m_pageNow <= 0) return;
    --m_pageNow;
    ShowPage();
}

namespace ui {

namespace {

constexpr int kWidth = 620, kHeight = 820;
constexpr const char* kFile = "ui/tutorial.spb";

// A page arrow: a small button with the arrow turned to its side.
SceneObject* Arrow(SceneObject* body, const std::string& name, float x, float degrees, ScriptPopupTutorial* popup) {
    SceneObject* button = layout::Button(body, name, "button_grey", "", {x, -262}, 96, 72, popup);
    SceneObject* icon = layout::Child(button, "Icon");
    // Only the icon is turned, so the button's background stays upright. The picture points right
    // at 0 degrees and left at 180.
    icon->transform().SetLocalRotation(degrees);
    layout::Sprite(icon, "icon_arrow", 48, 48, 6, false);
    return button;
}

SceneObject* BuildTutorial(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupTutorial", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupTutorial>();
    SceneObject* body = layout::Shell(root, player, popup);
    layout::Frame(body, kWidth, kHeight);

    layout::Label(layout::Child(body, "Title", {0, 360}), "튜토리얼", 40, layout::kTitleColor, kWidth - 80, 56, 3);

    // The page picture on a dark stage, clipped to it.
    SceneObject* stage = layout::Child(body, "Stage", {0, 40});
    layout::Sprite(stage, "panel_white", kWidth - 60, 520, 2, true)->SetColor(Color::FromHex(0x37474FFF));
    SceneObject* view = layout::Child(stage, "View");
    auto* panel = view->AddComponent<UIPanel>();
    panel->SetDepth(1);
    panel->clipping = Clipping::SoftClip;
    // The clip area is 620 - 76 = 544 wide and 504 high, centred on a stage of 560 by 520, so the
    // picture ends 8 short of every edge of the stage.
    panel->baseClipRegion = {-float(kWidth - 76) / 2, -252, float(kWidth - 76), 504};
    panel->clipSoftness = {4, 4};
    SceneObject* holder = layout::Child(view, "Animation");
    auto* ani = holder->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->m_isUnscaled = true;
    ani->SetUIWidget(true);
    ani->SetDepth(1);
    // The sprite file is set while the template is built, so that Start can count its animations
    // as pages.
    ani->SetSprite(kFile);
    popup->m_info_ani = ani;

    SceneObject* page = layout::Child(body, "Page", {0, -262});
    // "1/1" only stands until Start calls ShowPage, which writes the real numbers.
    layout::Label(page, "1/1", 32, layout::kTextColor, 160, 48, 3);
    popup->m_page_info = page;

    SceneObject* left = Arrow(body, "BtnLeft", -200, 180, popup);
    layout::Bind(left, popup, "Button_BACK");
    popup->m_buttonL = left;
    SceneObject* right = Arrow(body, "BtnRight", 200, 0, popup);
    layout::Bind(right, popup, "Button_OK");
    popup->m_buttonR = right;

    SceneObject* ok = layout::Button(body, "BtnOk", "button_blue", "확인", {0, -356}, 230, 80, popup);
    layout::Bind(ok, popup, "Button_OK");
    popup->m_buttonOk = ok;
    return root;
}

}  // namespace

void RegisterPopupTutorialTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupTutorial", BuildTutorial); }

}  // namespace ui
