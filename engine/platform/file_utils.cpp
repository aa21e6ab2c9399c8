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
    // Relative search paths hang below the content root, so one root moves the whole pack.
    for (const auto& sp : searchPaths_) {
        std::string candidate = (isAbsolutePath(sp) ? sp : contentRoot_ + sp) + name;
        if (exists(candidate)) return candidate;
    }
    if (!contentRoot_.empty() && exists(contentRoot_ + name)) return contentRoot_ + name;
    return name;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return resolve(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !name.empty() && isFile(fullPathForFilename(name));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !path.empty() && isFolder(resolve(path, true));
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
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
    if (path.empty()) return false;
    std::string dir = parentDir(path);
    // The temp file lives beside the target so the rename stays on one file system.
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
    errno = 0;
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.data(), path.c_str()) != 0) ok = false;
    if (!ok) {
        lastWriteError_ = errno ? errno : EIO;
        logError("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.data());
        return false;
    }
    // The rename itself is durable only once the directory entry reaches the disk.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    lastWriteError_ = 0;
    return true;
}

void FileUtils::removeLeftoverTempFiles(const std::string& dir) const {
    DIR* d = dir.empty() ? nullptr : ::opendir(dir.c_str());
    if (!d) return;
    // The names writeDataToFile makes: "<target>.tmp." and six characters from mkstemp.
    const std::string base = withSlash(dir);
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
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
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path, unsigned mode) const {
    if (path.empty()) return false;
    if (isDir(path)) return true;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || isDir(part)) continue;
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            logError("FileUtils: cannot create directory \"%s\": %s", part.c_str(),
                     std::strerror(errno));
            return false;
        }
    }
    return isDir(path);
}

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
