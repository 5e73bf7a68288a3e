#pragma once
// A UI scene for the promotion screens on top of the ad hub: a root with a UI camera, a popup
// parent, an opener recording its results, a loopback image server, and the URLs handed to the
// system browser.
#include <string>
#include <vector>

#include "app/core_links.hpp"
#include "engine/device.hpp"
#include "engine/world.hpp"
#include "services/ads_fixture.hpp"
#include "support/image_server.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"

namespace ads_test {

class PromoOpener : public engine::Component, public widgets::DelegateTarget {
public:
    PromoOpener() {
        RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { results.push_back(p.empty() ? "" : p[0]); });
    }
    std::vector<std::string> results;
};

class PromoTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        images = std::make_unique<testing_support::ImageServer>();
        opened.clear();
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::Device::SetUrlOpener({});
        AdsTest::TearDown();
        images.reset();
    }
    void Start() {
        AdsTest::Start();
        root = engine::SceneObject::Create("UI Root");
        root->AddComponent<widgets::UIRoot>();
        root->AddComponent<widgets::UICamera>();
        popups = engine::SceneObject::Create("Popups", root);
        popups->AddComponent<widgets::UIPanel>()->SetDepth(10);
        opener = root->AddComponent<PromoOpener>();
    }
    // The "ge_pu" lines the client queued for the server.
    std::vector<std::string> Queued(const std::string& head) {
        std::vector<std::string> lines;
        for (const std::string& line : Net_ST::I().QueuedLines())
            if (line.starts_with(head)) lines.push_back(line);
        return lines;
    }
    // Frames until the image downloads have landed (real-time limit).
    bool UntilReal(const std::function<bool()>& pred) { return driver->UntilReal(pred, std::chrono::seconds(10)); }

    std::unique_ptr<testing_support::ImageServer> images;
    std::vector<std::string> opened;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* popups = nullptr;
    PromoOpener* opener = nullptr;
};

}  // namespace ads_test
