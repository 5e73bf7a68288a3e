#pragma once
// The shared JSON settings: the engine's vector, colour and rectangle values as objects, members
// holding their type's default left out when writing, and no type names in either direction, so
// reading never makes a type that the input names.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math.hpp"

namespace nlohmann {
template <> struct adl_serializer<engine::Vec2> {
    static void to_json(json& j, const engine::Vec2& v) { j = {{"x", v.x}, {"y", v.y}}; }
    static void from_json(const json& j, engine::Vec2& v) {
        v = {j.value("x", 0.f), j.value("y", 0.f)};
    }
};
template <> struct adl_serializer<engine::Vec3> {
    static void to_json(json& j, const engine::Vec3& v) { j = {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static void from_json(const json& j, engine::Vec3& v) {
        v = {j.value("x", 0.f), j.value("y", 0.f), j.value("z", 0.f)};
    }
};
template <> struct adl_serializer<engine::Color> {
    static void to_json(json& j, const engine::Color& c) { j = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
    static void from_json(const json& j, engine::Color& c) {
        c = {j.value("r", 0.f), j.value("g", 0.f), j.value("b", 0.f), j.value("a", 0.f)};
    }
};
template <> struct adl_serializer<engine::Rect> {
    static void to_json(json& j, const engine::Rect& r) {
        j = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    }
    static void from_json(const json& j, engine::Rect& r) {
        r = {j.value("x", 0.f), j.value("y", 0.f), j.value("width", 0.f), j.value("height", 0.f)};
    }
};
}  // namespace nlohmann

class JsonSerializer {
public:
    template <class T> std::string Serialize(const T& value) const {
        nlohmann::json j = value;
        DropDefaults(j);
        return j.dump();
    }
    // Throws nlohmann::json::exception for text that is not JSON or does not fit T. Members
    // such as "$type" are plain data here: they choose nothing.
    template <class T> T Deserialize(const std::string& text) const { return nlohmann::json::parse(text).get<T>(); }

    // Removes object members that hold null, false or zero (an empty text stays), recursively.
    static void DropDefaults(nlohmann::json& j);
};

class JsonHelper {
public:
    static const JsonSerializer& JsonSerializerSettings();
};
