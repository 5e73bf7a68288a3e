// The saved game record: the text as the store gives it back, read by the loader, handed to the
// play managers, written again and read back the same; and the owned-ball list.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs.hpp"
#include "game/data_manager.hpp"
#include "net/net_st.hpp"
#include "support/fuzz_env.hpp"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::string text = in.Rest();

    if (mode & 1) {
        DataManager* manager = DataManager::Instance();
        DataManager& dm = *manager;
        dm.Load_ownBalls(text);
        const std::string saved = dm.Save_ownBalls();
        dm.Load_ownBalls(saved);
        Check(dm.Save_ownBalls() == saved);
        return 0;
    }

    const std::optional<UserData> parsed = UserData::FromJson(text);
    if (parsed) {
        // What is written can be read again, and reads as what was written.
        const std::string json = parsed->ToJson();
        const std::optional<UserData> again = UserData::FromJson(json);
        Check(again.has_value());
        Check(again->ToJson() == json);
    }

    // The load at the start of a game, through the store.
    DataManager& dm = *DataManager::Instance();
    Net_ST::I().SAVETEXT("userData", text);
    dm.loadTry = false;
    dm.loadSuccess = false;
    dm.Load_userData();
    engine::Prefs::DeleteAll();
    Net_ST::Reset();
    return 0;
}
