#pragma once

#include <tuple>

#include "platform/math/vec.h"

namespace platform {

// One field of a record: its key in the JSON text and the member it maps to.
template <class Record, class Member>
struct Field {
    const char* name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(const char* name, Member Record::*member) {
    return {name, member};
}

// A record lists its fields once, in declaration order, which is also the key order of its JSON:
//
//   struct Margins {
//       int left = 0;
//       float scale = 1;
//       static constexpr auto fields() {
//           return std::tuple{field("left", &Margins::left), field("scale", &Margins::scale)};
//       }
//   };
//
// Types that cannot carry a fields() function (the math types) describe theirs here.
template <class T>
struct RecordFields;

template <>
struct RecordFields<Vec2> {
    static constexpr auto fields() { return std::tuple{field("x", &Vec2::x), field("y", &Vec2::y)}; }
};
template <>
struct RecordFields<Vec3> {
    static constexpr auto fields() {
        return std::tuple{field("x", &Vec3::x), field("y", &Vec3::y), field("z", &Vec3::z)};
    }
};
template <>
struct RecordFields<Vec4> {
    static constexpr auto fields() {
        return std::tuple{field("x", &Vec4::x), field("y", &Vec4::y), field("z", &Vec4::z), field("w", &Vec4::w)};
    }
};
template <>
struct RecordFields<Color> {
    static constexpr auto fields() {
        return std::tuple{field("r", &Color::r), field("g", &Color::g), field("b", &Color::b), field("a", &Color::a)};
    }
};

template <class T>
concept Record = requires {
    T::fields();
}
|| requires { RecordFields<T>::fields(); };

template <Record T>
constexpr auto fieldsOf() {
    if constexpr (requires { T::fields(); })
        return T::fields();
    else
        return RecordFields<T>::fields();
}

}  // namespace platform
