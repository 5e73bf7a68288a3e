/*
 * Runs two promotion lists, a strip of server banners and a self-scrolling carousel of games, and
 * builds their scene objects in code. In both, Start hides the first row and asks for a list, a
 * coroutine makes or reuses rows named "Item_" plus an index and loads their pictures one after
 * another, and Update lays out the table when m_tableRepaint is set. The row's name is the key to
 * its link or product in m_dicProduct. In the carousel, Update also scrolls by one row, after
 * which Swipe rotates the rows' positions.
 */
#include "services/promo_widgets.hpp"

#include <algorithm>
#include <chrono>

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/center_on_child.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using engine::Vec3;
using namespace widgets;

namespace {

constexpr const char* kAppStorePage = "https://apps.apple.com/app/id";

UITexture* Poster(SceneObject* row) {
    engine::Transform* t = row ? row->transform().Find("poster") : nullptr;
    return t ? t->object().GetComponent<UITexture>() : nullptr;
}

// The table goes first: it moves the rows, and the scroll view is then reset against their new
// places. Either object may be null and is then passed over.
void Repaint(const engine::Ref<SceneObject>& table, const engine::Ref<SceneObject>& panel) {
    if (table)
        if (auto* t = table->GetComponent<UITable>()) t->Reposition();
    if (panel)
        if (auto* v = panel->GetComponent<UIScrollView>()) v->ResetPosition();
}

}  // namespace

// ---------------------------------------------------------------- rows

SceneObject* PromoRows::Find(const std::string& name) const {
    for (const auto& [n, row] : rows_)
        if (n == name) return row.get();
    return nullptr;
}

// A known name keeps its slot and only gets the new object. Swipe relies on this order, as it
// takes neighbours in the vector for neighbours in the carousel.
void PromoRows::Register(const std::string& name, SceneObject* row) {
    for (auto& [n, r] : rows_)
        if (n == name) {
            r = row;
            return;
        }
    rows_.emplace_back(name, row);
}

// Destroys the rows except keep, yet drops all entries, keep's included. A caller that goes on
// using the kept row must register it again, as both list builders do.
void PromoRows::Clear(SceneObject* keep) {
    for (auto& [n, row] : rows_)
        if (row && row.get() != keep) SceneObject::Destroy(row.get());
    rows_.clear();
}

// ---------------------------------------------------------------- WidgetBanner

void WidgetBanner::Start() {
    if (m_item_rowObj) {
        m_dicRow.Register(m_item_rowObj->name(), m_item_rowObj.get());
        m_item_rowObj->SetActive(false);
    }
    Net_ST::I().Call_PublicValue(this, "event_urls|small");
    engine::Log::Info("[스몰 배너 콜]");
}

void WidgetBanner::Event(MSG_TYPE type, MSG_paser* cursor) {
    if (type != MSG_TYPE::PUBLIC_VALUE) {
        STM::I().Default_Event(this, &transform(), type, cursor);
        return;
    }
    if (!cursor) return;
    engine::Log::Info("[URLs]:" + cursor->GetText());
    // The newest reply wins: a rebuild still running for an older one stops here.
    if (IsTaskRunning(_init)) StopTask(_init);
    _init = StartTask(Init(ReadEventUrls(*cursor)));
}

SceneObject* WidgetBanner::MakeRow(const std::string& name) {
    SceneObject* row = m_rowTemplate.Instantiate(m_item_table.get());
    if (!row) return nullptr;
    row->SetName(name);
    if (m_item_table) row->transform().SetLocalScale(m_item_table->transform().localScale());
    engine::Ref<WidgetBanner> self(this);
    engine::Ref<SceneObject> ref(row);
    if (auto* button = row->GetComponent<UIButton>()) {
        // Handlers that came with the template are dropped, so one touch calls Click_URL once. The
        // Refs let a late touch do nothing once the strip or the row is gone.
        button->onClick.clear();
        button->onClick.emplace_back([self, ref] {
            if (self && ref) self->Click_URL(ref.get());
        });
    }
    return row;
}

