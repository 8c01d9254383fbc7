#pragma once

#include <span>
#include <string>
#include <string_view>

namespace gesso {

// Why reading or writing a file failed, said in a few words that the note toast shows in the
// interface's language. The failure messages of the file functions are for the log: they name
// paths, sizes and the system's error text in English. A note takes one of these reasons instead,
// each a key of both string tables ("reason_disk_full" is "The disk is full" in English).
//
// The reason for a failure message: the system's error text (as strerror gives it) or the
// artwork reader's wording decides; anything else is "reason_other", whose text sends the user
// to the log.
std::string_view failureReason(std::string_view message);

// Every reason failureReason gives.
std::span<const std::string_view> failureReasons();

// Why a path given to be opened cannot be: "cannot open PATH: ..." when nothing is there or it is
// not a file (a folder), or empty when it names a file.
std::string openProblem(const std::string& path);

}  // namespace gesso
