#pragma once
// AF_SPRITE_ANI: the component that plays a .spb sprite animation on its object. It loads the
// file through the cache AF_STM, selects and chains animations, keeps its own play time, builds
// the current frame into the engine Mesh of the object's MeshRenderer (the frame builder,
// af_sprite_frame.cpp) and, with an AF_UIWIDGET beside it, hands the frame to the widget's panel
// instead of drawing it itself. Main thread only: the engine steps it once per frame.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/render/mesh.hpp"
#include "sprite/af_sprite_data.hpp"
#include "sprite/sprite_material.hpp"
#include "sprite/sx_matrix.hpp"

class AF_UIWIDGET;

class AF_SPRITE_ANI : public engine::Component {
public:
    using TICK = AF_SPRITE_DATA::TICK;

    static constexpr const char* kShaderUI = "Unlit/Transparent Colored";
    static constexpr const char* kShaderScene = "Mobile/Particles/Alpha Blended";
    static constexpr float kMaxStep = 0.1f;  // a long stall skips at most this much animation

    // Settings.
    std::string m_mesh_name;
    int m_visual_id = 0;
    std::string m_visual_name;
    int m_next_visual_id = 0;
    std::string m_next_visual_name;
    bool m_isNextAuto = false;
    bool m_isAutoUpdate = true;
    bool m_isUnscaled = false;
    bool m_isLoop = true;
    bool m_isPause = false;
    bool m_FrameEasing = true;
    bool m_isBatchRender = true;
    bool m_isUIWidget = false;
    int m_depthUIWidget = 0;
    engine::Color m_Color = engine::Color::White();
    std::map<int, int> m_Replace_Module;
    std::function<void(const std::string&)> m_onAnimationLastFrame;
    std::string m_defaultShader;

    // Loaded data and play state.
    std::shared_ptr<AF_SPRITE_DATA> m_ResData;
    std::shared_ptr<engine::Texture> m_ResTexture;
    AF_SPRITE_DATA::ANIMATION* m_nowAnimation = nullptr;
    float m_dt = 0;
    bool m_dtChange = false;
    int m_visual_id_back = 0;
    std::string m_visual_name_back;
    std::string m_mesh_name_back;
    bool m_isUIWidget_back = false;
    engine::Color m_Color_back = engine::Color::White();
    engine::Color m_Color_UIWidget = engine::Color::White();
    engine::Color m_Color_UIWidget_back = engine::Color::White();
    bool m_isMeshReset = true, m_isVertexReset = false, m_isColorReset = false, m_isUvReset = false;
    std::vector<int> aniIds;
    std::vector<std::string> aniNames;
    std::vector<TICK> m_RateTicks;
    std::vector<int> _last_Module_ids;
    std::vector<int> m_NowSlots, m_NowEvents;
    std::string m_path_spb, m_path_png;
    engine::Ref<engine::MeshRenderer> rendererObj;
    // The renderer's material, when it has one.
    std::shared_ptr<SpriteMaterial> m_material;

    // Loading and selection.
    void SetSprite(const std::string& path);
    void LoadSprite(const std::string& filePath);
    void InitMesh() { m_mesh_name_back.clear(); }
    bool SetAnimation(int id);
    bool SetAnimation(const std::string& name);
    // False (logged) when a file is loaded and does not hold the animation.
    bool SetNextAnimation(int id);
    bool SetNextAnimation(const std::string& name);
    int GetAnimationID() const { return m_visual_id; }
    const std::string& GetAnimationName() const { return m_visual_name; }
    int GetNextAnimationID() const { return m_next_visual_id; }
    const std::string& GetNextAnimationName() const { return m_next_visual_name; }
    const std::vector<int>& Get_AniIDs() const { return aniIds; }
    const std::vector<std::string>& Get_AniNAMEs() const { return aniNames; }
    bool IsEmpty() const { return !m_ResData; }
    std::shared_ptr<engine::Texture> GetTexture() const { return m_ResTexture; }
    std::optional<std::string> GetScript(const std::string& key) const;
    std::optional<std::vector<std::string>> GetScript_List() const;

    // Time and frame. With no animation, or one of no length, the time stays 0.
    bool SetTime(float t);
    float GetTime() const { return m_dt; }
    float GetMaxTime() const;
    void SetFrame(float f);
    float GetFrameFloat() const;
    int GetFrameNum() const { return int(GetFrameFloat()); }
    int GetFps() const { return m_nowAnimation ? m_nowAnimation->FPS : 0; }
    int GetMaxFrame() const { return m_nowAnimation ? m_nowAnimation->MAX_FRAME : 0; }
    void SetFps(int fps);
    bool AdvanceTime(float dt);

    // Drawing.
    void Rendering(bool isDelta);
    void GetList_Render();
    void GetList_Render(int keyNum) { GetList_Render(float(keyNum)); }
    void GetList_Render(float keyNum);
    void ForceBuild() { m_isMeshReset = true; }
    void SetDepth(int depth);
    void SetUIWidget(bool on);
    std::string GetShader();
    void SetShader(const std::string& name);
    // The widget's colour (r, g, b, final alpha), given before its panel fills it: rebuilds the
    // colours of the frame last built when it changed.
    void SetWidgetColor(engine::Color color);

    // Slot and event points.
    bool Get_SlotPos(int slot_id, TICK& tick) const;
    std::vector<TICK> Get_SlotPos(int slot_id) const;
    bool Get_EventPos(int event_id, TICK& tick) const;
    std::vector<TICK> Get_EventPos(int event_id) const;

    // The mesh the frame is built into (also what the widget hands its panel).
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
    AF_UIWIDGET* widget() const;

    void Init();
    bool SetVisual(const std::string& name);
    bool SetVisualID(int id);

    void Awake() override;
    void Update() override;

private:
    bool Select(AF_SPRITE_DATA::ANIMATION* animation);
    bool PrepareSelection();
    void TakeRenderer();
    void ApplyMaterial(const std::string& filePath);
    float Length() const;
    // The frame builder's steps.
    int Check_FrameAni(const AF_SPRITE_DATA::MODULE*& module, const TICK& rt, int id, int64_t overFrame) const;
    void AddLayerQuad(const AF_SPRITE_DATA::LAYER& layer, const TICK& rt, const AF_SPRITE_DATA::MODULE* module);
    void ApplyMesh();
    // Indices of the current animation's layers in list (slots or events) that show id.
    std::vector<int> PointLayers(const std::vector<int>& list, int id) const;

    std::vector<engine::Vec3> _vertices;
    std::vector<engine::Vec2> _uv;
    std::vector<int> _triangles;
    std::vector<engine::Color> _colors;
    std::shared_ptr<engine::Mesh> _mesh;
    SxMatrix __matrix;
    engine::Vec2 _p0, _p1, _p2, _p3, _zp;
    float lastKeyNum_ = 0;
    bool reportedMissing_ = false;
};
