#include "platform/files/file_system.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <charconv>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string systemError(int error) { return std::strerror(error); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded (a failed close can mean lost data).
    bool close() {
        int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    void reset() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int m_fd;
};

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// A temporary's name is the target's with ".tmp-PID-COUNT-RANDOM" after it (temporaryNameFor).
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%08x", static_cast<int>(::getpid()), counter.fetch_add(1),
                  static_cast<unsigned>(random()));
    return path + suffix;
}

// The process id of a temporary's name, or 0 when the name is not one that temporaryNameFor makes.
pid_t temporaryOwner(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    auto number = [&rest](int base) -> std::optional<unsigned long long> {
        unsigned long long value = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
        if (error != std::errc{} || end == rest.data()) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        return value;
    };
    const auto pid = number(10);
    if (!pid || *pid == 0 || *pid > 0x7fffffffULL || rest.empty() || rest.front() != '-') return 0;
    rest.remove_prefix(1);
    if (!number(10) || rest.empty() || rest.front() != '-') return 0;
    rest.remove_prefix(1);
    if (rest.size() != 8 || !number(16) || !rest.empty()) return 0;
    return static_cast<pid_t>(*pid);
}

// Whether a process with that id runs (one we may not signal runs too).
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// When the process started, in seconds since the epoch, from /proc; nothing when it cannot be told.
std::optional<double> processStartTime(pid_t pid) {
    std::FILE* statFile = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!statFile) return std::nullopt;
    char line[1024] = {};
    const bool got = std::fgets(line, sizeof line, statFile) != nullptr;
    std::fclose(statFile);
    if (!got) return std::nullopt;
    // The command name in parentheses may hold spaces; the fields after its closing one are the
    // state (field 3) and so on, the start time in clock ticks after boot being field 22.
    const char* fields = std::strrchr(line, ')');
    if (!fields) return std::nullopt;
    unsigned long long startTicks = 0;
    int field = 2;
    for (const char* at = fields + 1; *at != 0 && field < 22;) {
        while (*at == ' ') ++at;
        ++field;
        if (field == 22) {
            auto [end, error] = std::from_chars(at, at + std::strlen(at), startTicks);
            if (error != std::errc{}) return std::nullopt;
            (void)end;
        }
        while (*at != 0 && *at != ' ') ++at;
    }
    if (field != 22) return std::nullopt;

    std::FILE* systemStat = std::fopen("/proc/stat", "r");
    if (!systemStat) return std::nullopt;
    long long bootTime = -1;
    while (std::fgets(line, sizeof line, systemStat))
        if (std::sscanf(line, "btime %lld", &bootTime) == 1) break;
    std::fclose(systemStat);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticksPerSecond <= 0) return std::nullopt;
    return static_cast<double>(bootTime) + static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

// Whether the temporary may still be written by its process: the process runs, and did not start
// after the file was last written (a process id is used again once its process has ended, and a
// process that started later cannot own the file). The boot time that /proc gives has a second's
// resolution and the clock may have been set since, hence the margin.
bool mayStillBeWritten(pid_t owner, const struct stat& file) {
    if (!processRuns(owner)) return false;
    constexpr double kMarginSeconds = 10;
    const std::optional<double> started = processStartTime(owner);
    return !started || *started <= static_cast<double>(file.st_mtime) + kMarginSeconds;
}

// Fault injection for the tests of crash safety. GESSO_WRITE_FAULT="<step>@<file name>" kills
// the process, as the system's killer or a power cut would (SIGKILL: no handler, no flush), when
// a write or a move of a file of that name reaches the step. The steps of writeFile, in order:
// "open" (the temporary exists, empty), "write" (half of the bytes are in it), "sync" (all are,
// not yet flushed), "close", "rename" (closed, before the rename), "renamed" (before the folder
// is flushed); of moveFile, named by the target: "move" (before the rename), "moved".
void faultPoint(const char* step, const std::string& path) {
    static const std::string fault = [] {
        const char* value = std::getenv("GESSO_WRITE_FAULT");
        return std::string(value ? value : "");
    }();
    if (fault.empty()) return;
    const std::size_t at = fault.find('@');
    if (at == std::string::npos || fault.compare(0, at, step) != 0) return;
    const std::string_view name = std::string_view(fault).substr(at + 1);
    const std::size_t slash = path.find_last_of('/');
    if (std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) != name) return;
    ::kill(::getpid(), SIGKILL);
}

Status writeAll(int fd, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(systemError(errno));
        }
        done += static_cast<std::size_t>(written);
    }
    return {};
}

}  // namespace

Status createFolder(const std::string& path) {
    if (path.empty()) return fail("cannot create a folder with an empty path");
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    if (error) return fail("cannot create the folder " + path + ": " + error.message());
    if (!folderExists(path)) return fail("cannot create the folder " + path + ": a file has that name");
    return {};
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), 0) == 0;
}

