/*
 * Plays the animations of a sprite file on a mesh renderer or, in UI mode, through an AF_UIWIDGET.
 * Callers change the public name, id and mode fields, and Rendering compares them with their _back
 * copies each frame to load, switch or select what differs. It then builds the frame for the
 * current time and advances the time afterwards, so a fresh animation is first shown at time 0.
 * m_nowAnimation points into m_ResData and must be cleared whenever that data is replaced.
 */
#include "sprite/af_sprite_ani.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "sprite/af_stm.hpp"
#include "sprite/af_uiwidget.hpp"

namespace {
constexpr float kEndMargin = 0.001f;  // a stopped animation rests this far before its end
}

// ---------------------------------------------------------------- life cycle

void AF_SPRITE_ANI::Awake() {
    TakeRenderer();
    m_isUIWidget_back = m_isUIWidget;
    SetUIWidget(m_isUIWidget);
    Rendering(true);
}

void AF_SPRITE_ANI::Update() { Rendering(true); }

void AF_SPRITE_ANI::TakeRenderer() {
    // A renderer that is being destroyed counts as missing and is replaced.
    if (rendererObj && !rendererObj->isDestroying()) return;
    rendererObj = GetComponent<engine::MeshRenderer>();
    if (!rendererObj) rendererObj = object().AddComponent<engine::MeshRenderer>();
    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
}

AF_UIWIDGET* AF_SPRITE_ANI::widget() const { return GetComponent<AF_UIWIDGET>(); }

// Back to time 0 and unpaused. The selected animation stays as it is.
void AF_SPRITE_ANI::Init() {
    m_dt = 0;
    m_isPause = false;
    m_dtChange = true;
    TakeRenderer();
}