engine::Task WidgetBanner::Init(EventUrls urls) {
    if (!urls.wordOk) engine::Log::Error("네트워크 에러 event_urls: 원하지않는값 전달");
    m_dicProduct.clear();
    m_dicRow.Clear(m_item_rowObj.get());
    if (m_item_rowObj) {
        m_dicRow.Register(m_item_rowObj->name(), m_item_rowObj.get());
        m_item_rowObj->SetActive(urls.count > 0);
    }
    for (size_t i = 0; i < urls.banners.size(); ++i) {
        const EventBanner& b = urls.banners[i];
        const std::string name = "Item_" + std::to_string(i);
        SceneObject* row = m_dicRow.Find(name);
        if (!row) {
            row = MakeRow(name);
            if (!row) continue;
            m_dicRow.Register(name, row);
        }
        // Each row opens the newest link given for it.
        m_dicProduct[name] = b.link;
        // Hidden until ImageLoad has a picture for it. A failed download leaves this row hidden,
        // and the loop goes on to the next banner.
        row->SetActive(false);
        engine::Task load = ImageLoad(row, b.image);
        co_await load;
    }
}

engine::Task WidgetBanner::ImageLoad(engine::Ref<SceneObject> row, std::string url) {
    if (url.empty() || !row) co_return;
    // Fits the frame and the touch box to the picture's height and keeps the box's width. For a
    // box 300 wide and a picture 120 high the box becomes {-150, -60, 300, 120}, centred on the
    // row.
    auto fill = [this](SceneObject* r, const std::shared_ptr<engine::Texture>& texture) {
        if (UITexture* poster = Poster(r)) poster->SetTexture(texture);
        const int h = texture->height();
        if (auto* sprite = r->GetComponent<UISprite>()) sprite->SetHeight(h);
        if (auto* box = r->GetComponent<UIBoxCollider>()) {
            box->autoResize = false;
            const float w = box->box.width;
            box->box = {-w / 2, -float(h) / 2, w, float(h)};
        }
        r->SetActive(true);
        m_tableRepaint = true;
    };
    auto& cache = Net_ST::I().eventImage;
    if (auto it = cache.find(url); it != cache.end() && it->second) {
        fill(row.get(), it->second);
        co_return;
    }
    auto request = std::make_shared<Texture2DRequest>(url);
    engine::Task download = G::ResourceManager().ProcessLoadTextureFromUrl(request);
    co_await download;
    // The row can be destroyed during the download, so it is tested again. A failure is not
    // cached, which leaves a later call free to download the picture.
    if (!request->Texture2D || !row) co_return;
    fill(row.get(), request->Texture2D);
    cache[url] = request->Texture2D;
    co_await engine::NextFrame();
}

void WidgetBanner::Update() {
    if (!m_tableRepaint) return;
    m_tableRepaint = false;
    Repaint(m_item_table, m_item_panel);
}

void WidgetBanner::Click_URL(SceneObject* row) {
    if (!row) return;
    auto it = m_dicProduct.find(row->name());
    if (it == m_dicProduct.end() || it->second.empty()) return;
    engine::Device::OpenURL(it->second);
}

// ---------------------------------------------------------------- WidgetMoreGameAd

WidgetMoreGameAd::WidgetMoreGameAd() {
    // Lets Press_URL be called by its name; arguments passed with the call are ignored.
    RegisterMethod("Press_URL", [this](const std::vector<std::string>&) { Press_URL(); });
}

const char* WidgetMoreGameAd::TypeName(AD_TYPE t) {
    switch (t) {
        case AD_TYPE::LONG: return "LONG";
        case AD_TYPE::ICON: return "ICON";
        case AD_TYPE::ICON_ANI: return "ICON_ANI";
    }
    return "";
}

// The product is percent-escaped so that it cannot alter the address around it: "a&b" becomes
// "a%26b". Platforms other than the iPhone, the editor included, get the market link.
std::string WidgetMoreGameAd::StoreLink(const std::string& product) {
    if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer) return kAppStorePage + engine::PercentEscape(product);
    return "market://details?id=" + engine::PercentEscape(product) + "&referrer=ow_" + G::BuildSettings().UrlEncodedProductName();
}

