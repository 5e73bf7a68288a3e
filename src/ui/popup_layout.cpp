/*
 * Builds the widget trees that popup templates are assembled from. A template makes a Root, adds
 * its popup component, and calls Shell for the backdrop and body; frames, labels, buttons and
 * lists then go under that body. The opening look comes from two tweens, the backdrop's alpha and
 * the body's scale, which the root's tween player drives together. Clicks and the fade's end reach
 * the popup by method name, and the pieces the popup needs later are stored in its fields here.
 */
#include "ui/popup_layout.hpp"

#include "ui/localization_label_extension.hpp"
#include "ui/popup_base.hpp"
#include "widgets/build.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace ui::layout {

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 at) { return widgets::build::Child(parent, name, at); }

SceneObject* Root(const std::string& name, SceneObject* parent, UIPlayTween** player) {
    SceneObject* root = SceneObject::Create(name, parent);
    root->AddComponent<UIPanel>();
    auto* play = root->AddComponent<UIPlayTween>();
    // Manual means the player does not react to clicks or hovers itself; the popup receives it in
    // Shell and starts it from code.
    play->trigger = UIPlayTween::Trigger::Manual;
    play->includeChildren = true;
    if (player) *player = play;
    return root;
}

UISprite* Sprite(SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced) {
    return widgets::build::AtlasSprite(o, sprite, w, h, depth, sliced);
}

SceneObject* Backdrop(SceneObject* root, FourStatePopup* popup) {
    SceneObject* shadow = Child(root, "Shadow");
    // Nothing behind the popup can be touched.
    UISprite* sprite = Sprite(shadow, "white", kCoverWidth, kCoverHeight, 0, false);
    // Starts fully transparent, matching the fade's starting value, so no shade flashes up before
    // the tween runs.
    sprite->SetColor(Color(0, 0, 0, 0));
    shadow->AddComponent<UIBoxCollider>();
    auto* trigger = shadow->AddComponent<UIPopupButton>();
    // The backdrop keeps its shade when pressed: the button tints an object without a widget.
    trigger->tweenTarget = Child(shadow, "Trigger");
    trigger->gate = popup->Gate();

    auto* fade = UITweener::Begin<TweenAlpha>(shadow, kFadeSeconds);
    fade->from = 0;
    fade->to = kShadowAlpha;
    // The popup learns by name that the fade is over; a popup whose backdrop lacks this binding
    // would not get its Closed call from here.
    fade->onFinished.emplace_back(popup, "Closed");
    popup->m_sprite_shadow = shadow;
    return shadow;
}

SceneObject* Shell(SceneObject* root, UIPlayTween* player, FourStatePopup* popup) {
    popup->m_playTween = player;
    SceneObject* shadow = Backdrop(root, popup);
    // Has to follow Backdrop, which adds the button that Bind looks up.
    Bind(shadow, popup, "Close");
    return Body(root);
}

SceneObject* Body(SceneObject* root) {
    SceneObject* body = Child(root, "Body");
    auto* pop = UITweener::Begin<TweenScale>(body, kFadeSeconds);
    pop->from = {0.85f, 0.85f, 1};
    pop->to = {1, 1, 1};
    pop->method = UITweener::Method::EaseOut;
    // Applies the starting scale at once, so the body is not seen at full size before the tween's
    // first step. It shares kFadeSeconds with the backdrop, so both finish together.
    body->transform().SetLocalScale(pop->from);
    return body;
}

UISprite* Frame(SceneObject* body, int width, int height) {
    SceneObject* frame = Child(body, "Frame");
    UISprite* s = Sprite(frame, "panel", width, height, 1, true);
    frame->AddComponent<UIBoxCollider>();
    return s;
}

UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int w, int h, int depth) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    // The font size is an upper limit: a longer text, such as a translation, shrinks to fit the w
    // by h box.
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetAlignment(UILabel::Alignment::Center);
    l->SetDimensions(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetText(text);
    o->AddComponent<LocalizationLabelExtension>();
    return l;
}

namespace {
SceneObject* ButtonParts(SceneObject* o, const std::string& sprite, const std::string& caption, int w, int h,
                         FourStatePopup* popup) {
    Sprite(o, sprite, w, h, 4, true);
    o->AddComponent<UIBoxCollider>();
    auto* button = o->AddComponent<UIPopupButton>();
    button->gate = popup->Gate();
    // Has to stay the first child of the button, because AnchoredButton fetches the caption by
    // index 0.
    SceneObject* text = Child(o, "Label", {0, 3});
    UILabel* l = Label(text, caption, 32, Color::White(), w - 24, h - 20, 5);
    l->SetEffectStyle(UILabel::Effect::Shadow);
    l->SetEffectColor(Color(0, 0, 0, 0.35f));
    return o;
}
}  // namespace

SceneObject* Button(SceneObject* parent, const std::string& name, const std::string& sprite, const std::string& caption,
                    Vec2 at, int w, int h, FourStatePopup* popup) {
    return ButtonParts(Child(parent, name, at), sprite, caption, w, h, popup);
}