void AF_SPRITE_ANI::Rendering(bool isDelta) {
    // The order matters: the file comes first because selection needs its data. A changed name
    // beats an id changed in the same frame, since Select overwrites the id and its _back copy.
    if (m_mesh_name != m_mesh_name_back) LoadSprite(m_mesh_name);
    if (m_isUIWidget != m_isUIWidget_back) SetUIWidget(m_isUIWidget);
    if (m_visual_name != m_visual_name_back) SetVisual(m_visual_name);
    if (m_visual_id != m_visual_id_back) SetVisualID(m_visual_id);
    if (!m_ResData) return;
    // Built before the time moves on, so the frame shown belongs to the time before this step.
    GetList_Render();
    if (isDelta && m_isAutoUpdate && !m_isPause)
        AdvanceTime(m_isUnscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

// ---------------------------------------------------------------- loading and selection

void AF_SPRITE_ANI::SetSprite(const std::string& path) {
    m_mesh_name = path;
    LoadSprite(path);
}

void AF_SPRITE_ANI::LoadSprite(const std::string& filePath) {
    // Compares the member, not the argument, so m_mesh_name has to be set before the call, as
    // SetSprite does.
    if (m_mesh_name_back == m_mesh_name) return;
    Init();
    if (filePath.empty()) {
        // No file: show nothing rather than the last file's frame.
        m_ResData.reset();
        m_nowAnimation = nullptr;
        if (rendererObj) rendererObj->mesh.reset();
        m_mesh_name_back = m_mesh_name;
        return;
    }
    // The old frame is dropped before loading, so a file that cannot be loaded does not leave the
    // former picture up.
    if (rendererObj) rendererObj->mesh.reset();
    m_ResData = AF_STM::I().GetResource_Sprite(this, filePath);
    m_nowAnimation = nullptr;
    // m_mesh_name_back still differs at this point, which is what makes Rendering call again.
    if (!m_ResData) return;  // tried again next frame
    reportedMissing_ = false;

    ApplyMaterial(filePath);

    // The texture lies beside the sprite file: "a/b/hero" gives the folder "a/b/", and a path
    // without a slash gives an empty one.
    const size_t slash = filePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : filePath.substr(0, slash + 1);
    m_ResTexture = AF_STM::I().GetResource_Texture(this, folder + m_ResData->img_Name);
    if (m_material) m_material->mainTexture = m_ResTexture;
    if (rendererObj) rendererObj->texture = m_ResTexture;

    aniIds.clear();
    aniNames.clear();
    for (const auto& [id, a] : m_ResData->animations_id.items()) aniIds.push_back(id);
    for (const auto& [name, a] : m_ResData->animations_name.items()) aniNames.push_back(name);

    if (m_visual_name.empty()) {
        // Without a name, id 0 counts as not chosen and becomes the first id in the file.
        if (m_visual_id == 0 && !aniIds.empty()) m_visual_id = aniIds.front();
        SetVisualID(m_visual_id);
    } else {
        SetVisual(m_visual_name);
    }
    // Set last, marking the load as done.
    m_mesh_name_back = m_mesh_name;
}

void AF_SPRITE_ANI::ApplyMaterial(const std::string& filePath) {
    // GetShader creates m_material if there is none, so the shader name chosen earlier carries
    // over to the new file.
    const std::string shader = GetShader();
    if (!m_isBatchRender || m_isUIWidget) {
        m_material = SpriteMaterial::Create(shader);
        return;
    }
    // Batched scene sprites share the resource's material. The first player sets its shader; a
    // later one with the same shader takes that material, and one with a different shader gets its
    // own.
    if (!m_ResData->m_material) m_ResData->m_material = SpriteMaterial::Create(shader);
    if (!m_material || m_material->shaderName == m_ResData->m_material->shaderName)
        m_material = m_ResData->m_material;
    else
        m_material = SpriteMaterial::Create(shader);
}

std::string AF_SPRITE_ANI::GetShader() {
    if (!m_material)
        m_material = SpriteMaterial::Create(!m_defaultShader.empty() ? m_defaultShader
                                            : m_isUIWidget           ? kShaderUI
                                                                     : kShaderScene);
    return m_material->shaderName;
}

void AF_SPRITE_ANI::SetShader(const std::string& name) {
    if (m_material) m_material->shaderName = name;
}

bool AF_SPRITE_ANI::PrepareSelection() {
    if (AF_UIWIDGET* w = widget()) w->__Last_renderQueue = -1;
    if (m_ResData) return true;
    InitMesh();
    // LoadSprite selects an animation and so comes back into this method. That ends at once,
    // because m_ResData is set by then.
    LoadSprite(m_mesh_name);
    if (m_ResData) return true;
    // Once per player until the file appears: the selection is retried every frame.
    if (!reportedMissing_) engine::Log::Error("베스페린 바이너리 빌드 파일이 없음 : " + m_mesh_name);
    reportedMissing_ = true;
    return false;
}

bool AF_SPRITE_ANI::Select(AF_SPRITE_DATA::ANIMATION* animation) {
    if (!animation) return false;
    m_nowAnimation = animation;
    // Writing the _back copies too keeps Rendering from selecting again next frame. The time is
    // untouched, so a change through the fields goes on from the current m_dt, while SetAnimation
    // starts at 0.
    m_visual_name = m_visual_name_back = animation->DESC;
    m_visual_id = m_visual_id_back = animation->ID;
    m_isMeshReset = true;
    return true;
}

bool AF_SPRITE_ANI::SetVisual(const std::string& name) {
    if (!PrepareSelection()) return false;
    AF_SPRITE_DATA::ANIMATION* a = m_ResData->FindAnimation(name);
    // An unknown name falls back to the first animation, and Select then replaces the wrong name
    // with the real one.
    if (!a && !aniNames.empty()) a = m_ResData->FindAnimation(aniNames.front());
    return Select(a);
}

bool AF_SPRITE_ANI::SetVisualID(int id) {
    if (!PrepareSelection()) return false;
    AF_SPRITE_DATA::ANIMATION* a = m_ResData->FindAnimation(id);
    if (!a && !aniIds.empty()) a = m_ResData->FindAnimation(aniIds.front());
    return Select(a);
}

bool AF_SPRITE_ANI::SetAnimation(int id) {
    // Init runs first, so asking for the animation already playing restarts it. The result is also
    // true when the fallback to the first animation was taken.
    Init();
    m_visual_id = id;
    Rendering(false);
    return m_nowAnimation != nullptr;
}

bool AF_SPRITE_ANI::SetAnimation(const std::string& name) {
    Init();
    m_visual_name = name;
    Rendering(false);
    return m_nowAnimation != nullptr;
}

bool AF_SPRITE_ANI::SetNextAnimation(int id) {
    m_next_visual_id = id;
    // Before the file is loaded the id is accepted unchecked. AdvanceTime looks it up again before
    // switching, and switches only if m_isNextAuto is set.
    if (!m_ResData) return true;
    const AF_SPRITE_DATA::ANIMATION* a = m_ResData->FindAnimation(id);
    if (!a) {
        engine::Log::Error("AF_SPRITE_ANI.SetNextAnimation : no animation " + std::to_string(id) + " in " + m_mesh_name);
        return false;
    }
    m_next_visual_name = a->DESC;
    return true;
}

bool AF_SPRITE_ANI::SetNextAnimation(const std::string& name) {
    m_next_visual_name = name;
    if (!m_ResData) return true;
    const AF_SPRITE_DATA::ANIMATION* a = m_ResData->FindAnimation(name);
    if (!a) {
        engine::Log::Error("AF_SPRITE_ANI.SetNextAnimation : no animation \"" + name + "\" in " + m_mesh_name);
        return false;
    }
    // AdvanceTime finds the next animation by id, so the name is resolved to one here.
    m_next_visual_id = a->ID;
    return true;
}

std::optional<std::string> AF_SPRITE_ANI::GetScript(const std::string& key) const {
    // No value means no file is loaded; a file without scripts gives an empty list.
    if (!m_ResData) return std::nullopt;
    const std::string* v = m_ResData->script_name.Find(key);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

std::optional<std::vector<std::string>> AF_SPRITE_ANI::GetScript_List() const {
    if (!m_ResData) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& [k, v] : m_ResData->script_name.items()) keys.push_back(k);
    return keys;
}

// ---------------------------------------------------------------- time

float AF_SPRITE_ANI::Length() const {
    // In seconds: 30 frames at 15 FPS last 2. The result 0 stands for nothing to play, and callers
    // test it before dividing.
    if (!m_nowAnimation || m_nowAnimation->FPS <= 0 || m_nowAnimation->MAX_FRAME <= 0) return 0;
    return float(m_nowAnimation->MAX_FRAME) / float(m_nowAnimation->FPS);
}

float AF_SPRITE_ANI::GetMaxTime() const { return Length(); }

// Not rounded: 0.5 s at 15 FPS is frame 7.5.
float AF_SPRITE_ANI::GetFrameFloat() const { return m_nowAnimation ? m_dt * float(m_nowAnimation->FPS) : 0.f; }

bool AF_SPRITE_ANI::SetTime(float t) {
    const float L = Length();
    // An animation without length has one time, 0 (a remainder by 0 is not a number).
    if (L <= 0 || !std::isfinite(t)) {
        m_dt = 0;
    } else {
        // Wraps into the range from 0 up to L: with L = 2, 5 becomes 1, 2 becomes 0, and -0.5
        // becomes 1.5.
        m_dt = std::fmod(t, L);
        if (m_dt < 0) m_dt += L;
    }
    m_dtChange = true;
    return true;
}

void AF_SPRITE_ANI::SetFrame(float f) {
    const int fps = GetFps();
    // Unlike SetTime this does not wrap: frame 45 at 15 FPS is 3 s even if the animation lasts 2.
    // AdvanceTime wraps it on its next step without reporting an end.
    const float v = fps > 0 && Length() > 0 && std::isfinite(f) ? f / float(fps) : 0.f;
    if (v == m_dt) return;
    m_dt = v;
    m_dtChange = true;
}

void AF_SPRITE_ANI::SetFps(int fps) {
    // m_dt keeps its seconds, so the frame jumps: 1 s is frame 10 at 10 FPS and frame 20 at 20.
    if (m_nowAnimation) m_nowAnimation->FPS = fps;
}

bool AF_SPRITE_ANI::AdvanceTime(float dt) {
    if (m_isPause || !m_nowAnimation) return false;
    const float L = Length();
    bool ended;
    if (L <= 0) {
        // Nothing to play: the time stays 0, and a caller waiting for the end hears of it now.
        m_dt = 0;
        if (m_isLoop && !m_isNextAuto) return true;
        ended = true;
    } else {
        dt = std::min(dt, kMaxStep);
        // True just on the step that crosses the end. With L = 2, going from 1.99 by 0.02 ends; a
        // loop then continues at 0.01, and a single run stops at 1.999.
        ended = m_dt < L && m_dt + dt >= L;
    }
    if (ended) {
        // Takes precedence over looping. Rendering(false) selects the next animation without
        // advancing it, so it begins at 0, and the callback gets the name selected after the
        // switch.
        if (m_isNextAuto) {
            if (std::find(aniIds.begin(), aniIds.end(), m_next_visual_id) != aniIds.end()) {
                Init();
                m_visual_id = m_next_visual_id;
                Rendering(false);
            }
            // Cleared before the callback, so the callback can queue another switch.
            m_isNextAuto = false;
            if (m_onAnimationLastFrame) m_onAnimationLastFrame(m_visual_name);
            return false;
        }
        if (!m_isLoop) {
            m_isPause = true;
            // At exactly L the frame number would equal MAX_FRAME, one past the last: with 30
            // frames at 15 FPS, 1.999 s is frame 29.985.
            m_dt = L > 0 ? L - kEndMargin : 0;
            m_dtChange = true;
            if (m_onAnimationLastFrame) m_onAnimationLastFrame(m_visual_name);
            return false;
        }
        if (m_onAnimationLastFrame) m_onAnimationLastFrame(m_visual_name);
    }
    // L is above 0 here, because an animation without length has returned in one of the branches
    // above.
    m_dt = std::fmod(m_dt + dt, L);
    if (m_dt < 0) m_dt += L;
    m_dtChange = true;
    return true;
}

// ---------------------------------------------------------------- UI and points

void AF_SPRITE_ANI::SetDepth(int depth) {
    // Remembered even without a widget; SetUIWidget hands it to the one it creates.
    m_depthUIWidget = depth;
    if (AF_UIWIDGET* w = widget()) w->SetDepth(depth);
}

void AF_SPRITE_ANI::SetUIWidget(bool on) {
    TakeRenderer();
    AF_UIWIDGET* w = widget();
    if (on) {
        if (!w) {
            w = object().AddComponent<AF_UIWIDGET>();
            w->SetDepth(m_depthUIWidget);
        } else if (w->enabled()) {
            w->SetEnabled(false);
            w->SetEnabled(true);
        }
    } else if (w) {
        engine::SceneObject::Destroy(w);
    }
    // The panel draws the frame of a UI animation; its own renderer would draw it twice.
    if (rendererObj) rendererObj->SetEnabled(!on);
    m_isUIWidget = m_isUIWidget_back = on;
}

void AF_SPRITE_ANI::SetWidgetColor(engine::Color color) {
    if (color == m_Color_UIWidget) return;
    m_Color_UIWidget = color;
    // Without a selected animation there is no frame to rebuild, so the colour is just stored.
    if (!m_ResData || !m_nowAnimation) return;
    // Rebuild the frame last built (not the advanced time), leaving the time's change pending.
    const bool pending = m_dtChange;
    GetList_Render(lastKeyNum_);
    m_dtChange = pending;
}

std::vector<int> AF_SPRITE_ANI::PointLayers(const std::vector<int>& list, int id) const {
    std::vector<int> out;
    if (!m_nowAnimation) return out;
    for (int i : list)
        if (size_t(i) < m_nowAnimation->LAYER_ARRAY.size() && size_t(i) < m_RateTicks.size() &&
            m_nowAnimation->LAYER_ARRAY[size_t(i)].MODULE_INDEX == id)
            out.push_back(i);
    return out;
}

bool AF_SPRITE_ANI::Get_SlotPos(int slot_id, TICK& tick) const {
    auto layers = PointLayers(m_NowSlots, slot_id);
    // When no layer matches, tick keeps what the caller put in it. With several matches, the first
    // in the list is used.
    if (layers.empty()) return false;
    tick = m_RateTicks[size_t(layers.front())];
    return true;
}

std::vector<AF_SPRITE_ANI::TICK> AF_SPRITE_ANI::Get_SlotPos(int slot_id) const {
    std::vector<TICK> out;
    for (int i : PointLayers(m_NowSlots, slot_id)) out.push_back(m_RateTicks[size_t(i)]);
    return out;
}

bool AF_SPRITE_ANI::Get_EventPos(int event_id, TICK& tick) const {
    auto layers = PointLayers(m_NowEvents, event_id);
    if (layers.empty()) return false;
    tick = m_RateTicks[size_t(layers.front())];
    return true;
}

// Returns a tick for each matching layer in list order, and an empty vector when the event is not
// in m_NowEvents or no animation is selected.
std::vector<AF_SPRITE_ANI::TICK> AF_SPRITE_ANI::Get_EventPos(int event_id) const {
    std::vector<TICK> out;
    for (int i : PointLayers(m_NowEvents, event_id)) out.push_back(m_RateTicks[size_t(i)]);
    return out;
}