void WidgetMoreGameAd::Start() {
    // Must come before Check_List, because the type picks the picture suffix: below the memory
    // limit the "_i" pictures are loaded in place of the "_a" strips. The Linux editor keeps the
    // animated type.
    if (m_AD_TYPE == AD_TYPE::ICON_ANI && engine::Device::systemMemorySize() < kMemoryLimitMb &&
        engine::Device::platform() != engine::RuntimePlatform::LinuxEditor)
        m_AD_TYPE = AD_TYPE::ICON;
    if (m_item_rowObj) {
        m_dicRow.Register(m_item_rowObj->name(), m_item_rowObj.get());
        m_item_rowObj->SetActive(false);
    }
    StartTask(Check_List());
}

// Offline the stored list is built. Online it is built too, but a server version that differs from
// the stored one has the list fetched and saved first. After each wait self is tested, as the
// widget may be gone by then.
engine::Task WidgetMoreGameAd::Check_List() {
    engine::Ref<WidgetMoreGameAd> self(this);
    if (!Net_ST::I().IsConnect()) {
        if (engine::Device::isDebugBuild()) STM::I().ShowToast("[오프라인] 기존의 리스트 불러오기", "");
        Build(LocalStore::LOADTEXT("OFFERWALL_LIST", ""));
        co_return;
    }
    auto version = std::make_shared<Net_ST::QueueObj>();
    auto sender = std::make_shared<ScriptNet>();
    Net_ST::I().OfferWall_ver(sender);
    {
        engine::Task wait = Net_ST::I().Receive_Coroutine(sender, version);
        co_await wait;
    }
    if (!self) co_return;
    std::string current;
    if (version->m_msg_receive) {
        // The version is the second field; the first is passed over. Without a reply current stays
        // empty, which differs from any stored version that is not empty and so leads to fetching
        // the list.
        version->m_msg_receive->NextToken();
        current = version->m_msg_receive->NextToken();
    }
    if (current != LocalStore::LOADTEXT("OFFERWALL_VER", "")) {
        const engine::RuntimePlatform p = engine::Device::platform();
        auto list = std::make_shared<Net_ST::QueueObj>();
        Net_ST::I().OfferWall_list(sender, p == engine::RuntimePlatform::IPhonePlayer ? "apple"
                                           : p == engine::RuntimePlatform::Android    ? "google"
                                                                                       : "");
        {
            engine::Task wait = Net_ST::I().Receive_Coroutine(sender, list);
            co_await wait;
        }
        if (!self) co_return;
        // A failed request ends here with nothing saved: the old version stays stored, so the next
        // start compares against it again.
        if (list->IsError != Net_ST::QueueObj::ERR_TYPE::NONE) {
            engine::Log::Error("네트워크 에러 Check_List_0: " + ToString(list->m_netType) + "[" + list->m_msg_send + "]");
            STM::I().Default_Event(this, &transform(), list->m_netType, list->m_msg_receive.get());
            co_return;
        }
        list->m_msg_receive->NextToken();
        // Version and list are saved in one transaction. A new version beside an old list would
        // match at the next start, and the old list would be kept as current.
        engine::Prefs::Transaction save;
        LocalStore::SAVETEXT("OFFERWALL_VER", current);
        LocalStore::SAVETEXT("OFFERWALL_LIST", list->m_msg_receive->GetText());
    }
    Build(LocalStore::LOADTEXT("OFFERWALL_LIST", ""));
}

SceneObject* WidgetMoreGameAd::MakeRow(const std::string& name) {
    SceneObject* row = m_rowTemplate.Instantiate(m_item_table.get());
    if (!row) return nullptr;
    row->SetName(name);
    if (m_item_table) row->transform().SetLocalScale(m_item_table->transform().localScale());
    engine::Ref<WidgetMoreGameAd> self(this);
    auto* listener = UIEventListener::Get(row);
    listener->onPress = [self](SceneObject*, bool pressed) {
        if (self && pressed) self->Press_URL();
    };
    listener->onClick = [self](SceneObject* o) {
        if (self) self->Click_URL(o);
    };
    return row;
}