Result<std::vector<std::string>> listFolder(const std::string& folder, std::string_view pattern, PathForm form,
                                            EntryKind kind) {
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return fail("cannot list the folder " + folder + ": " + error.message());

    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return fail("cannot list the folder " + folder + ": " + error.message());
        std::error_code statError;
        bool isFolder = it->is_directory(statError);
        bool wanted = kind == EntryKind::FilesAndFolders || (kind == EntryKind::Folders) == isFolder;
        if (!wanted) continue;
        std::string name = it->path().filename().string();
        if (matchesPattern(name, pattern)) names.push_back(std::move(name));
    }
    if (error) return fail("cannot list the folder " + folder + ": " + error.message());
    std::sort(names.begin(), names.end());

    if (form == PathForm::FullPaths) {
        std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        for (std::string& name : names) name = prefix + name;
    }
    return names;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<Bytes> readFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail("cannot open " + path + ": " + systemError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail("cannot read " + path + ": " + systemError(errno));
    if (!S_ISREG(info.st_mode)) return fail("cannot read " + path + ": not a file");

    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + path + ": " + systemError(errno));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

Result<std::string> readTextFile(const std::string& path) {
    Result<Bytes> bytes = readFile(path);
    if (!bytes) return bytes.error();
    return textOf(*bytes);
}

Result<FileWriteStream> FileWriteStream::open(const std::string& path) {
    if (path.empty() || path.back() == '/') return fail("cannot write a file without a name: " + path);

    // The temporary lives beside the target so that the final rename stays on one file system.
    // It is opened with 0666 so that the umask gives it the same rights as any new file.
    std::string temporary;
    int opened = -1;
    for (int attempt = 0; attempt < 16 && opened < 0; ++attempt) {
        temporary = temporaryNameFor(path);
        opened = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (opened < 0 && errno != EEXIST) break;
    }
    if (opened < 0) return fail("cannot write " + path + ": " + systemError(errno));
    FileWriteStream stream;
    stream.m_path = path;
    stream.m_temporary = std::move(temporary);
    stream.m_fd = opened;
    faultPoint("open", path);
    return stream;
}

FileWriteStream::FileWriteStream(FileWriteStream&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_temporary(std::move(other.m_temporary)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_written(other.m_written) {}

FileWriteStream& FileWriteStream::operator=(FileWriteStream&& other) noexcept {
    if (this != &other) {
        abandon();
        m_path = std::move(other.m_path);
        m_temporary = std::move(other.m_temporary);
        m_fd = std::exchange(other.m_fd, -1);
        m_written = other.m_written;
    }
    return *this;
}

FileWriteStream::~FileWriteStream() { abandon(); }

void FileWriteStream::abandon() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
}

Status FileWriteStream::failed(const std::string& why) {
    abandon();
    return fail("cannot write " + m_path + ": " + why);
}

Status FileWriteStream::write(ByteView bytes) {
    if (m_fd < 0) return fail("cannot write " + m_path + ": the file is already finished or abandoned");
    if (Status written = writeAll(m_fd, bytes); !written) return failed(written.message());
    // The fault point of a file partly written: after the first bytes that went in.
    if (!m_written && !bytes.empty()) {
        m_written = true;
        faultPoint("write", m_path);
    }
    return {};
}

Status FileWriteStream::commit() {
    if (m_fd < 0) return fail("cannot write " + m_path + ": the file is already finished or abandoned");
    faultPoint("sync", m_path);
    if (::fsync(m_fd) != 0) return failed(systemError(errno));
    faultPoint("close", m_path);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(m_temporary.c_str());
        return fail("cannot write " + m_path + ": " + systemError(error));
    }
    faultPoint("rename", m_path);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        int error = errno;
        ::unlink(m_temporary.c_str());
        return fail("cannot write " + m_path + ": " + systemError(error));
    }
    faultPoint("renamed", m_path);
    // Make the rename itself durable; a failure here loses nothing that was not already at risk.
    FileDescriptor folder(::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
    return {};
}

Status writeFile(const std::string& path, ByteView bytes) {
    Result<FileWriteStream> stream = FileWriteStream::open(path);
    if (!stream) return stream.error();
    const std::size_t half = bytes.size() / 2;
    if (Status written = stream->write(bytes.subspan(0, half)); !written) return written;
    if (Status written = stream->write(bytes.subspan(half)); !written) return written;
    return stream->commit();
}

Status writeTextFile(const std::string& path, std::string_view text) {
    return writeFile(path, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status moveFile(const std::string& from, const std::string& to) {
    if (!fileExists(from)) return fail("cannot move " + from + ": no such file");
    faultPoint("move", to);
    if (::rename(from.c_str(), to.c_str()) == 0) {
        faultPoint("moved", to);
        return {};
    }
    if (errno != EXDEV) return fail("cannot move " + from + " to " + to + ": " + systemError(errno));
    // Another file system: copy through the same safe write, then drop the source.
    Result<Bytes> bytes = readFile(from);
    if (!bytes) return fail("cannot move " + from + " to " + to + ": " + bytes.message());
    if (Status written = writeFile(to, *bytes); !written) return written;
    return deleteFile(from);
}

Status deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return fail("cannot delete " + path + ": " + systemError(errno));
}

Result<std::vector<std::string>> removeAbandonedTemporaries(const std::string& folder) {
    Result<std::vector<std::string>> names = listFolder(folder, "*.tmp-*", PathForm::Names, EntryKind::Files);
    if (!names) return names.error();
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> removed;
    for (const std::string& name : *names) {
        const pid_t owner = temporaryOwner(name);
        if (owner == 0) continue;
        const std::string path = prefix + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (mayStillBeWritten(owner, info)) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    return removed;
}

}  // namespace platform
