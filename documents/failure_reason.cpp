/*
 * Turns a free-text failure message into one of a fixed set of string keys by searching it for
 * known phrases, in table order. A compile-time check ties the table to the list of keys that
 * callers can ask for, so a rule cannot give an unlisted key. The path check at the end words its
 * own failures with phrases from the same table, so its result can go straight into the lookup.
 */
#include "documents/failure_reason.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace gesso {

namespace {

// The search is case-sensitive, so a phrase must be spelled exactly as the message has it: "is a
// directory" would not match "Is a directory".
struct ReasonRule {
    std::string_view says;  // a part of the message
    std::string_view reason;
};

// The first rule whose text the message holds decides, so the system's error texts (which end
// the message and say what really happened) come before the readers' wordings, and the specific
// before the general.
constexpr std::array kRules = std::to_array<ReasonRule>({
    {"No such file or directory", "reason_missing"},
    {"Is a directory", "reason_folder"},
    {"not a file", "reason_folder"},
    {"Not a directory", "reason_bad_folder"},
    {"File name too long", "reason_bad_folder"},
    {"a folder with an empty path", "reason_bad_folder"},
    {"a file has that name", "reason_bad_folder"},
    {"Permission denied", "reason_permission"},
    {"Operation not permitted", "reason_permission"},
    {"Read-only file system", "reason_read_only"},
    {"No space left on device", "reason_disk_full"},
    {"Disk quota exceeded", "reason_disk_full"},
    {"File too large", "reason_disk_full"},
    {"Cannot allocate memory", "reason_memory"},
    {"no memory", "reason_memory"},
    {"Input/output error", "reason_unreadable"},
    {"most layers", "reason_too_many_layers"},
    {"largest side", "reason_too_large"},
    {"largest sheet", "reason_too_large"},
    {"truncated", "reason_truncated"},
    {"decipher", "reason_damaged"},
    {"byte count", "reason_damaged"},
    {"bytes after its last layer", "reason_damaged"},
    {"not the canvas size", "reason_damaged"},
    {"is not a size", "reason_damaged"},
    {"at least one layer", "reason_damaged"},
});

// Every reason, "reason_other" among them; each is a key of both string tables.
constexpr std::array<std::string_view, 13> kReasons = {
    "reason_missing",   "reason_folder",          "reason_bad_folder", "reason_permission", "reason_read_only",
    "reason_disk_full", "reason_memory",          "reason_unreadable", "reason_too_large",  "reason_truncated",
    "reason_damaged",   "reason_too_many_layers", "reason_other",
};

// Checks one direction only: a listed reason that no rule gives still passes, as "reason_other"
// must.
constexpr bool everyRuleReasonListed() {
    for (const ReasonRule& rule : kRules) {
        bool listed = false;
        for (std::string_view reason : kReasons) listed = listed || reason == rule.reason;
        if (!listed) return false;
    }
    return true;
}
static_assert(everyRuleReasonListed(), "a rule gives a reason that kReasons does not list");

}  // namespace

// The returned view points at a string literal, so it outlives the message.
std::string_view failureReason(std::string_view message) {
    for (const ReasonRule& rule : kRules)
        if (message.find(rule.says) != std::string_view::npos) return rule.reason;
    return "reason_other";
}

std::span<const std::string_view> failureReasons() { return kReasons; }

// Links are followed, so a link to a regular file counts as a file and gives the empty result.
std::string openProblem(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return "cannot open " + path + ": " + error.message();
    if (std::filesystem::is_directory(status)) return "cannot open " + path + ": Is a directory";
    // Devices, sockets and pipes end here; the "not a file" rule gives them "reason_folder", the
    // same as a directory.
    if (!std::filesystem::is_regular_file(status)) return "cannot open " + path + ": not a file";
    return {};
}

}  // namespace gesso
