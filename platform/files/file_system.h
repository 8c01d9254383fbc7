#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/files/bytes.h"

namespace platform {

// Whole-file access on UTF-8 paths. Paths are used exactly as the caller built them ("a//b" is
// the same folder as "a/b" to the system, and no function rewrites it).

// Creates the folder and any missing parents; an existing folder is success.
Status createFolder(const std::string& path);

enum class PathForm { Names, FullPaths };
enum class EntryKind { Files, Folders, FilesAndFolders };

// The entries of a folder whose names match a shell pattern ("*", "*.json", "image?.img";
// '*' and '?' and [...] as in a shell, case-sensitive, and a leading '.' matched like any other
// character), sorted by name in byte order. FullPaths joins folder and name with one "/" unless
// the folder already ends in one. A missing or unreadable folder is a failure.
Result<std::vector<std::string>> listFolder(const std::string& folder, std::string_view pattern,
                                            PathForm form = PathForm::FullPaths, EntryKind kind = EntryKind::Files);

// Whether the name matches the shell pattern, as listFolder() decides it.
bool matchesPattern(std::string_view name, std::string_view pattern);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

Result<Bytes> readFile(const std::string& path);
Result<std::string> readTextFile(const std::string& path);

// Writes the whole file, replacing any old one. The bytes go to a temporary file in the same
// folder, which is flushed to the disk and then renamed over the target, so a crash or a full
// disk leaves either the old file or the new one, never a half-written one. (The crash tests
// kill the program at each step of it through GESSO_WRITE_FAULT; see file_system.cpp.)
Status writeFile(const std::string& path, ByteView bytes);
Status writeTextFile(const std::string& path, std::string_view text);

// A file written piece by piece with the same guarantee as writeFile: the pieces go to a
// temporary beside the target, and only commit() flushes it and renames it over the target. A
// stream that fails, or that goes without a commit, removes its temporary and leaves the old
// file as it was. For files too large to hold in memory at once.
class FileWriteStream {
public:
    static Result<FileWriteStream> open(const std::string& path);
    FileWriteStream(FileWriteStream&& other) noexcept;
    FileWriteStream& operator=(FileWriteStream&& other) noexcept;
    FileWriteStream(const FileWriteStream&) = delete;
    FileWriteStream& operator=(const FileWriteStream&) = delete;
    ~FileWriteStream();

    // Appends the bytes; a failure abandons the file.
    Status write(ByteView bytes);
    // Flushes, closes and renames the file over the target; after it the stream takes no bytes.
    Status commit();
    // Removes the temporary unless the stream was committed.
    void abandon();

private:
    FileWriteStream() = default;
    Status failed(const std::string& why);
    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    bool m_written = false;
};

// Renames a file, replacing the target when it exists.
Status moveFile(const std::string& from, const std::string& to);

// Deletes a file; a file that is already absent is success, since the caller's aim is met.
Status deleteFile(const std::string& path);

// Removes from the folder the temporary files of writeFile() whose process no longer runs: a
// process killed during a write leaves its temporary behind, and nothing else would ever remove
// it. The temporaries of a live process (this one included) are kept, since its write may still
// finish, unless that process started after the file was last written (its id was used again).
// Returns the paths removed; a folder that cannot be listed is a failure.
Result<std::vector<std::string>> removeAbandonedTemporaries(const std::string& folder);

}  // namespace platform
