#pragma once
// What the shop screens share: the item table look-ups, the price rule over the server's price
// entries, the owned count of the inventory document, checked reads of JSON members (a member of
// the wrong JSON type is an error, never converted), the reward item text reader, the package
// deadline, the item and currency icons and the package picture loader. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.hpp"
#include "engine/task.hpp"

namespace widgets {
class UIAtlas;
class UISprite;
class UITexture;
}  // namespace widgets

namespace shop {

using json = nlohmann::json;

constexpr const char* kItemTable = "item";
// Rows of the item table and the currency index of the whole system.
enum Currency : int { GOLD = 0, GEM = 1, HEART = 2 };

// A JSON value of the wrong type or out of range; what() names the member.
struct JsonTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A member that must be a JSON integer within 32 bits (a boolean or a float is refused).
int IntMember(const json& object, const char* key);
bool BoolMember(const json& object, const char* key);
const std::string& StringMember(const json& object, const char* key);

struct Price {
    int value = 0;
    int currency = GEM;
};
// The first of buy_gem, buy_gold, buy_heart that is at least 1; none when no member is. Throws
// JsonTypeError for a member of the wrong type.
std::optional<Price> PriceRule(const json& entry);

// Units of the item in the inventory document: the sum over the entries with its id. Throws
// JsonTypeError for a malformed document.
int OwnedCount(const json& inventory, int id);

// The item table row of an item id (column 0 compared as text), or -1.
int ItemRow(int id);
int ItemRow(const std::string& idText);
// A cell of the item table; empty for a missing one.
std::string ItemCell(int column, int row);
// The log line of an id missing from the item table.
std::string TableMismatch(const std::string& idText);

// The atlas "KorviAtlas/" + name (cached; null when it is missing or not an atlas).
std::shared_ptr<widgets::UIAtlas> ItemAtlas(const std::string& name);
// The item's icon on the sprite: the atlas of column 2 and the sprite of column 3.
void ShowItemIcon(widgets::UISprite* sprite, int row);
// Column 3 of the currency's row.
void ShowCurrencyIcon(widgets::UISprite* sprite, int currency);


// A package deadline "yyyy-MM-dd[HH]", every digit and bracket in place, month 1-12, day valid
// for the month, hour 00-23.
struct Deadline {
    int year = 0, month = 0, day = 0, hour = 0;
};
std::optional<Deadline> ParseDeadline(std::string_view text);
// "MM월 dd일 까지\r\n한정 판매 !!"
std::string DeadlineText(const Deadline& d);

// Only http and https addresses are opened or downloaded.
bool IsWebAddress(std::string_view url);
// A package id that can travel as the last field of "pakage||buy|" (no '|', backquote or NUL).
bool IsListablePid(std::string_view pid);

// Bounds of a package picture download.
constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;
constexpr double kPictureTimeoutSeconds = 15;
// Puts the picture of url on the texture: from Net_ST.eventImage when held there, otherwise
// downloaded (http and https only, bounded), decoded and added to the cache (a parallel
// download's earlier entry is kept). shown runs after a picture was put on the widget. A failed
// download or an undecodable picture leaves the widget as it was.
engine::Task ImageLoad(engine::Ref<widgets::UITexture> texture, std::string url, std::function<void()> shown);
// Downloads started by ImageLoad since the process began (tests).
int PictureDownloads();

}  // namespace shop
