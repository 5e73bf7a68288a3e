#pragma once
// SceneController: "MainScene" holds the main menu and the game as two sets of objects; this
// component switches between them, optionally behind the eye-catch curtain, one switch at a time,
// and tells the root of the half now shown to start.
#include <functional>

#include "engine/object.hpp"

class SceneController : public engine::Component {
public:
    enum class SceneList { MainMenu = 0, InGame = 1 };

    engine::Ref<engine::SceneObject> m_MainSceneUIRoot;
    engine::Ref<engine::SceneObject> m_InGameSceneUIRoot;
    engine::Ref<engine::SceneObject> m_GameCamera;
    engine::Ref<engine::SceneObject> m_InGameObject;
    engine::Ref<engine::SceneObject> m_Background;
    // SceneMain.SceneInit and GameManager.SceneInit, bound by the scene's builder so that the
    // switch knows neither half's code.
    std::function<void()> m_MainMenuSceneInit;
    std::function<void()> m_GameManagerSceneInit;

    SceneController();
    ~SceneController() override;

    // The controller of the loaded "MainScene"; none outside it.
    static SceneController* GetInstance();
    // The controller made last, without the search (per-frame readers).
    static SceneController* Registered() { return m_instance.get(); }
    static bool IsLoading() { return m_isLoading; }
    SceneList CurrentScene() const { return m_currentScene; }

    void SwitchScene(SceneList to);
    // The covering curtain under popupParent, whose end swaps the halves; none while a switch
    // runs (the request is dropped).
    engine::SceneObject* SwitchSceneWithEyeCatch(engine::Transform* popupParent, SceneList to,
                                                 std::function<void()> endEyeCatchCallback);

    // Tests: a switch left hanging by a process that never made a controller.
    static void ResetForTests() { m_isLoading = false; }

private:
    SceneList m_currentScene = SceneList::MainMenu;
    static bool m_isLoading;
    static engine::Ref<SceneController> m_instance;
};