void WidgetMoreGameAd::Build(const std::string& list) {
    std::vector<MoreGame> games = ReadMoreGames(list);
    const int count = int(games.size());
    m_dicProduct.clear();
    m_dicRow.Clear(m_item_rowObj.get());
    if (m_item_rowObj) {
        m_dicRow.Register(m_item_rowObj->name(), m_item_rowObj.get());
        m_item_rowObj->SetActive(count > 0);
    }
    // Each game in list order draws one of the positions left.
    engine::RandomStream random(seed ? *seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // free holds the positions still open. With games A, B, C and draws 1, 1, 0, A takes position
    // 1, free becomes {0, 2}, B takes 2 and C takes 0, giving C, A, B. Each draw must be below
    // free.size(), as it is used as an index.
    std::vector<int> free(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) free[size_t(i)] = i;
    std::vector<MoreGame> placed(static_cast<size_t>(count));
    for (const MoreGame& g : games) {
        const int pick = random.Range(0, int(free.size()));
        placed[size_t(free[size_t(pick)])] = g;
        free.erase(free.begin() + pick);
    }
    StartTask(BuildRows(std::move(placed)));
}

engine::Task WidgetMoreGameAd::BuildRows(std::vector<MoreGame> order) {
    engine::Ref<WidgetMoreGameAd> self(this);
    {
        for (size_t i = 0; i < order.size(); ++i) {
            if (!self) co_return;
            const std::string name = "Item_" + std::to_string(i);
            SceneObject* row = self->m_dicRow.Find(name);
            if (!row) {
                row = self->MakeRow(name);
                if (!row) continue;
                self->m_dicRow.Register(name, row);
            }
            self->m_dicProduct.emplace(name, order[i].product);
            row->SetActive(false);
            const AD_TYPE type = self->m_AD_TYPE;
            const std::string suffix = type == AD_TYPE::LONG ? "_l" : type == AD_TYPE::ICON ? "_i" : "_a";
            engine::Task load = self->ImageLoad(row, PictureVariant(order[i].picture, suffix), type != AD_TYPE::LONG);
            co_await load;
        }
        if (!self) co_return;
        // Counts the first wait as nearly over: Update needs more than m_stopTime, which the next
        // added frame time gives, so scrolling begins soon after the rows are complete.
        self->m_dtNext = self->m_stopTime;
        if (self->m_item_panel && self->m_item_table) {
            engine::Transform& table = self->m_item_table->transform();
            // Moves the panel's offset into the table and zeroes the panel, leaving their sum
            // unchanged: table x -300 and panel x 20 become -280 and 0.
            table.SetLocalPosition(table.localPosition() + self->m_item_panel->transform().localPosition());
            self->m_item_panel->transform().SetLocalPosition({});
        }
        self->_built = true;
    }
}

engine::Task WidgetMoreGameAd::ImageLoad(engine::Ref<SceneObject> row, std::string url, bool icon) {
    if (url.empty() || !row) co_return;
    // Unlike in the banner strip, the row is shown while its picture loads and hidden again if
    // none comes.
    row->SetActive(true);
    if (auto* sprite = row->GetComponent<UISprite>()) sprite->SetWidth(icon ? kIconWidth : kLongWidth);
    // The callback shares ownership of this holder, so it can still write its result after this
    // task has been dropped.
    auto texture = std::make_shared<std::shared_ptr<engine::Texture>>();
    {
        engine::Task load = STM::I().Load_Texture(url, [texture](STM::Texture2DResult r) { *texture = r.m_texture; });
        co_await load;
    }
    co_await engine::NextFrame();
    if (!row) co_return;
    if (*texture) {
        if (UITexture* poster = Poster(row.get())) {
            // The UV width set below is height over width: a strip 400 wide and 100 high gives
            // 0.25, the first of four frames.
            poster->SetTexture(*texture);
            // A strip of square frames shows its first one (a square picture shows whole).
            if (icon && m_AD_TYPE == AD_TYPE::ICON_ANI && (*texture)->width() > 0)
                poster->SetUVRect({0, 0, float((*texture)->height()) / float((*texture)->width()), 1});
        }
    } else {
        row->SetActive(false);
    }
    m_tableRepaint = true;
}

void WidgetMoreGameAd::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // While this pause runs nothing below happens: no scrolling, no frame animation, no layout,
    // and m_dtNext stands still. Unscaled time lets it run out even when game time is stopped.
    if (m_isScrollStop > 0) {
        m_isScrollStop -= dt;
        return;
    }
    bool repaintOnly = false;
    if (!m_doScroll) {
        if (!m_dicRow.rows().empty() && m_dtNext > m_stopTime && m_item_rowObj && m_item_panel && m_item_table) {
            m_doScroll = true;
            const int padX = int(m_item_table->GetComponent<UITable>() ? m_item_table->GetComponent<UITable>()->padding.x : 0);
            const auto* rowSprite = m_item_rowObj->GetComponent<UISprite>();
            const int rowWidth = rowSprite ? rowSprite->width() : 0;
            const auto* panel = m_item_panel->GetComponent<UIPanel>();
            const float panelWidth = panel ? panel->baseClipRegion.width : 0;
            // One move covers a row and the padding on both its sides. With a panel 600 wide, padX
            // 6 and rows 200 wide, the origin is -306 and the target -306 - 12 - 200 = -518.
            m_moveOrigin = -int(panelWidth * 0.5f + float(padX));
            m_moveTarget = m_moveOrigin - 2 * padX - rowWidth;
            repaintOnly = true;
        }
    } else if (m_item_table && m_item_panel) {
        engine::Transform& table = m_item_table->transform();
        const Vec3 p = table.localPosition();
        // Only x scrolls: the table keeps the height the rows hang from.
        table.SetLocalPosition(p + (Vec3{float(m_moveTarget), p.y, 0} - p) * 0.1f);
        m_item_panel->transform().SetLocalPosition(m_item_panel->transform().localPosition() * 0.9f);
        // Press_URL turns centring on; left on, it would work against the scroll.
        if (auto* centre = m_item_table->GetComponent<UICenterOnChild>()) centre->SetEnabled(false);
        // Each frame covers a tenth of the remaining distance, so the target is only approached,
        // and a distance below about 0.32 counts as arrived. From -306 to -518 that takes 62
        // frames.
        const float dx = table.localPosition().x - float(m_moveTarget);
        if (dx * dx < 0.1f) Swipe(false);
    }
    if (!repaintOnly) {
        m_dtNext += dt;
        if (m_item_Fst && m_AD_TYPE == AD_TYPE::ICON_ANI) {
            // _f_w is one frame's width as a share of the whole strip; 1 means a square picture,
            // with nothing to animate.
            if (_f_w == 1) {
                m_item_Fst = nullptr;
            } else if (_texture) {
                // Ten frames a second, counted by m_dtNext, which Swipe sets to 0. With _f_w 0.25,
                // 0.35 seconds gives frame 3 and x 0.75; 0.45 seconds gives frame 4, and fmod
                // brings x back to 0.
                const int n = int(m_dtNext / 0.1f);
                const float x = std::fmod(_f_w * float(n), 1.f);
                _texture->SetUVRect({x, 0, _f_w, 1});
            }
        }
    }
    if (m_tableRepaint) {
        m_tableRepaint = false;
        Repaint(m_item_table, m_item_panel);
    }
}

