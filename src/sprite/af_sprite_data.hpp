#pragma once
// AF_SPRITE_DATA: one parsed .spb sprite-animation file (modules of one texture, animations of
// layers and key frames, script values), shared through the cache AF_STM by every player that
// shows the file. The reader is the one owner of the format; the bytes come from outside, so
// every count and length is checked against what is left before anything is allocated.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "sprite/sprite_material.hpp"

// A map that keeps its keys in insertion order (the player lists ids and names as the file gave
// them, and module sequences walk the modules in file order).
template <class K, class V>
class OrderedMap {
public:
    // False (and nothing changes) when the key is already there.
    bool Add(const K& key, V value) {
        if (index_.count(key)) return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return true;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    // Position in insertion order, or -1.
    int IndexOf(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : int(it->second);
    }
    const std::vector<std::pair<K, V>>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void Clear() {
        items_.clear();
        index_.clear();
    }

private:
    std::vector<std::pair<K, V>> items_;
    std::unordered_map<K, size_t> index_;
};

struct SpriteColor32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const SpriteColor32&) const = default;
};

class AF_SPRITE_DATA {
public:
    static constexpr int kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kTwistFlag = 131072;  // 0x20000 in a layer's module reference
    static constexpr int kPlainTickBytes = 44;
    static constexpr int kTwistTickBytes = 76;

    struct MODULE {
        int L = 0, T = 0, R = 0, B = 0;
        int CX = 0, CY = 0;
        bool operator==(const MODULE&) const = default;
    };

    struct TICK {
        uint8_t TICK_TYPE = 0;
        int FRAME = 0;
        bool LINKNEXT = true;
        engine::Vec2 POS{};
        engine::Vec2 SCALE{};
        float ROT = 0;
        bool FLIP_X = false, FLIP_Y = false;
        int BLEND = 0;
        SpriteColor32 COLOR{};
        int TagFRAME = 0;
        engine::Vec2 LT{}, RT{}, LB{}, RB{};
        bool isEmpty = true;

        // Fills this working tick from the key frames a and b at frame (see the frame builder).
        void MiddleTick(const TICK& a, const TICK& b, float frame, bool& vertexChanged, bool& colorChanged, bool hold);
        bool SameKey(const TICK& o) const;  // every stored field equal; isEmpty not compared
    };

    struct LAYER {
        int MODULE_INDEX = 0;
        bool IS_TWIST = false;
        std::vector<TICK> TICK_ARRAY;
    };

    struct ANIMATION {
        int ID = 0;
        std::string DESC;
        int FPS = 20;
        int MAX_FRAME = 0;
        bool IS_FRAME_ANI = false;
        std::vector<LAYER> LAYER_ARRAY;
    };

    // An empty record; nothing is loaded.
    AF_SPRITE_DATA() = default;
    // Loads and parses the resource "vesperin/" + filePath (no extension). A missing resource
    // leaves the record empty; a file that fails to parse leaves it empty with error() set.
    explicit AF_SPRITE_DATA(const std::string& filePath);

    // Parses bytes into this (empty) record; false with error() naming field and offset.
    bool Parsing(std::span<const uint8_t> bytes);

    OrderedMap<int, MODULE> module_list;
    std::vector<int> module_array;
    // Animations live in `animations`; both maps point into it.
    OrderedMap<int, ANIMATION*> animations_id;
    OrderedMap<std::string, ANIMATION*> animations_name;
    OrderedMap<std::string, std::string> script_name;
    std::string img_Name;
    float img_Width = 0, img_Height = 0;
    bool isEmpty = true;
    std::shared_ptr<SpriteMaterial> m_material;

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    // The animation record by id or name, or null.
    ANIMATION* FindAnimation(int id) const;
    ANIMATION* FindAnimation(const std::string& name) const;
    size_t animationCount() const { return animations_.size(); }

private:
    std::vector<std::unique_ptr<ANIMATION>> animations_;
    std::string error_;
};
