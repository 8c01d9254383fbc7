/*
 * Pins down how records turn into JSON text and back. A record lists its keys and member pointers
 * in fields(); toJson walks that list to write, and fromJson fills an existing object, so the
 * values it held before the call stand in for keys that are absent or skipped. The tests compare
 * exact text, read written text back, and then feed wrong kinds, numbers out of range, bad UTF-8
 * and malformed text. A wrong value costs just its own key, while malformed text fails the whole
 * read and leaves the object unchanged.
 */
#include "platform/records/json_record.h"

#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A record nested in Sample both as a list element and as a plain member. Its defaults of 2 and
// {1, 2} differ from zero, so a field that was skipped can be told from one that was cleared.
struct Stroke {
    int count = 2;
    Vec2 start{1, 2};
    static constexpr auto fields() {
        return std::tuple{field("count", &Stroke::count), field("start", &Stroke::start)};
    }
};

// Declared in an order other than alphabetical, to see that the order is kept.
struct Sample {
    int zeta = 1;
    float alpha = 0.5f;
    double mid = 0.25;
    bool flag = false;
    std::string name = "x";
    Color color{0.1f, 0.2f, 0.3f, 1};
    Vec3 axis{0, 1, 0};
    Vec4 uv{1, 1, 0, 0};
    std::vector<float> weights{0.1f, 0.2f};
    std::vector<Stroke> strokes;
    Stroke last;
    static constexpr auto fields() {
        return std::tuple{
            field("zeta", &Sample::zeta),       field("alpha", &Sample::alpha), field("mid", &Sample::mid),
            field("flag", &Sample::flag),       field("name", &Sample::name),   field("color", &Sample::color),
            field("axis", &Sample::axis),       field("uv", &Sample::uv),       field("weights", &Sample::weights),
            field("strokes", &Sample::strokes), field("last", &Sample::last)};
    }
};

TEST(JsonRecord, WritesEveryKindInDeclarationOrderWithShortFloats) {
    Sample sample;
    // The list starts empty in Sample, so one element is added here to show how a record inside an
    // array is written.
    sample.strokes = {Stroke{3, {0.5f, 0}}};
    // Whole floats keep a decimal part (1.0) while ints do not (1), and 0.1f comes out as 0.1
    // instead of the longer decimal that its double value would give.
    EXPECT_EQ(toJson(sample),
              "{\"zeta\":1,\"alpha\":0.5,\"mid\":0.25,\"flag\":false,\"name\":\"x\","
              "\"color\":{\"r\":0.1,\"g\":0.2,\"b\":0.3,\"a\":1.0},\"axis\":{\"x\":0.0,\"y\":1.0,\"z\":0.0},"
              "\"uv\":{\"x\":1.0,\"y\":1.0,\"z\":0.0,\"w\":0.0},\"weights\":[0.1,0.2],"
              "\"strokes\":[{\"count\":3,\"start\":{\"x\":0.5,\"y\":0.0}}],"
              "\"last\":{\"count\":2,\"start\":{\"x\":1.0,\"y\":2.0}}}");
    EXPECT_NE(toJsonPretty(sample).find("\n  \"zeta\": 1,"), std::string::npos);
}

TEST(JsonRecord, ReadsBackWhatItWrote) {
    Sample written;
    written.zeta = -7;
    written.alpha = 0.83f;
    // One third has no finite binary or short decimal form, so the double must be written with
    // enough digits to come back as the same value.
    written.mid = 1.0 / 3.0;
    written.flag = true;
    // Holds a multi-byte UTF-8 character and quotes, so both the raw bytes and the escaping have
    // to survive.
    written.name = "\xE7\x94\xBB \"quoted\"";
    written.color = {0.76f, 0.76f, 0.76f, 0.5f};
    // Sample starts with two weights, so the empty array has to replace the list in the object
    // being read; skipping it would leave 0.1 and 0.2 there.
    written.weights = {};
    written.strokes = {Stroke{1, {2, 3}}, Stroke{4, {5, 6}}};
    written.last.count = 9;
    Sample read;
    ASSERT_TRUE(fromJson(toJson(written), read).ok());
    // Comparing the two texts covers all the fields at once; the checks below then name single
    // values, so an error made alike in both directions would show.
    EXPECT_EQ(toJson(read), toJson(written));
    EXPECT_EQ(read.alpha, 0.83f);
    EXPECT_EQ(read.mid, 1.0 / 3.0);
    EXPECT_TRUE(read.weights.empty());
    ASSERT_EQ(read.strokes.size(), 2u);
    EXPECT_EQ(read.strokes[1].start, (Vec2{5, 6}));
}

