#pragma once
// A UI scene for the popup framework: a root with a UI camera, a background, the popup parent
// (a panel at depth 10), an opener that records the results it receives, and a small "lang"
// table of our own in a temporary assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core_links.hpp"
#include "app/path_helper.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/world.hpp"
#include "support/frame_driver.hpp"
#include "ui/popup_base.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace ui_test {

using engine::SceneObject;
using engine::Vec2;

// Any component with a method taking one text: the protocol's opener.
class Opener : public engine::Component, public widgets::DelegateTarget {
public:
    Opener() {
        RegisterMethod("CallBack",
                       [this](const std::vector<std::string>& p) { results.push_back(p.empty() ? "" : p[0]); });
    }
    std::vector<std::string> results;
};

// A table in the assets folder, rows of cells written as CSV with every cell quoted.
inline std::string Csv(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            out += '"';
            for (char c : row[i]) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

// The texts of the common dialogs in Korean and English (the other columns repeat English).
inline std::vector<std::vector<std::string>> LangRows() {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header = {"KO", "EN", "JA", "ZH_CN", "ZH_TW", "PT", "ES", "DE",
                                       "RU", "AR", "FR", "ID",    "IT",    "VI", "HI", "TH"};
    rows.push_back(header);
    auto add = [&](const std::string& ko, const std::string& en) {
        std::vector<std::string> row(16, en);
        row[0] = ko;
        rows.push_back(row);
    };
    add("확인", "OK");
    add("취소", "Cancel");
    add("오류", "Error");
    add("서버 혼잡, 20초 뒤에 재시도 바람", "The server is busy. Please try again in 20 seconds.");
    add("게임 종료", "Quit Game");
    add("게임을 종료 하시겠습니까?", "Do you want to quit the game?");
    add("일시 정지", "Pause");
    add("닉네임 변경", "Change Nickname");
    add("닉네임을 입력하세요", "Enter a nickname");
    add("추천 게임", "Recommended Games");
    return rows;
}

class UiTest : public ::testing::Test {
public:
    explicit UiTest(engine::EngineOptions options = {}) : driver(std::move(options)) {
        assetsDir = testing_support::MakeTempDir();
        std::filesystem::create_directories(assetsDir + "/StreamingAssets/table");
        WriteTable("lang", Csv(LangRows()));
        engine::Paths::SetAssetsDir(assetsDir);
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        CoreLinks::Reset();
        PathHelper::Reset();
        SetLanguage("ko");
        STM::Reset();

        rootObject = SceneObject::Create("UI Root");
        rootObject->AddComponent<widgets::UIRoot>();
        rootObject->AddComponent<widgets::UICamera>();
        SceneObject* background = SceneObject::Create("Background", rootObject);
        background->AddComponent<widgets::UIPanel>()->SetDepth(0);
        auto* sky = background->AddComponent<widgets::UISprite>();
        sky->SetAtlas("Common");
        sky->SetSpriteName("white");
        sky->SetDimensions(720, 1280);
        sky->SetColor(kBackground);
        parentObject = SceneObject::Create("Popup Parent", rootObject);
        parentObject->AddComponent<widgets::UIPanel>()->SetDepth(10);
        opener = SceneObject::Create("Opener")->AddComponent<Opener>();
    }
    ~UiTest() override {
        STM::Reset();
        CoreLinks::Reset();
        PathHelper::Reset();
        engine::Paths::SetAssetsDir("");
        testing_support::RemoveTree(assetsDir);
    }

    void WriteTable(const std::string& name, const std::string& text) {
        std::ofstream(assetsDir + "/StreamingAssets/table/" + name + ".u8csv", std::ios::binary) << text;
    }
    static void SetLanguage(const std::string& code) {
        CoreLinks::I().currentLanguage = [code] { return code; };
        STM::I().SetLang_X(-1);
    }
    engine::Transform* parent() { return &parentObject->transform(); }

    // A point given from the screen's centre (design pixels, y up).
    static Vec2 At(float x, float y) { return {360 + x, 640 + y}; }
    // Frames until the popup accepts touches.
    bool UntilReady(SceneObject* popup) {
        auto* p = popup->GetComponent<ui::FourStatePopup>();
        return driver.Until([p] { return p->IsReadyTouch(); }, 120);
    }
    // Frames until the object is gone.
    bool UntilGone(engine::Ref<SceneObject> o) {
        return driver.Until([o] { return !o; }, 240);
    }

    static constexpr widgets::Color kBackground = widgets::Color(0.44f, 0.66f, 0.86f, 1);

    testing_support::FrameDriver driver;
    std::string assetsDir;
    SceneObject* rootObject = nullptr;
    SceneObject* parentObject = nullptr;
    Opener* opener = nullptr;
};

}  // namespace ui_test
