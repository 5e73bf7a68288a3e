#pragma once
// Promotion screens placed on a screen: WidgetBanner, a scrolling strip of the server's small
// event banners ("event_urls|small"), and WidgetMoreGameAd, a carousel of the maker's other games
// from the stored more-games list that scrolls by itself one game at a time. Both build their
// rows from a row template ("Item_0": a sprite, a touch box and a child texture "poster").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "net/msg_event.hpp"
#include "services/promo_lists.hpp"
#include "widgets/events.hpp"

namespace engine {
class Texture;
}
namespace widgets {
class UITexture;
}

// Rows by name in registration order, the template first.
class PromoRows {
public:
    engine::SceneObject* Find(const std::string& name) const;
    void Register(const std::string& name, engine::SceneObject* row);
    // Destroys every row but keep, forgets them all.
    void Clear(engine::SceneObject* keep);
    const std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>>& rows() const { return rows_; }

private:
    std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>> rows_;
};

class WidgetBanner : public engine::Component, public MSG_Event, public widgets::DelegateTarget {
public:
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table, m_item_rowObj;
    engine::TemplateRef m_rowTemplate;  // makes a row like m_item_rowObj
    PromoRows m_dicRow;
    std::map<std::string, std::string> m_dicProduct;
    bool m_tableRepaint = false;

    void Start() override;
    void Update() override;
    void Event(MSG_TYPE type, MSG_paser* cursor) override;
    void Click_URL(engine::SceneObject* row);
    bool initRunning() const { return IsTaskRunning(_init); }

private:
    engine::Task Init(EventUrls urls);
    engine::Task ImageLoad(engine::Ref<engine::SceneObject> row, std::string url);
    engine::SceneObject* MakeRow(const std::string& name);
    engine::TaskId _init = 0;
};

class WidgetMoreGameAd : public engine::Component, public MSG_Event, public widgets::DelegateTarget {
public:
    enum class AD_TYPE { LONG = 0, ICON = 1, ICON_ANI = 2 };
    static constexpr int kLongWidth = 716, kIconWidth = 116;
    static constexpr float kMemoryLimitMb = 800;

    std::map<std::string, std::string> m_dicProduct;
    engine::Ref<engine::SceneObject> m_item_panel, m_item_table, m_item_rowObj;
    engine::TemplateRef m_rowTemplate;
    PromoRows m_dicRow;
    bool m_tableRepaint = false;
    AD_TYPE m_AD_TYPE = AD_TYPE::ICON_ANI;
    float m_stopTime = 4;
    int m_moveTarget = 0, m_moveOrigin = 0;
    float m_isScrollStop = -10;
    bool m_doScroll = false;
    float m_dtNext = -5;
    engine::Ref<engine::SceneObject> m_item_Fst;
    float _f_w = 1;
    engine::Ref<widgets::UITexture> _texture;
    // The shuffle's generator; seeded from the device unless a test sets it.
    std::optional<uint32_t> seed;

    WidgetMoreGameAd();
    void Start() override;
    void Update() override;
    void Event(MSG_TYPE, MSG_paser*) override {}
    void Swipe(bool onlyFind);
    void Press_URL();
    void Click_URL(engine::SceneObject* row);
    static const char* TypeName(AD_TYPE t);
    // The store link of a product: every platform but the iPhone gets the market form, with the
    // product URL-encoded so that its text cannot add parameters.
    static std::string StoreLink(const std::string& product);
    bool built() const { return _built; }

private:
    engine::Task Check_List();
    void Build(const std::string& list);
    engine::Task BuildRows(std::vector<MoreGame> order);
    engine::Task ImageLoad(engine::Ref<engine::SceneObject> row, std::string url, bool animated);
    engine::SceneObject* MakeRow(const std::string& name);
    bool _built = false;
};

// Builders of the two screens in code (their templates), under parent.
WidgetBanner* MakeWidgetBanner(engine::SceneObject* parent, engine::Vec2 centre, int width, int height);
WidgetMoreGameAd* MakeWidgetMoreGameAd(engine::SceneObject* parent, engine::Vec2 centre, int width, WidgetMoreGameAd::AD_TYPE type);
