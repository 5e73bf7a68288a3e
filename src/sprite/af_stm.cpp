/*
 * Looks sprite records and textures up by key and loads them on a miss. A player passed to either
 * lookup has the key written into it, and Resource_Remove later uses those two stored keys to find
 * the entries to drop. The maps hold shared pointers, so erasing an entry takes nothing from its
 * holders; it only makes the next lookup load anew.
 */
#include "sprite/af_stm.hpp"

#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "sprite/af_sprite_ani.hpp"

namespace {
constexpr const char* kVesperin = "vesperin/";
}

AF_STM& AF_STM::I() {
    static AF_STM instance;
    return instance;
}

// With no "." find returns npos and substr keeps the whole path. The first dot counts wherever it
// stands: "a/b.x.y" gives "a/b", but "v1.2/b" gives "v1".
std::string AF_STM::KeyOf(const std::string& filePath) { return filePath.substr(0, filePath.find('.')); }

std::shared_ptr<AF_SPRITE_DATA> AF_STM::GetResource_Sprite(AF_SPRITE_ANI* player, const std::string& filePath) {
    const std::string key = KeyOf(filePath);
    if (player) player->m_path_spb = key;
    if (auto it = Dic_Sprite.find(key); it != Dic_Sprite.end()) {
        if (it->second) return it->second;
        Dic_Sprite.erase(it);
    }
    auto data = std::make_shared<AF_SPRITE_DATA>(key);
    if (data->isEmpty) return nullptr;
    if (data->failed()) {
        // The player asks again every frame; one line per file is enough to find it.
        if (reportedFailures_.insert(key).second)
            engine::Log::Error("AF_SPRITE_DATA.Parsing : " + std::string(kVesperin) + key + ": " + data->error());
        return nullptr;
    }
    Dic_Sprite[key] = data;
    return data;
}

std::shared_ptr<engine::Texture> AF_STM::GetResource_Texture(AF_SPRITE_ANI* player, const std::string& filePath) {
    const std::string key = KeyOf(filePath);
    if (player) player->m_path_png = key;
    if (auto it = Dic_Texture.find(key); it != Dic_Texture.end()) {
        if (it->second) return it->second;
        Dic_Texture.erase(it);
    }
    std::shared_ptr<engine::Texture> texture;
    if (auto image = engine::Resources::LoadImage(kVesperin + key)) {
        texture = engine::Texture::FromImage(std::move(*image), key.substr(key.find_last_of('/') + 1));
    }
    // A null texture is stored too; the next lookup finds it, erases it and tries the load again.
    Dic_Texture[key] = texture;
    return texture;
}

void AF_STM::Resource_Clear() {
    Dic_Sprite.clear();
    Dic_Texture.clear();
    reportedFailures_.clear();
}

bool AF_STM::Resource_Remove(AF_SPRITE_ANI* player) {
    if (!player) return false;
    bool removed = Dic_Texture.erase(player->m_path_png) > 0;
    // The erase stands left of the ||, so it runs even when a texture was already removed.
    removed = Dic_Sprite.erase(player->m_path_spb) > 0 || removed;
    return removed;
}

std::string AF_STM::PATH_SA_Path(const std::string& filePath) {
    const std::string path = engine::Paths::StreamingAssetsDir() + "/" + filePath;
    return engine::Device::platform() == engine::RuntimePlatform::Android ? path : "file://" + path;
}