TEST(JsonRecord, EveryFloatRoundTripsExactly) {
    struct One {
        float v = 0;
        static constexpr auto fields() { return std::tuple{field("v", &One::v)}; }
    };
    // The fixed seed gives the same 20000 bit patterns in each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Edge values: negative zero, the largest finite float, the smallest normal one, subnormals
    // down to 1.4e-45, and 16777217, which is 2^24 + 1 and already rounds to 16777216 as a float.
    std::vector<float> values = {0.1f, 0.719f, 1e-38f, 3.4028235e38f, -0.0f, 1.17549435e-38f, 1.4e-45f, 16777217.0f};
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits also form NaN and infinities, which JSON numbers cannot express. The last
        // line of the test shows NaN written as null.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float value : values) {
        One read{};
        ASSERT_TRUE(fromJson(toJson(One{value}), read).ok());
        // Compares bits because == would accept 0.0 where -0.0 was written.
        ASSERT_EQ(std::memcmp(&read.v, &value, sizeof value), 0) << value << " -> " << toJson(One{value});
    }
    EXPECT_EQ(toJson(One{0.1f}), "{\"v\":0.1}");
    EXPECT_EQ(toJson(One{std::numeric_limits<float>::quiet_NaN()}), "{\"v\":null}");
}

TEST(JsonRecord, FillsOnlyThePresentKeysAndSkipsWrongKinds) {
    Sample sample;
    // Each key of the wrong kind is skipped and its field keeps its value; the good keys are read.
    ASSERT_TRUE(fromJson(R"({"zeta":"12", "alpha":2, "mid":null, "flag":1, "name":5,
                            "color":{"r":1, "g":"no"}, "axis":[1,2,3], "uv":{"w":7},
                            "weights":[1, "x"], "strokes":{"count":1}, "last":{"count":2.5, "start":{"y":9}},
                            "unknown":true})",
                         sample)
                    .ok());
    EXPECT_EQ(sample.zeta, 1);
    EXPECT_EQ(sample.alpha, 2.0f);
    EXPECT_EQ(sample.mid, 0.25);
    // The number 1 is not taken as true.
    EXPECT_FALSE(sample.flag);
    EXPECT_EQ(sample.name, "x");
    // A nested object is filled key by key: r becomes 1, the text given for g is skipped so 0.2
    // stays, and b and a are absent and keep their values.
    EXPECT_EQ(sample.color, (Color{1, 0.2f, 0.3f, 1}));
    // A vector is read from an object with x, y and z; an array of three numbers is the wrong
    // kind.
    EXPECT_EQ(sample.axis, (Vec3{0, 1, 0}));
    EXPECT_EQ(sample.uv, (Vec4{1, 1, 0, 7}));
    // One bad element rejects the whole list, so the 1 before "x" must not have been stored.
    EXPECT_EQ(sample.weights, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(sample.strokes.empty());
    // 2.5 is not whole, so count stays 2, yet the start beside it is still read: y becomes 9 and x
    // stays 1.
    EXPECT_EQ(sample.last.count, 2);
    EXPECT_EQ(sample.last.start, (Vec2{1, 9}));
}

TEST(JsonRecord, IntegersMustBeWholeAndInRange) {
    struct Ints {
        int a = 5, b = 5, c = 5, d = 5, e = 5;
        static constexpr auto fields() {
            return std::tuple{field("a", &Ints::a), field("b", &Ints::b), field("c", &Ints::c), field("d", &Ints::d),
                              field("e", &Ints::e)};
        }
    };
    Ints ints;
    // a is one above the largest 32-bit int and b one below the smallest, while d is exactly the
    // smallest and must be accepted. e shows that 3.0 counts as whole in spite of its decimal
    // point.
    ASSERT_TRUE(fromJson(R"({"a":2147483648, "b":-2147483649, "c":1e30, "d":-2147483648, "e":3.0})", ints).ok());
    EXPECT_EQ(ints.a, 5);
    EXPECT_EQ(ints.b, 5);
    EXPECT_EQ(ints.c, 5);
    EXPECT_EQ(ints.d, std::numeric_limits<int>::min());
    EXPECT_EQ(ints.e, 3);

    struct Floats {
        float f = 1;
        static constexpr auto fields() { return std::tuple{field("f", &Floats::f)}; }
    };
    Floats floats;
    // 1e300 fits a double, so the text is valid, but it exceeds the float maximum of about 3.4e38,
    // so the key is skipped and f keeps 1.
    ASSERT_TRUE(fromJson(R"({"f":1e300})", floats).ok());
    EXPECT_EQ(floats.f, 1.0f);
}

