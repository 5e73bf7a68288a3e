#include "ui/scene_controller.hpp"

#include "engine/log.hpp"
#include "engine/task.hpp"
#include "ui/stm.hpp"

bool SceneController::m_isLoading = false;
engine::Ref<SceneController> SceneController::m_instance;

// A controller is made only with a fresh "MainScene" and goes with it, so a switch still marked
// running then belongs to a curtain that went with the old scene (a restart mid-curtain): the
// flag is cleared both ways, or every later switch would be refused.
SceneController::SceneController() {
    m_instance = engine::Ref<SceneController>(this);
    m_isLoading = false;
}

SceneController::~SceneController() { m_isLoading = false; }

SceneController* SceneController::GetInstance() {
    if (SceneController* c = m_instance.get()) return c;
    SceneController* found = engine::SceneObject::FindObjectOfType<SceneController>();
    if (found) m_instance = engine::Ref<SceneController>(found);
    return found;
}

void SceneController::SwitchScene(SceneList to) {
    m_currentScene = to;
    const bool menu = to == SceneList::MainMenu;
    if (m_MainSceneUIRoot) m_MainSceneUIRoot->SetActive(menu);
    if (m_Background) m_Background->SetActive(menu);
    if (m_InGameSceneUIRoot) m_InGameSceneUIRoot->SetActive(!menu);
    if (m_GameCamera) m_GameCamera->SetActive(!menu);
    if (m_InGameObject) m_InGameObject->SetActive(!menu);
    if (menu) {
        if (m_MainMenuSceneInit) m_MainMenuSceneInit();
    } else if (m_GameManagerSceneInit) {
        m_GameManagerSceneInit();
    }
}

engine::SceneObject* SceneController::SwitchSceneWithEyeCatch(engine::Transform* popupParent, SceneList to,
                                                              std::function<void()> endEyeCatchCallback) {
    if (m_isLoading) return nullptr;
    m_isLoading = true;
    engine::Ref<SceneController> self(this);
    engine::SceneObject* curtain = STM::I().PopupEyecatch(popupParent, true, [self, to] {
        if (self) self->SwitchScene(to);
    });
    if (!curtain) {
        m_isLoading = false;
        return nullptr;
    }
    engine::Ref<engine::SceneObject> watched(curtain);
    StartTask([](engine::Ref<engine::SceneObject> watched, std::function<void()> end) -> engine::Task {
        while (watched) co_await engine::NextFrame();
        if (end) end();
        m_isLoading = false;
    }(watched, std::move(endEyeCatchCallback)));
    return curtain;
}