SceneObject* AnchoredButton(SceneObject* parent, SceneObject* frame, const std::string& name, const std::string& sprite,
                            const std::string& caption, int left, int right, int bottom, int height,
                            FourStatePopup* popup) {
    // The size given here equals what the anchors yield: offsets -250 and -20 make a width of 230,
    // and a bottom of 28 with height 88 puts the top at 116.
    SceneObject* o = ButtonParts(Child(parent, name), sprite, caption, right - left, height, popup);
    auto* w = o->GetComponent<UISprite>();
    w->leftAnchor.Set(frame, 0.5f, left);
    w->rightAnchor.Set(frame, 0.5f, right);
    w->bottomAnchor.Set(frame, 0, bottom);
    w->topAnchor.Set(frame, 0, bottom + height);
    w->UpdateAnchors();
    // The caption follows the button's size.
    auto* label = o->transform().GetChild(0)->object().GetComponent<UILabel>();
    // The offsets are left, bottom, right, top and repeat the box from ButtonParts. For a 230 by
    // 88 button they leave 206 by 68, centred 3 above the middle, the same as w - 24, h - 20 and
    // the label's offset of 3.
    label->SetAnchor(o, 12, 13, -12, -7);
    return o;
}

PictureList List(SceneObject* parent, const std::string& name, Vec2 centre, int width, int height, int rowWidth,
                 int rowHeight) {
    PictureList list;
    list.container = Child(parent, name, centre);
    SceneObject* inset = Child(list.container, "Inset");
    // The 16 extra units let the inset show 8 beyond the clipped area on each side.
    Sprite(inset, "panel_white", width + 16, height + 16, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));

    list.panel = Child(list.container, "Panel");
    auto* panel = list.panel->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    // Centres the window on the container: a 500 by 200 list gets {-250, -100, 500, 200}.
    panel->baseClipRegion = {-float(width) / 2, -float(height) / 2, float(width), float(height)};
    panel->clipSoftness = {4, 4};
    // Above the popup's own panel; the factory moves it along with the popup's depth.
    panel->SetDepth(1);
    auto* view = list.panel->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Horizontal;

    // Starts half a row in from the left edge, since the row is placed by its centre. With a width
    // of 500 and rows of 160 that is -250 + 80 = -170.
    list.table = Child(list.panel, "Table", {-float(width) / 2 + float(rowWidth) / 2, 0});
    auto* table = list.table->AddComponent<UITable>();
    // Zero means no column limit, so the rows run on in one horizontal line and do not wrap.
    table->columns = 0;
    table->padding = {4, 0};

    list.row = PictureRow(list.table, "Item_0", rowWidth, rowHeight);
    return list;
}

SceneObject* PictureRow(SceneObject* table, const std::string& name, int rowWidth, int rowHeight) {
    SceneObject* row = Child(table, name);
    // The plain widget draws nothing; it gives the row its size, while the collider and drag
    // component beside it take the touches meant for the list.
    auto* rowWidget = row->AddComponent<UIWidget>();
    rowWidget->SetDimensions(rowWidth, rowHeight);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    SceneObject* poster = Child(row, "poster");
    // No picture is assigned here; the texture stays blank until the list's user fills it in.
    auto* picture = poster->AddComponent<UITexture>();
    picture->SetDimensions(rowWidth, rowHeight);
    picture->SetDepth(3);
    return row;
}

void QuestionFoot(SceneObject* body, SceneObject* frame, int width, ListQuestionPopup* popup,
                  const std::string& okSprite) {
    SceneObject* text = Child(body, "Text");
    UILabel* label = Label(text, "", 32, kTextColor, width - 80, 70, 3);
    // The text box keeps 40 from either side and runs from 120 to 190 above the frame's bottom.
    // The buttons below end at 28 + 88 = 116, which leaves 4 between them and the text, so
    // changing one height means checking the other.
    label->leftAnchor.Set(frame, 0, 40);
    label->rightAnchor.Set(frame, 1, -40);
    label->bottomAnchor.Set(frame, 0, 120);
    label->topAnchor.Set(frame, 0, 190);
    popup->m_textLabel = text;

    SceneObject* cancel = AnchoredButton(body, frame, "BtnCancel", "button_grey", "취소", -250, -20, 28, 88, popup);
    Bind(cancel, popup, "Close");
    popup->m_BtnCancel = cancel;
    SceneObject* ok = AnchoredButton(body, frame, "BtnOk", okSprite, "확인", 20, 250, 28, 88, popup);
    Bind(ok, popup, "Close");
    popup->m_BtnOk = ok;
}

void Bind(SceneObject* button, FourStatePopup* popup, const std::string& method) {
    // A null object or one without a button is skipped silently, so a binding made before the
    // button component is added is lost without a message. Handlers are appended, so binding twice
    // calls the method twice per click.
    if (auto* b = button ? button->GetComponent<UIButton>() : nullptr) b->onClick.emplace_back(popup, method);
}

}  // namespace ui::layout
