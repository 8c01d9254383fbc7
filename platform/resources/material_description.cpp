/*
 * Turns the JSON text of a material into typed properties and back. parse() walks the groups of
 * the object, checks each against kGroups, and lets readValue() pick the variant alternative from
 * the group name; toJson() goes the other way and picks the group from the alternative held. The
 * first error ends parsing, so a caller gets a whole description or a message, not a partial one.
 */
#include "platform/resources/material_description.h"

#include <nlohmann/json.hpp>

#include "platform/records/json_record.h"

namespace platform {

namespace {

// Requires an array of exactly four numbers, so a colour given as [1, 1, 1] is refused rather than
// filled up with a default alpha.
Result<Vec4> fourNumbers(const OrderedJson& json, const std::string& name) {
    if (!json.is_array() || json.size() != 4) return fail("material property " + name + " needs 4 numbers");
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!json[i].is_number()) return fail("material property " + name + " needs 4 numbers");
        v[i] = json[i].get<float>();
    }
    return Vec4{v[0], v[1], v[2], v[3]};
}

OrderedJson fourToJson(float a, float b, float c, float d) {
    return OrderedJson::array({floatToJson(a), floatToJson(b), floatToJson(c), floatToJson(d)});
}

// The group name alone settles the type: 1 under "floats" becomes a float, under "ints" an int.
// Whatever matches no branch is read as a texture, so parse() must reject unknown groups first,
// and a group added to kGroups needs its own branch here.
Result<MaterialValue> readValue(std::string_view group, const OrderedJson& json, const std::string& name) {
    if (group == "floats") {
        if (!json.is_number()) return fail("material property " + name + " needs a number");
        return MaterialValue(json.get<float>());
    }
    if (group == "ints") {
        // A number written as 1.0 is held as floating point by the JSON library and fails here,
        // though its value is whole.
        if (!json.is_number_integer()) return fail("material property " + name + " needs an integer");
        // Read at 64 bits so that 3000000000 meets the range check instead of being wrapped by a
        // narrowing to int.
        auto value = json.get<std::int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) return fail("material property " + name + " is out of range");
        return MaterialValue(static_cast<int>(value));
    }
    if (group == "colors" || group == "vectors") {
        Result<Vec4> v = fourNumbers(json, name);
        if (!v) return v.error();
        // Both groups hold four numbers; the alternative chosen here is what lets toJson() write
        // the property back to the right group.
        if (group == "colors") return MaterialValue(Color{v->x, v->y, v->z, v->w});
        return MaterialValue(*v);
    }
    if (group == "floatArrays") {
        if (!json.is_array()) return fail("material property " + name + " needs an array of numbers");
        std::vector<float> values;
        for (const OrderedJson& item : json) {
            if (!item.is_number()) return fail("material property " + name + " needs an array of numbers");
            values.push_back(item.get<float>());
        }
        return MaterialValue(std::move(values));
    }
    if (!json.is_string() || json.get<std::string>().empty())
        return fail("material property " + name + " needs an image name");
    return MaterialValue(MaterialTexture{json.get<std::string>()});
}

constexpr const char* kGroups[] = {"floats", "ints", "colors", "vectors", "floatArrays", "textures"};

}  // namespace

// A linear search by exact name. The pointer leads into properties, so adding or removing entries
// can invalidate it.
const MaterialProperty* MaterialDescription::find(std::string_view name) const {
    for (const MaterialProperty& property : properties)
        if (property.name == name) return &property;
    return nullptr;
}

Result<MaterialDescription> MaterialDescription::parse(std::string_view text) {
    Result<OrderedJson> json = parseJsonObject(text);
    if (!json) return fail("material: " + json.message());
    MaterialDescription description;
    auto program = json->find("program");
    if (program == json->end() || !program->is_string() || program->get<std::string>().empty())
        return fail("material: no program named");
    description.program = program->get<std::string>();

    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& group = it.key();
        if (group == "program") continue;
        if (std::find(std::begin(kGroups), std::end(kGroups), group) == std::end(kGroups))
            return fail("material: unknown group " + group);
        if (!it.value().is_object()) return fail("material: " + group + " is not an object");
        for (auto property = it.value().begin(); property != it.value().end(); ++property) {
            // find() covers the groups read so far, so one name under both "floats" and "ints" is
            // an error; names are unique across kinds, not just within a group.
            if (description.find(property.key()) != nullptr)
                return fail("material: property " + property.key() + " is given twice");
            Result<MaterialValue> value = readValue(group, property.value(), property.key());
            if (!value) return fail("material: " + value.message());
            description.properties.push_back({property.key(), std::move(*value)});
        }
    }
    return description;
}

// Indexing a missing group creates it, so a kind without properties is not written.
std::string MaterialDescription::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["program"] = program;
    for (const MaterialProperty& property : properties) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, float>)
                    json["floats"][property.name] = floatToJson(value);
                else if constexpr (std::is_same_v<T, int>)
                    json["ints"][property.name] = value;
                else if constexpr (std::is_same_v<T, Color>)
                    json["colors"][property.name] = fourToJson(value.r, value.g, value.b, value.a);
                else if constexpr (std::is_same_v<T, Vec4>)
                    json["vectors"][property.name] = fourToJson(value.x, value.y, value.z, value.w);
                else if constexpr (std::is_same_v<T, std::vector<float>>) {
                    OrderedJson array = OrderedJson::array();
                    for (float v : value) array.push_back(floatToJson(v));
                    json["floatArrays"][property.name] = array;
                } else
                    json["textures"][property.name] = value.imageName;
            },
            property.value);
    }
    return json.dump(2);
}

}  // namespace platform
