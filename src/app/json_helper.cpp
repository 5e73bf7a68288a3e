/*
 * Strips default-valued members from a JSON tree before it is written and hands out the one shared
 * serializer.
 */
#include "app/json_helper.hpp"

void JsonSerializer::DropDefaults(nlohmann::json& j) {
    if (j.is_array()) {
        // Array elements are kept even when zero, since removing one would shift the rest.
        for (auto& e : j) DropDefaults(e);
        return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end();) {
        nlohmann::json& v = it.value();
        const bool isDefault = v.is_null() || (v.is_boolean() && !v.get<bool>()) ||
                               (v.is_number_integer() && v.get<int64_t>() == 0) ||
                               (v.is_number_unsigned() && v.get<uint64_t>() == 0) ||
                               (v.is_number_float() && v.get<double>() == 0.0);
        if (isDefault) {
            it = j.erase(it);
        } else {
            // An object emptied here stays: {"a":{"b":0}} becomes {"a":{}}.
            DropDefaults(v);
            ++it;
        }
    }
}

const JsonSerializer& JsonHelper::JsonSerializerSettings() {
    static const JsonSerializer settings;
    return settings;
}