// Ends a move by putting the table back at its origin, then picks the row nearest the panel's
// origin for the animation. With onlyFind set the rows keep their positions.
void WidgetMoreGameAd::Swipe(bool onlyFind) {
    m_doScroll = false;
    m_dtNext = 0;
    if (m_item_table) {
        engine::Transform& table = m_item_table->transform();
        table.SetLocalPosition({float(m_moveOrigin), table.localPosition().y, 0});
    }
    const auto& rows = m_dicRow.rows();
    if (!onlyFind && !rows.empty()) {
        const Vec3 last = rows.back().second ? rows.back().second->transform().localPosition() : Vec3{};
        // Runs from the back so that each row takes its neighbour's position before that neighbour
        // moves. Rows A at 0, B at 100, C at 200 become B 0, C 100, A 200. As the table jumps back
        // by one row at the same time, the list seems to stand still.
        for (size_t i = rows.size() - 1; i > 0; --i)
            if (rows[i].second && rows[i - 1].second) rows[i].second->transform().SetLocalPosition(rows[i - 1].second->transform().localPosition());
        if (rows.front().second) rows.front().second->transform().SetLocalPosition(last);
        // The row that was animated goes back to its first frame before another is chosen.
        if (m_item_Fst && m_AD_TYPE == AD_TYPE::ICON_ANI)
            if (UITexture* poster = Poster(m_item_Fst.get()); poster && poster->texture() && poster->texture()->width() > 0) {
                _f_w = float(poster->texture()->height()) / float(poster->texture()->width());
                poster->SetUVRect({0, 0, _f_w, 1});
            }
    }
    m_item_Fst = nullptr;
    const Vec3 tablePos = m_item_table ? m_item_table->transform().localPosition() : Vec3{};
    float best = 0;
    for (size_t i = rows.size(); i-- > 0;) {
        SceneObject* row = rows[i].second.get();
        if (!row) continue;
        const Vec3 p = row->transform().localPosition() + tablePos;
        const float d = p.x * p.x + p.y * p.y + p.z * p.z;
        // Squared distances are enough for a comparison. The loop runs from the back and the test
        // is strict, so in a tie the row registered later wins.
        if (!m_item_Fst || d < best) {
            m_item_Fst = row;
            best = d;
        }
    }
    _texture = m_item_Fst ? Poster(m_item_Fst.get()) : nullptr;
    if (_texture && _texture->texture() && _texture->texture()->width() > 0)
        _f_w = float(_texture->texture()->height()) / float(_texture->texture()->width());
}

