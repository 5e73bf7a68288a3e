#pragma once
// The maker's other games ("offerwall" on the wire): the list protocol with its cache in the
// scrambled store, the list text, the links a row opens, the picture variants, a list of picture
// rows under a table and its auto-scroll (the exit and pause popups; the carousel reuses the
// protocol and the links), and the daily visit reward's clock and credit.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"

namespace ui::more_games {

inline constexpr const char* kVersionKey = "OFFERWALL_VER";
inline constexpr const char* kListKey = "OFFERWALL_LIST";
inline constexpr const char* kNextRewardKey = "OTHER_GAME_NEXT_REWARD_TIME";

struct Row {
    std::string product;  // store id, a web link, "comingsoon", or empty
    std::string picture;  // the picture's web address
};

// The rows of a list text: "count|" then five fields a row. A count that is not an integer
// reads as 0, a negative one as none, and one beyond the complete rows present as those rows.
std::vector<Row> ParseList(const std::string& text);

// The picture variant: the suffix inserted before the last '.' after the address's host
// ("…/game.png" with "_i" is "…/game_i.png"); none when there is no such '.'.
std::optional<std::string> Variant(const std::string& address, std::string_view suffix);

// "apple" on iPhone, "google" on Android, "" elsewhere.
std::string PlatformWord();
bool IsComingSoon(std::string_view product);
// Whether the first four characters are "http" in any case.
bool IsWebLink(std::string_view product);
// The link a row opens: none for an empty or coming-soon product; a web link as it is; any other
// product as a store link with the product percent-escaped.
std::optional<std::string> GameLink(const std::string& product);
// The maker's page in the store with this build's referrer.
std::string CompanyLink();

// Which connection test asks the server.
enum class Ask { WhenConnected, WhenNotDisconnected };

// The refresh: the version request, the list request when the version changed (both stored
// before *list is set), the cached list otherwise or offline. A failed list request is logged,
// its error dialog shown under owner, and *list stays none: no rows. keep holds the sender.
engine::Task Refresh(EventRef sender, std::shared_ptr<void> keep, Ask ask, engine::Component* owner,
                     std::shared_ptr<std::optional<std::string>> list);

// Which time the list's auto-scroll waits in: unscaled, or game time (still while paused).
enum class ScrollClock { Unscaled, Game };

// Picture rows under a table, the template first (registered under its own name, hidden until
// rows come), then rows in the order they were made.
class RowList {
public:
    engine::Ref<engine::SceneObject> table, panel, rowTemplate;
    std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>> rows;

    void Bind(engine::SceneObject* tableObject, engine::SceneObject* panelObject, engine::SceneObject* templ);
    // Destroys every row but the template and registers the template alone again.
    void Reset();
    engine::SceneObject* Find(const std::string& name) const;
    // The named row, made like the template (at the table's scale, hidden) when there is none.
    engine::SceneObject* Ensure(const std::string& name, bool& made);
    void Relayout();
    // Loads the picture into the row's "poster": shown with a texture, hidden without.
    // *arrived is set when a texture came.
    static engine::Task LoadPicture(engine::Ref<engine::SceneObject> row, std::string address,
                                    std::shared_ptr<bool> arrived);
    // Centres the shown rows one after another through the table's centring, each for seconds
    // on the clock, until stopped; *centred names the row centred last. Ends at once with fewer
    // than two rows or no centring on the table. The list and *centred must outlive the task
    // (members of the task's owner).
    engine::Task Scroll(double seconds, ScrollClock clock, std::string* centred);
};

// Local time as "yyyyMMddHHmmss", and back (none for text of another form).
std::string FormatStamp(std::chrono::system_clock::time_point t);
std::optional<std::chrono::system_clock::time_point> ParseStamp(const std::string& text);
// Time left as hours (24 a day, unpadded), minutes and seconds: "25:03:07".
std::string FormatLeft(std::chrono::seconds left);

// Adds the stars to the wallet (the player values' "gem") and then stores the next reward time;
// runs on the server client's host, so it ends even when the popup that offered it has gone.
void CreditVisitReward(int stars, std::chrono::system_clock::time_point next);

}  // namespace ui::more_games
