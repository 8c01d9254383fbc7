#include "documents/sample_stroke.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resources/builtin_resources.h"

namespace gesso {
namespace {

TEST(SampleStrokeTest, RecordsAreLittleEndianInt32Triples) {
    const std::vector<StrokeRecord> records = {{1, 2, 3}, {-1, 0x01020304, 1023}, {2147483647, -2147483647 - 1, 0}};
    platform::Bytes bytes = writeStrokeRecords(records);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ((platform::Bytes(bytes.begin() + 12, bytes.begin() + 20)),
              (platform::Bytes{0xff, 0xff, 0xff, 0xff, 0x04, 0x03, 0x02, 0x01}));

    for (std::size_t extra : {0u, 1u, 11u}) {
        platform::Bytes withTail = bytes;
        withTail.insert(withTail.end(), extra, 0x7f);  // a partial record is ignored
        std::vector<StrokeRecord> read = readStrokeRecords(withTail);
        ASSERT_EQ(read.size(), records.size()) << extra;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].x, records[i].x);
            EXPECT_EQ(read[i].y, records[i].y);
            EXPECT_EQ(read[i].pressure, records[i].pressure);
        }
    }
    EXPECT_TRUE(readStrokeRecords({}).empty());
}

TEST(SampleStrokeTest, ReplaySendsEveryThirdPointScaledIntoTheBand) {
    // Ten records; the first lies outside the others' extent, which it does not widen.
    std::vector<StrokeRecord> records = {{500, 900, 0}};
    for (int i = 1; i < 10; ++i) records.push_back({i * 25, i * 10, 0});  // w = 225, h = 90
    const std::vector<ReplayPoint> points = replayPoints(records, 500, 200);
    ASSERT_EQ(points.size(), 4u);  // records 0, 3, 6 and 9
    const std::vector<int> codes = {1, 6, 6, 5};
    const std::vector<int> sources = {0, 3, 6, 9};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const StrokeRecord& r = records[static_cast<std::size_t>(sources[i])];
        const float t = static_cast<float>(r.x) / 225.0f;
        const float e = t <= 0.26f ? t / 0.26f : (1 - t) / 0.74f;
        EXPECT_EQ(points[i].code, codes[i]) << i;
        EXPECT_FLOAT_EQ(points[i].x, 50.0f + static_cast<float>(r.x) * 325.0f / 225.0f) << i;
        EXPECT_FLOAT_EQ(points[i].y, 80.0f + static_cast<float>(r.y) * 40.0f / 90.0f) << i;
        EXPECT_FLOAT_EQ(points[i].p, std::clamp((0.8f * e + 0.2f) * 1.5f, 0.01f, 1.0f)) << i;
    }
    EXPECT_FLOAT_EQ(points[3].x, 375.0f);  // the right end of the band: 0.75 of the width
    EXPECT_FLOAT_EQ(points[3].y, 120.0f);  // the top of the band: 0.6 of the height
    EXPECT_FLOAT_EQ(points[3].p, 0.3f);    // (0.8 * 0 + 0.2) * 1.5 at the end
    EXPECT_FLOAT_EQ(points[0].p, 0.01f);   // the first record lies beyond w: e < 0, held at the least pressure
}

TEST(SampleStrokeTest, ThePressurePeaksAtAQuarterOfTheWidth) {
    struct Case {
        int x;
        float p;
    };
    // w = 100 from the records after the first.
    for (Case c : {Case{0, 0.3f}, Case{13, 0.9f}, Case{26, 1.0f}, Case{100, 0.3f}, Case{200, 0.01f}}) {
        const std::vector<StrokeRecord> records = {{c.x, 0, 0}, {100, 10, 0}};
        EXPECT_NEAR(replayPoints(records, 500, 200).front().p, c.p, 1e-5f) << c.x;
    }
}

TEST(SampleStrokeTest, DegenerateStrokesStillStartAndEnd) {
    EXPECT_TRUE(replayPoints({}, 500, 200).empty());

    const std::vector<ReplayPoint> single = replayPoints({{40, 30, 0}}, 500, 200);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].code, 1);
    EXPECT_EQ(single[1].code, 5);
    EXPECT_FLOAT_EQ(single[0].x, single[1].x);

    // A flat recording has h = 0: scaled by 1, never divided by 0.
    const std::vector<ReplayPoint> flat = replayPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, 500, 200);
    ASSERT_EQ(flat.size(), 2u);
    for (const ReplayPoint& point : flat) {
        EXPECT_FLOAT_EQ(point.y, 80.0f);
        EXPECT_TRUE(point.x >= 50.0f && point.x <= 375.0f) << point.x;
    }
}

TEST(SampleStrokeTest, TheBuiltInStrokeIsASidewaysSAcrossTheBand) {
    platform::Result<platform::Bytes> bytes = platform::loadResourceBytes("pointlist");
    ASSERT_TRUE(bytes) << bytes.message();
    ASSERT_EQ(bytes->size() % 12, 0u);
    const std::vector<StrokeRecord> records = readStrokeRecords(*bytes);
    ASSERT_GE(records.size(), 100u);
    ASSERT_LE(records.size(), 200u);

    const std::vector<ReplayPoint> points = replayPoints(records, 500, 200);
    ASSERT_GE(points.size(), 30u);
    float highest = 0, lowest = 200;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ReplayPoint& p = points[i];
        EXPECT_TRUE(p.x >= 49.9f && p.x <= 375.1f && p.y >= 79.9f && p.y <= 120.1f) << i << ": " << p.x << ", " << p.y;
        if (i > 0) {
            EXPECT_GT(p.x, points[i - 1].x) << "the stroke goes left to right";
        }
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_GT(highest - lowest, 30.0f);  // the S takes most of the band's 40 pixels
    // Up first, then down: the highest point comes before the lowest.
    auto top = std::max_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    auto bottom = std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_LT(top - points.begin(), bottom - points.begin());
    // The recorded pressure varies (the replay ignores it, but it is a real recording).
    auto [minP, maxP] =
        std::minmax_element(records.begin(), records.end(), [](auto& a, auto& b) { return a.pressure < b.pressure; });
    EXPECT_GT(maxP->pressure - minP->pressure, 500);
}

}  // namespace
}  // namespace gesso