void WidgetMoreGameAd::Press_URL() {
    // Each press sets the pause back to the full 4 seconds. Centring may work meanwhile; the next
    // scrolling frame turns it off again.
    m_isScrollStop = 4;
    if (m_item_table)
        if (auto* centre = m_item_table->GetComponent<UICenterOnChild>()) centre->SetEnabled(true);
}

void WidgetMoreGameAd::Click_URL(SceneObject* row) {
    if (!row) return;
    auto it = m_dicProduct.find(row->name());
    if (it == m_dicProduct.end()) return;
    const std::string& product = it->second;
    std::string lower = product;
    // The lower-case copy serves only the "comingsoon" test; the link keeps the product's own
    // case. The lambda takes unsigned char because std::tolower is undefined for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (product.empty() || lower.find("comingsoon") != std::string::npos) return;
    const std::string link = StoreLink(product);
    Net_ST::I().Call_LogAdd(this, std::string("크로스마케팅-배너(") + TypeName(m_AD_TYPE) + ")", 1);
    engine::Device::OpenURL(link);
    if (engine::Device::isDebugBuild()) engine::Log::Info("클릭 URL : " + link);
}

// ---------------------------------------------------------------- templates

namespace {

constexpr const char* kBannerRow = "Prefabs/Ui_Widget/WidgetBanner_Item";
constexpr const char* kMoreGameRow = "Prefabs/Ui_Widget/WidgetMoreGameAd_Item";

SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 at = {}) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(at);
    return o;
}

// "Item_0": a sprite frame, its touch box and the picture "poster".
SceneObject* Row(SceneObject* parent, int w, int h, bool button) {
    SceneObject* row = Child(parent, "Item_0");
    auto* frame = row->AddComponent<UISprite>();
    frame->SetAtlas("Common");
    frame->SetSpriteName("frame_white");
    frame->SetType(UIBasicSprite::Type::Sliced);
    frame->SetDimensions(w, h);
    // Opaque: a row's alpha is also its poster's.
    frame->SetColor(Color::FromHex(0xC9D6E3FF));
    frame->SetDepth(1);
    row->AddComponent<UIBoxCollider>();
    // The carousel passes false and uses a UIEventListener instead, because it needs the press as
    // well as the click.
    if (button) row->AddComponent<UIButton>();
    row->AddComponent<UIDragScrollView>();
    auto* poster = Child(row, "poster")->AddComponent<UITexture>();
    poster->SetDimensions(w - 8, h - 8);
    poster->SetDepth(2);
    return row;
}