TEST(JsonRecord, SkippedKeysAreNamedAndCanTakeADefault) {
    Sample sample;
    std::vector<SkippedKey> skipped;
    ASSERT_TRUE(fromJson(R"({"name":5, "zeta":"12", "alpha":0.75, "last":[]})", sample, skipped).ok());
    // alpha is read normally, which leaves zeta, name and last, whose empty array is not an
    // object.
    ASSERT_EQ(skipped.size(), 3u);
    // In the record's field order, whatever the order of the text.
    EXPECT_EQ(skipped[0].name, "zeta");
    EXPECT_EQ(skipped[0].expected, "a whole number within range");
    EXPECT_EQ(skipped[1].name, "name");
    EXPECT_EQ(skipped[1].expected, "a string");
    EXPECT_EQ(skipped[2].name, "last");

    Sample defaults;
    defaults.zeta = 42;
    defaults.name = "standard";
    Sample read;
    // Differs from both the default 42 and the class's own 1, so the check below shows that a
    // skipped key takes its value from defaults and does not keep what the object held.
    read.zeta = 7;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(
        fromJsonWithDefaults(R"({"zeta":true, "name":"kept", "alpha":"x"})", read, defaults, "sample.json").ok());
    // Ends the capture, so messages from the later failing call are not part of this log.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.zeta, 42);
    EXPECT_EQ(read.name, "kept");
    EXPECT_EQ(read.alpha, 0.5f);
    EXPECT_NE(log.find("sample.json: \"zeta\" is not a whole number within range; 42 is used"), std::string::npos)
        << log;
    EXPECT_NE(log.find("sample.json: \"alpha\" is not a number within range; 0.5 is used"), std::string::npos) << log;
    // 1e400 overflows even a double, so this is a failure of the whole text and not a skipped key
    // as 1e300 is for a float.
    EXPECT_FALSE(fromJsonWithDefaults("{\"zeta\": 1e400}", read, defaults, "sample.json").ok())
        << "a number beyond a double is no JSON text";
}

TEST(JsonRecord, TextThatIsNoUtf8IsWrittenNotThrownOver) {
    // A path from a file system that does not use UTF-8 must not stop a settings save.
    Sample sample;
    // The bytes 0xff and 0xfe cannot occur in UTF-8. Each one is replaced by U+FFFD, three bytes
    // long, so the name read back below is four bytes longer and not equal to the original.
    sample.name = "lib/\xff\xfe.img";
    std::string text;
    EXPECT_NO_THROW(text = toJson(sample));
    // Overwrites the compact text, so the read below parses the indented form.
    EXPECT_NO_THROW(text = toJsonPretty(sample));
    Sample read;
    ASSERT_TRUE(fromJson(text, read).ok());
    EXPECT_EQ(read.name, "lib/\xef\xbf\xbd\xef\xbf\xbd.img");
}

TEST(JsonRecord, TextThatIsNotOneObjectFailsAndChangesNothing) {
    for (const char* text : {"", "[1,2]", "\"text\"", "42", "null", "{\"zeta\":3", "{\"zeta\":3} trailing", "\xff",
                             "{\"zeta\": 1e400}", "{\"mid\": -1e999}"}) {
        Sample sample;
        Status read = fromJson(text, sample);
        EXPECT_FALSE(read.ok()) << text;
        // Some of these texts hold a readable zeta of 3 before the error, so a reader that
        // assigned fields while still parsing would fail here.
        EXPECT_EQ(sample.zeta, 1) << text;
    }
}

}  // namespace
}  // namespace platform
