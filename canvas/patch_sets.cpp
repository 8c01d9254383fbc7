/*
 * Writes patches into the engine's dataBytes, stage by stage: a run of decoded Base64 at an
 * offset, then single bytes placed relative to the same offset. set_data0 and set_data1 hand a
 * class's stage list to writePatchStages, which tries one stage and then gives up a frame. The
 * classes here return lists of empty stages, so their tasks change no byte and only spend the
 * frames.
 */
#include "canvas/patch_sets.h"

#include <array>
#include <string>

#include "platform/core/log.h"

namespace gesso {

using namespace platform;

namespace {

constexpr std::size_t kPatchBytes = 20;

// The tables are static, so the returned reference stays good while a task runs over many frames.
// A count above 5 makes at() throw.
const std::vector<PatchStage>& emptyStages(std::size_t count) {
    // One table per count, built once: an empty stage has no text and no overwrites.
    static const std::array<std::vector<PatchStage>, 6> tables = {
        std::vector<PatchStage>(0), std::vector<PatchStage>(1), std::vector<PatchStage>(2),
        std::vector<PatchStage>(3), std::vector<PatchStage>(4), std::vector<PatchStage>(5)};
    return tables.at(count);
}

// '=' also gives -1, so padding anywhere but at the end of a text makes the decoding fail.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

const std::vector<PatchStage>& data0::firstStages() const { return emptyStages(4); }
const std::vector<PatchStage>& data0::secondStages() const { return emptyStages(4); }
const std::vector<PatchStage>& data1::firstStages() const { return emptyStages(3); }
const std::vector<PatchStage>& data1::secondStages() const { return emptyStages(3); }
const std::vector<PatchStage>& data2::firstStages() const { return emptyStages(5); }
const std::vector<PatchStage>& data2::secondStages() const { return emptyStages(5); }
const std::vector<PatchStage>& data3::firstStages() const { return emptyStages(3); }
const std::vector<PatchStage>& data3::secondStages() const { return emptyStages(3); }

std::optional<Bytes> decodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // Four characters carry three bytes; a single one left over has only 6 bits, too few for a
    // byte.
    if (text.size() % 4 == 1) return std::nullopt;
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value = base64Value(c);
        if (value < 0) return std::nullopt;
        // "TQ" gives 19 and 16: bits is 19 * 64 + 16 = 1232 with count 12, so 1232 >> 4 = 77 goes
        // out and 4 bits stay unused. At most 12 bits are pending at a time, so older ones may
        // shift out of the top.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xffu));
        }
    }
    return out;
}

bool applyPatchStage(Bytes& bytes, const PatchStage& stage) {
    std::optional<Bytes> decoded;
    if (!stage.base64.empty()) {
        decoded = decodeBase64(stage.base64);
        if (!decoded || decoded->size() < kPatchBytes) {
            logWarning("shader bundle patch: a stage's text is not Base64 of ", kPatchBytes, " bytes; stage skipped");
            return false;
        }
    }
    // Check every write before the first, so that a stage applies whole or not at all.
    std::size_t end = decoded ? stage.offset + kPatchBytes : 0;
    // With text at offset 100 end starts at 120; an overwrite at position 30 raises it to 131.
    for (const auto& [position, value] : stage.overwrites) end = std::max(end, stage.offset + position + 1);
    // A stage without text or overwrites has end 0, so only the second test catches its offset
    // lying beyond the bytes.
    if (end > bytes.size() || stage.offset > bytes.size()) {
        logWarning("shader bundle patch: a stage writes up to byte ", end, " of ", bytes.size(), "; stage skipped");
        return false;
    }
    if (decoded) std::copy_n(decoded->begin(), kPatchBytes, bytes.begin() + static_cast<std::ptrdiff_t>(stage.offset));
    // The overwrites follow the text, so they win where both reach the same byte.
    for (const auto& [position, value] : stage.overwrites) bytes[stage.offset + position] = value;
    return true;
}

// The task holds references across its frames: the optional and the stage list must both outlive
// it.
Task writePatchStages(std::optional<Bytes>& bytes, const std::vector<PatchStage>& stages) {
    for (const PatchStage& stage : stages) {
        // The bytes are tested anew for each stage because they may come or go between frames. A
        // skipped stage does not stop the later ones.
        if (bytes) (void)applyPatchStage(*bytes, stage);
        co_await nextFrame();
    }
}

Task PatchSet::set_data0(bufferTemp& engine) const { return writePatchStages(engine.dataBytes, firstStages()); }
Task PatchSet::set_data1(bufferTemp& engine) const { return writePatchStages(engine.dataBytes, secondStages()); }

}  // namespace gesso