// A clipping panel with a horizontal scroll view over a table.
void List(SceneObject* root, engine::Vec2 centre, int width, int height, engine::Ref<SceneObject>& panelOut,
          engine::Ref<SceneObject>& tableOut, int padX) {
    root->transform().SetLocalPosition(Vec3(centre));
    SceneObject* panel = Child(root, "Panel");
    auto* p = panel->AddComponent<UIPanel>();
    p->clipping = Clipping::SoftClip;
    // The region is centred on the panel: 600 by 120 gives {-300, -60, 600, 120}, with the table
    // at x -300, y 60.
    p->baseClipRegion = {-float(width) / 2, -float(height) / 2, float(width), float(height)};
    p->SetDepth(1);
    panel->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Horizontal;
    // Rows hang from the table's top edge: the top of the clip region.
    SceneObject* table = Child(panel, "Table", {-float(width) / 2, float(height) / 2, 0});
    auto* t = table->AddComponent<UITable>();
    // 0 sets no limit to the columns, so the rows stand side by side in one line.
    t->columns = 0;
    t->padding = {float(padX), 0};
    panelOut = panel;
    tableOut = table;
}

}  // namespace

WidgetBanner* MakeWidgetBanner(SceneObject* parent, engine::Vec2 centre, int width, int height) {
    if (!engine::Templates::Exists(kBannerRow))
        engine::Templates::Register(kBannerRow, [](SceneObject* p) { return Row(p, 300, 120, true); });
    SceneObject* root = Child(parent, "WidgetBanner");
    auto* strip = root->AddComponent<WidgetBanner>();
    List(root, centre, width, height, strip->m_item_panel, strip->m_item_table, 8);
    strip->m_rowTemplate.path = kBannerRow;
    // This first row comes straight from the template, not from MakeRow, so its touch handler is
    // added here. Start expects it in m_item_rowObj to register and hide it.
    SceneObject* row = strip->m_rowTemplate.Instantiate(strip->m_item_table.get());
    strip->m_item_rowObj = row;
    engine::Ref<WidgetBanner> self(strip);
    engine::Ref<SceneObject> ref(row);
    row->GetComponent<UIButton>()->onClick.emplace_back([self, ref] {
        if (self && ref) self->Click_URL(ref.get());
    });
    return strip;
}

WidgetMoreGameAd* MakeWidgetMoreGameAd(SceneObject* parent, engine::Vec2 centre, int width, WidgetMoreGameAd::AD_TYPE type) {
    const bool icon = type != WidgetMoreGameAd::AD_TYPE::LONG;
    // Icon and long rows need separate paths: a template is registered once per path with its
    // shape captured, so on a shared path the first carousel's shape would serve both.
    const std::string path = std::string(kMoreGameRow) + (icon ? "_Icon" : "_Long");
    if (!engine::Templates::Exists(path))
        engine::Templates::Register(path, [icon](SceneObject* p) {
            return icon ? Row(p, WidgetMoreGameAd::kIconWidth, WidgetMoreGameAd::kIconWidth, false)
                        : Row(p, WidgetMoreGameAd::kLongWidth, 180, false);
        });
    SceneObject* root = Child(parent, "WidgetMoreGameAd");
    auto* carousel = root->AddComponent<WidgetMoreGameAd>();
    carousel->m_AD_TYPE = type;
    List(root, centre, width, icon ? WidgetMoreGameAd::kIconWidth + 8 : 188, carousel->m_item_panel, carousel->m_item_table, 6);
    // Press_URL and Update look for this component on the table object, so it has to sit there; it
    // stays off until the first press.
    carousel->m_item_table->AddComponent<UICenterOnChild>()->SetEnabled(false);
    carousel->m_rowTemplate.path = path;
    SceneObject* row = carousel->m_rowTemplate.Instantiate(carousel->m_item_table.get());
    carousel->m_item_rowObj = row;
    engine::Ref<WidgetMoreGameAd> self(carousel);
    auto* listener = UIEventListener::Get(row);
    listener->onPress = [self](SceneObject*, bool pressed) {
        if (self && pressed) self->Press_URL();
    };
    listener->onClick = [self](SceneObject* o) {
        if (self) self->Click_URL(o);
    };
    return carousel;
}
