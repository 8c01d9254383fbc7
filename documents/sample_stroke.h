#pragma once

#include <vector>

#include "platform/files/bytes.h"

namespace gesso {

// One point of the recorded sample stroke: position and pressure in the recording's own units.
struct StrokeRecord {
    int x = 0, y = 0, pressure = 0;
};

// The stroke file is a run of 12-byte records, each three little-endian int32 (x, y, pressure),
// with no header. A partial record at the end is ignored.
std::vector<StrokeRecord> readStrokeRecords(platform::ByteView bytes);
platform::Bytes writeStrokeRecords(const std::vector<StrokeRecord>& records);

// A point for the stroke queue: canvas pixels, a pressure in 0.01..1 and the queue code
// (1 start, 6 sample, 5 end).
struct ReplayPoint {
    float x = 0, y = 0, p = 0;
    int code = 0;
};

// The points a brush preview replays on a canvas of the given size: every third record (0, 3,
// 6, ...), the recording scaled into the band from 10% to 75% of the width and from 40% to 60%
// of the height, with w and h the largest x and y of all records but the first. The recorded
// pressure is not used: the pressure rises over the first 26% of the width and falls over the
// rest, so every brush shows its thin start, full body and tapering end.
//
// A w or h of 0 (a single record, or a flat recording) scales by 1 in place of dividing by 0.
// A stroke of one point is sent as that point twice, with the start code and the end code, so
// the stroke engine always sees a stroke end.
std::vector<ReplayPoint> replayPoints(const std::vector<StrokeRecord>& records, int canvasWidth, int canvasHeight);

}  // namespace gesso
