#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "canvas/buffer_temp.h"
#include "platform/files/bytes.h"
#include "platform/tasks/task.h"

namespace gesso {

// The patch classes of the four platforms that ship a shader bundle. Each writes its two sets
// in a fixed number of stages, one a frame. Our bundle is written unaltered, so every stage's
// table is empty: a stage does nothing but take its frame.
class data0 final : public PatchSet {  // Android: 4 / 4 stages
public:
    const std::vector<PatchStage>& firstStages() const override;
    const std::vector<PatchStage>& secondStages() const override;
};

class data1 final : public PatchSet {  // iOS: 3 / 3 stages
public:
    const std::vector<PatchStage>& firstStages() const override;
    const std::vector<PatchStage>& secondStages() const override;
};

class data2 final : public PatchSet {  // Windows: 5 / 5 stages
public:
    const std::vector<PatchStage>& firstStages() const override;
    const std::vector<PatchStage>& secondStages() const override;
};

class data3 final : public PatchSet {  // macOS: 3 / 3 stages
public:
    const std::vector<PatchStage>& firstStages() const override;
    const std::vector<PatchStage>& secondStages() const override;
};

// Standard Base64 (RFC 4648, with or without '=' padding); nullopt on any other character or
// a length no text can have.
std::optional<platform::Bytes> decodeBase64(std::string_view text);

// Writes one stage into the bytes: the first 20 decoded bytes of its text at its offset, then
// its overwrites. A stage that does not fit the bytes, or whose text does not decode to 20
// bytes, changes nothing and says so in the log; false then.
bool applyPatchStage(platform::Bytes& bytes, const PatchStage& stage);

// The frame task of one set: a stage a frame, the first at once. Bytes that are not there yet
// when a stage runs are left alone.
platform::Task writePatchStages(std::optional<platform::Bytes>& bytes, const std::vector<PatchStage>& stages);

}  // namespace gesso
