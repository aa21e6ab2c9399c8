/*
 * Finds, reads and writes files for the game. A name passes through resolve, which tries the
 * search paths, density folders and content root; a relative result is read from the installed
 * ContentSource if there is one, and otherwise from disk. Writes go to a temp file beside the
 * target, which reserveFile opens and commitFile renames into place, so a reader meets the old
 * file or the new one, not a half. A write still under way sits in pending_, and reading, removing
 * or reserving the same path finishes it first.
 */
#include "engine/platform/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/base/log.h"
#include "engine/platform/content_source.h"

namespace engine {
namespace {

// An empty name stays empty, meaning no prefix; adding a slash would turn it into the root of the
// disk.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so commitFile has a folder to
// open in each case.
std::string parentDir(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes all of `size` bytes, retrying short writes and interrupted calls.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(xdg) + "glimmerpop/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/glimmerpop/";
    return "./";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

// Order is priority: resolve takes the first place that holds the name, so a path added at the
// front hides files of the same name further on.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

void FileUtils::setContentRoot(const std::string& root) {
    contentRoot_ = withSlash(root);
}

void FileUtils::setResolutionFolders(const std::vector<ResolutionFolder>& folders) {
    folders_.clear();
    // An empty folder would match the place itself and give its density to the files there, and 0
    // is what getDensityOfPath returns for a path outside the content, so neither is accepted.
    for (const auto& f : folders)
        if (!f.folder.empty() && f.density > 0) folders_.push_back({withSlash(f.folder), f.density});
}

// Works back from a finished path to the folder it came from. With root "res/" and a folder "2x/"
// of density 2, "res/2x/a.png" gives 2, "res/a.png" gives 1 and "/tmp/a.png" gives 0. Density
// folders are tested before the plain places because they lie inside them and would otherwise
// count as 1.
float FileUtils::getDensityOfPath(const std::string& fullPath) const {
    // An empty content root (the packaged assets) holds every relative name.
    auto under = [this, &fullPath](const std::string& dir) {
        return dir.empty() ? !isAbsolutePath(fullPath) : fullPath.compare(0, dir.size(), dir) == 0;
    };
    std::vector<std::string> places;
    for (const auto& sp : searchPaths_) places.push_back(isAbsolutePath(sp) ? sp : contentRoot_ + sp);
    places.push_back(contentRoot_);
    for (const auto& place : places)
        for (const auto& f : folders_)
            if (under(place + f.folder)) return f.density;
    for (const auto& place : places)
        if (under(place)) return 1;
    return 0;
}

// Follows the depth part by part and refuses a name as soon as it rises above its start: "a/../b"
// goes 1, 0, 1 and passes, while "a/../../b" goes 1, 0, -1 and fails there.
bool FileUtils::isContentName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

void FileUtils::setContentSource(std::shared_ptr<const ContentSource> source) {
    source_ = std::move(source);
}

bool FileUtils::isFile(const std::string& path) const {
    if (source_ && !isAbsolutePath(path)) return source_->isFile(path);
    return isRegular(path);
}

bool FileUtils::isFolder(const std::string& path) const {
    if (source_ && !isAbsolutePath(path)) return source_->isFolder(path);
    return isDir(path);
}

// For "a.png" with root "res/", search path "ui/" and density folder "2x/" the order is
// res/ui/2x/a.png, res/ui/a.png, res/2x/a.png, res/a.png. When none exists the name comes back
// unchanged, and an absolute name comes back untested, so a non-empty result does not prove that
// the file exists.
std::string FileUtils::resolve(const std::string& name, bool directory) const {
    if (name.empty()) return "";
    auto exists = [this, directory](const std::string& p) {
        return directory ? isFolder(p) : isFile(p);
    };
    // The game's own files (writable directory, camera pictures) come as absolute paths.
    if (isAbsolutePath(name)) return name;
    if (!isContentName(name)) {
        logWarn("FileUtils: \"%s\" climbs out of the content folder; not read", name.c_str());
        return "";
    }
    // Directories are the 1x set's: it holds every file, a density folder only the pictures.
    auto inPlace = [&](const std::string& place, std::string* found) {
        for (const auto& f : folders_)
            if (!directory && exists(place + f.folder + name)) return *found = place + f.folder + name, true;
        if (exists(place + name)) return *found = place + name, true;
        return false;
    };
    std::string found;
    // Relative search paths hang below the content root, so one root moves the whole pack.
    for (const auto& sp : searchPaths_)
        if (inPlace(isAbsolutePath(sp) ? sp : contentRoot_ + sp, &found)) return found;
    if (!contentRoot_.empty() && inPlace(contentRoot_, &found)) return found;
    return name;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return resolve(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    const std::string path = fullPathForFilename(name);
    // A file whose first write is still pending may not be on disk yet but counts as existing,
    // since getDataFromFile finishes the write before reading.
    return pending_.count(path) > 0 || isFile(path);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !path.empty() && isFolder(resolve(path, true));
}

// Failures are logged and give an empty vector, which an empty file gives too.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    finishPendingWrite(path);
    std::vector<uint8_t> data;
    if (source_ && !path.empty() && !isAbsolutePath(path)) {
        auto packaged = source_->read(path);
        if (!packaged) logWarn("FileUtils: cannot read \"%s\" from the package", name.c_str());
        if (packaged && packaged->size() > kMaxFileBytes) {
            logWarn("FileUtils: \"%s\" has %zu bytes, more than the %zu a file may have; not read",
                    path.c_str(), packaged->size(), kMaxFileBytes);
            return data;
        }
        return packaged ? std::move(*packaged) : data;
    }
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer; for regular files it
    // changes nothing. The checks that follow use the open descriptor, so they describe the very
    // file that is read.
    int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        logWarn("FileUtils: cannot open \"%s\"", name.c_str());
        return data;
    }
    // A device or a pipe never ends; a huge file would take the game's memory.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logWarn("FileUtils: \"%s\" is not a regular file; not read", path.c_str());
        ::close(fd);
        return data;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        logWarn("FileUtils: \"%s\" has %lld bytes, more than the %zu a file may have; not read",
                path.c_str(), static_cast<long long>(st.st_size), kMaxFileBytes);
        ::close(fd);
        return data;
    }
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logWarn("FileUtils: cannot read \"%s\": %s", path.c_str(), std::strerror(errno));
            data.clear();
            break;
        }
        if (n == 0) break;
        // The file can grow after fstat, so the limit is tested again before each chunk is added.
        if (data.size() + static_cast<size_t>(n) > kMaxFileBytes) {
            logWarn("FileUtils: \"%s\" grew past %zu bytes while read; not read", path.c_str(),
                    kMaxFileBytes);
            data.clear();
            break;
        }
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    ReservedFile file;  // the temp file beside `path`, so the rename stays on one file system
    if (!reserveFile(path, 0, file)) return false;
    lastWriteError_ = commitFile(file, data);
    if (lastWriteError_ != 0) {
        logError("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(lastWriteError_));
        return false;
    }
    return true;
}

void FileUtils::removeLeftoverTempFiles(const std::string& dir) const {
    DIR* d = dir.empty() ? nullptr : ::opendir(dir.c_str());
    if (!d) return;
    // The names writeDataToFile makes: "<target>.tmp." and six characters from mkstemp.
    const std::string base = withSlash(dir);
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        // In "a.png.tmp.Ab12Cd" the mark is at 5 and the length is 5 + 5 + 6 = 16, so it matches.
        // An open ReservedFile has such a name too, so call this while none is open in `dir`, or
        // its commit would fail at the rename.
        size_t at = n.rfind(".tmp.");
        if (at == std::string_view::npos || at == 0 || n.size() != at + 5 + 6) continue;
        std::string path = base + e->d_name;
        if (isRegular(path)) ::unlink(path.c_str());
    }
    ::closedir(d);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir.empty() ? std::string("./") : dir);
    if (!isDir(writablePath_)) createDirectory(writablePath_);
}

