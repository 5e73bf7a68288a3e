/*
 * Reads a JSON source into the model and derives a file's key from its path. ParseSource walks
 * modules, scripts and then animations down to their ticks, handing each tick to ReadTick together
 * with the one before it. Problems found by the checks here and errors raised by the JSON library
 * both leave as SourceError, so a caller has one type to expect for bad input.
 */
#include "spb_source.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace spbpack {
namespace {

using nlohmann::json;

// Rounds to the nearest 1/1024, halves away from zero: 1.5 becomes 1536 and -0.3 becomes -307.
int32_t Fixed(double v) { return int32_t(std::lround(v * kFixedOne)); }

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw SourceError(where + ": " + what); }

// A single number sets both halves, so a scale of 2 stores 2048 for x and y.
void ReadPair(const json& j, const std::string& where, int32_t& x, int32_t& y) {
    if (j.is_number()) {
        x = y = Fixed(j.get<double>());
        return;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) Fail(where, "expects [x, y]");
    x = Fixed(j[0].get<double>());
    y = Fixed(j[1].get<double>());
}

void ReadColor(const json& j, const std::string& where, Tick& t) {
    if (!j.is_string()) Fail(where, "a colour is a hex text RRGGBB or RRGGBBAA");
    const std::string s = j.get<std::string>();
    if (s.size() != 6 && s.size() != 8) Fail(where, "a colour is a hex text RRGGBB or RRGGBBAA");
    uint32_t v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) Fail(where, "bad hex digit in colour \"" + s + "\"");
        v = v * 16 + uint32_t(d);
    }
    // Six digits are moved up to make room for full alpha: FFD54F becomes 0xFFD54FFF. An alpha
    // inherited from the previous tick is therefore replaced too.
    if (s.size() == 6) v = v << 8 | 0xFF;
    t.r = uint8_t(v >> 24), t.g = uint8_t(v >> 16), t.b = uint8_t(v >> 8), t.a = uint8_t(v);
}

// A tick takes the previous tick's values for whatever it does not give, except the link.
Tick ReadTick(const json& j, const Tick& previous, const std::string& where) {
    if (!j.is_object()) Fail(where, "a tick is an object");
    Tick t = previous;
    t.link = true;
    // An unknown key ends in Fail, so a misspelt field stops the file instead of quietly keeping
    // the inherited value.
    for (const auto& [key, v] : j.items()) {
        const std::string at = where + "." + key;
        if (key == "frame") t.frame = v.get<int>();
        else if (key == "pos") ReadPair(v, at, t.posX, t.posY);
        else if (key == "scale") ReadPair(v, at, t.scaleX, t.scaleY);
        else if (key == "rot") t.rot = Fixed(v.get<double>());
        else if (key == "color") ReadColor(v, at, t);
        else if (key == "alpha") t.a = uint8_t(std::lround(std::clamp(v.get<double>(), 0.0, 1.0) * 255));
        else if (key == "link") t.link = v.get<bool>();
        else if (key == "flip") {
            // Both flags are set from the text, so "x" after a tick flipped "y" turns the y flip
            // off, and a text with neither letter clears both.
            const std::string f = v.get<std::string>();
            t.flipX = f.find('x') != std::string::npos;
            t.flipY = f.find('y') != std::string::npos;
        } else if (key == "tag") t.tag = v.get<int>();
        else if (key == "kind") t.kind = v.get<int>();
        else if (key == "blend") t.blend = v.get<int>();
        else if (key == "corners") {
            if (!v.is_array() || v.size() != 4) Fail(at, "expects four [x, y] corners: LT, RT, LB, RB");
            // Corner c fills slots 2c and 2c + 1, so RT, the second, lands in 2 and 3.
            for (int c = 0; c < 4; ++c) ReadPair(v[size_t(c)], at, t.corners[2 * c], t.corners[2 * c + 1]);
        } else Fail(at, "unknown field");
    }
    return t;
}

}  // namespace

SpbFile ParseSource(const std::string& text, const std::string& name) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        Fail(name, e.what());
    }
    SpbFile f;
    try {
        // Fields read with at() are required and throw when absent; those read with value() or
        // tested with contains() are optional.
        for (const json& m : root.at("modules")) {
            Module mod;
            mod.id = m.at("id").get<int>();
            mod.art = m.at("art").get<std::string>();
            if (m.contains("pivot")) {
                // Pivots are plain integers, not scaled by Fixed. The flag is what stops Pack from
                // putting the centre in their place, even for a given 0, 0.
                mod.pivotX = m["pivot"].at(0).get<int>();
                mod.pivotY = m["pivot"].at(1).get<int>();
                mod.pivotGiven = true;
            }
            f.modules.push_back(mod);
        }
        if (root.contains("scripts"))
            for (const json& s : root["scripts"]) f.scripts.emplace_back(s.at(0).get<std::string>(), s.at(1).get<std::string>());
        int ai = 0;
        for (const json& a : root.at("animations")) {
            // Messages number animations, layers and ticks by position from 0, not by id.
            const std::string where = name + ": animation " + std::to_string(ai++);
            Animation ani;
            ani.id = a.at("id").get<int>();
            ani.name = a.value("name", "");
            ani.fps = a.value("fps", 20);
            int li = 0;
            for (const json& l : a.at("layers")) {
                Layer layer;
                layer.module = l.at("module").get<int>();
                layer.twist = l.value("twist", false);
                // Declared per layer, so each layer starts from the defaults in Tick and inherits
                // nothing from the layer before. Ticks {"frame": 3} and {"rot": 1} give a second
                // tick with frame 3 and rot 1024.
                Tick previous;
                int ti = 0;
                for (const json& t : l.at("ticks")) {
                    previous = ReadTick(t, previous, where + " layer " + std::to_string(li) + " tick " + std::to_string(ti++));
                    layer.ticks.push_back(previous);
                }
                ani.layers.push_back(std::move(layer));
                ++li;
            }
            f.animations.push_back(std::move(ani));
        }
    } catch (const json::exception& e) {
        // A SourceError from Fail is not a json::exception, so it passes this handler and keeps
        // its more exact place.
        Fail(name, e.what());
    }
    return f;
}

std::string KeyOfSource(const std::string& relativePath) {
    const size_t slash = relativePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : relativePath.substr(0, slash);
    std::string file = relativePath.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string ext = ".json";
    // The <= also refuses a file called just ".json", which would leave an empty name.
    if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0)
        throw SourceError(relativePath + ": a source is a .json file");
    file.resize(file.size() - ext.size());
    // The extension is already cut, so any dot still found belongs to the name:
    // "ui/eye.catch.json" is refused.
    if (folder.find('.') != std::string::npos)
        throw SourceError(relativePath + ": a folder name holds a \".\", which cuts the file's key short");
    if (file.find('.') != std::string::npos)
        throw SourceError(relativePath + ": the file name holds a \".\", which cuts the file's key short");
    return folder.empty() ? file : folder + "/" + file;
}

}  // namespace spbpack
