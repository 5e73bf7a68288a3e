#pragma once
// AF_STM: the process-wide cache of parsed .spb files and their textures, so that every player
// showing a file shares one record and one texture and a file is parsed once while in use. Keys
// are the requested path cut before its first "."; the resource is "vesperin/" + key. Main
// thread only. Scene controllers empty it when they go; players keep what they hold.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/texture.hpp"
#include "sprite/af_sprite_data.hpp"

class AF_SPRITE_ANI;

class AF_STM {
public:
    static AF_STM& I();

    // The parsed file, or null when it is missing or fails to parse (never stored then; a parse
    // error is logged once per key until the cache is cleared).
    std::shared_ptr<AF_SPRITE_DATA> GetResource_Sprite(AF_SPRITE_ANI* player, const std::string& filePath);
    // The texture, or null; a missing texture is stored as absent and looked up again next time.
    std::shared_ptr<engine::Texture> GetResource_Texture(AF_SPRITE_ANI* player, const std::string& filePath);
    void Resource_Clear();
    bool Resource_Remove(AF_SPRITE_ANI* player);
    static std::string PATH_SA_Path(const std::string& filePath);

    // The key of a path: the part before its first ".".
    static std::string KeyOf(const std::string& filePath);

    std::map<std::string, std::shared_ptr<AF_SPRITE_DATA>> Dic_Sprite;
    std::map<std::string, std::shared_ptr<engine::Texture>> Dic_Texture;

private:
    std::set<std::string> reportedFailures_;
};
