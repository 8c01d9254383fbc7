#include "documents/sample_stroke.h"

#include <algorithm>
#include <cstdint>

namespace gesso {

namespace {

constexpr std::size_t kRecordBytes = 12;

std::int32_t int32At(platform::ByteView bytes, std::size_t at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void putInt32(platform::Bytes& out, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// The pressure the preview gives a point at the fraction t of the stroke's width: a ramp up to
// its peak at t = 0.26 and down to the end, lifted to 0.2 and boosted by 1.5 so most of the
// stroke is at full pressure.
float replayPressure(float t) {
    float envelope = t <= 0.26f ? t / 0.26f : (1.0f - t) / 0.74f;
    return std::clamp((0.8f * envelope + 0.2f) * 1.5f, 0.01f, 1.0f);
}

}  // namespace

std::vector<StrokeRecord> readStrokeRecords(platform::ByteView bytes) {
    std::vector<StrokeRecord> records;
    records.reserve(bytes.size() / kRecordBytes);
    for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
        records.push_back({int32At(bytes, at), int32At(bytes, at + 4), int32At(bytes, at + 8)});
    return records;
}

platform::Bytes writeStrokeRecords(const std::vector<StrokeRecord>& records) {
    platform::Bytes out;
    out.reserve(records.size() * kRecordBytes);
    for (const StrokeRecord& record : records) {
        putInt32(out, record.x);
        putInt32(out, record.y);
        putInt32(out, record.pressure);
    }
    return out;
}

std::vector<ReplayPoint> replayPoints(const std::vector<StrokeRecord>& records, int canvasWidth, int canvasHeight) {
    if (records.empty()) return {};
    // With no record but the first, the extent is 0 and the guard below applies.
    int w = records.size() > 1 ? records[1].x : 0;
    int h = records.size() > 1 ? records[1].y : 0;
    for (std::size_t i = 2; i < records.size(); ++i) {
        w = std::max(w, records[i].x);
        h = std::max(h, records[i].y);
    }
    const float spanX = static_cast<float>(w == 0 ? 1 : w);
    const float spanY = static_cast<float>(h == 0 ? 1 : h);
    const auto width = static_cast<float>(canvasWidth);
    const auto height = static_cast<float>(canvasHeight);

    std::vector<ReplayPoint> points;
    points.reserve(records.size() / 3 + 2);
    for (std::size_t i = 0; i < records.size(); i += 3) {
        const StrokeRecord& record = records[i];
        const auto rx = static_cast<float>(record.x);
        const auto ry = static_cast<float>(record.y);
        points.push_back({0.1f * width + rx * 0.65f * width / spanX, 0.4f * height + ry * 0.2f * height / spanY,
                          replayPressure(rx / spanX), 6});
    }
    if (points.size() == 1) points.push_back(points.front());
    points.front().code = 1;
    points.back().code = 5;
    return points;
}

}  // namespace gesso