bool FileUtils::removeFile(const std::string& path) const {
    if (path.empty()) return false;
    finishPendingWrite(path);  // else the write would bring the removed picture back
    return ::unlink(path.c_str()) == 0;
}

// On success the caller holds an open temp file and must pass it to commitFile or abandonFile. A
// `file` still in use from an earlier call is abandoned first, or its descriptor and temp file
// would be left behind.
bool FileUtils::reserveFile(const std::string& path, size_t bytes, ReservedFile& file) const {
    abandonFile(file);
    if (path.empty()) return false;
    finishPendingWrite(path);
    std::string tmpl = path + ".tmp.XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        lastWriteError_ = errno;
        logError("FileUtils: cannot create a temp file for \"%s\": %s", path.c_str(),
                 std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    // Blocks set aside now cannot run out while the worker writes. A file system that cannot
    // set space aside still gets the write; a full disk then fails it later, with a log line.
    if (bytes > 0 && ::fallocate(fd, 0, 0, off_t(bytes)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        lastWriteError_ = errno;
        logError("FileUtils: no room to write \"%s\": %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.data());
        return false;
    }
    file.path = path;
    file.temp = tmp.data();
    file.fd = fd;
    lastWriteError_ = 0;
    return true;
}

// Data, length and fsync come before the rename, so that after a crash the target's name does not
// point at unwritten data. fallocate may have stretched the file, hence the ftruncate: 1000 bytes
// reserved and 600 written must end as 600. The error number is returned, and logging it is left
// to the caller.
int FileUtils::commitFile(ReservedFile& file, const std::vector<uint8_t>& data) {
    if (file.fd < 0) return EBADF;
    // A failure that sets no errno would otherwise report a stale value; with 0 here it becomes
    // EIO.
    errno = 0;
    bool ok = writeAll(file.fd, data.data(), data.size()) &&
              ::ftruncate(file.fd, off_t(data.size())) == 0 && ::fsync(file.fd) == 0;
    int error = ok ? 0 : (errno ? errno : EIO);
    // close can report a late write error. It counts only if nothing failed before, so the first
    // cause is kept.
    if (::close(file.fd) != 0 && ok) error = errno ? errno : EIO;
    file.fd = -1;
    if (error == 0 && ::rename(file.temp.c_str(), file.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(file.temp.c_str());
        file.temp.clear();
        return error;
    }
    file.temp.clear();
    // The rename itself is durable only once the directory entry reaches the disk.
    int dfd = ::open(parentDir(file.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

// Does nothing to a file already committed, since commitFile leaves fd at -1 and temp empty.
void FileUtils::abandonFile(ReservedFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    file.fd = -1;
    file.temp.clear();
}

// `finish` has to complete the write and lead to endPendingWrite, or the entry stays and runs
// again at the next use. Entries are found by the exact text of `path`, and a second call for the
// same path replaces the first.
void FileUtils::beginPendingWrite(const std::string& path, std::function<void()> finish) {
    pending_[path] = std::move(finish);
}

void FileUtils::endPendingWrite(const std::string& path) {
    pending_.erase(path);
}

void FileUtils::finishPendingWrite(const std::string& path) const {
    auto it = pending_.find(path);
    if (it == pending_.end()) return;
    std::function<void()> finish = it->second;  // ending the write erases the entry
    finish();
}

bool FileUtils::createDirectory(const std::string& path, unsigned mode) const {
    if (path.empty()) return false;
    if (isDir(path)) return true;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips a leading slash. "/a/b" yields "/a" and then, with pos at
        // npos, the whole "/a/b", which ends the loop.
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || isDir(part)) continue;
        // EEXIST means that something appeared after the isDir test or that a non-directory has
        // the name; the final isDir settles which.
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            logError("FileUtils: cannot create directory \"%s\": %s", part.c_str(),
                     std::strerror(errno));
            return false;
        }
    }
    return isDir(path);
}

// On disk, subfolders are left out and links to regular files count, because stat follows them. A
// folder that cannot be opened gives 0.
int FileUtils::listFilesCount(const std::string& dir) const {
    std::string path = resolve(dir, true);
    if (source_ && !path.empty() && !isAbsolutePath(path)) return source_->countFiles(path);
    DIR* d = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!d) return 0;
    std::string base = withSlash(path);
    int count = 0;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (isRegular(base + e->d_name)) ++count;
    }
    ::closedir(d);
    return count;
}

}  // namespace engine
