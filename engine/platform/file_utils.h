#pragma once
// File access for the engine and the game. Names are resolved against an ordered list of
// search paths; a name that no search path holds is tried as given (absolute or relative).
// The writable directory is where the game stores settings and its own pictures.
// All calls run on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentSource;

class FileUtils {
public:
    static FileUtils& getInstance();

    // Search paths, tried in order. Each entry ends in "/" (added when missing).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The content root: where a name is looked for after every search path (the top of the
    // packaged assets). Defaults to "", i.e. the name itself.
    void setContentRoot(const std::string& root);
    const std::string& getContentRoot() const { return contentRoot_; }
    // Relative names are looked up and read through `source` instead of the disk (the
    // Android assets); null goes back to the disk. Absolute names always use the disk.
    void setContentSource(std::shared_ptr<const ContentSource> source);

    // Full path of `name`: the first search path holding it, then the content root, then `name`
    // itself. Returns "" for an empty name; returns `name` unchanged when no candidate exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;  // name resolved as above
    bool isDirectoryExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // True when a name read from a content file (layout, sheet, particle file) stays inside
    // the content folder: relative, no "\\", no ".." that climbs above where it starts.
    // Every reader of names from files, on every platform's file access, asks this.
    static bool isContentName(const std::string& name);

    // Whole file contents; empty when missing, unreadable, not a regular file or larger than
    // kMaxFileBytes (with one log line).
    static constexpr size_t kMaxFileBytes = 64u << 20;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // Atomic replace: writes a temp file beside `path`, fsyncs it, renames it over `path`.
    // Returns false (and logs) on any failure; `path` then still holds its old contents.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;
    // errno of the last failed write (ENOSPC for a full disk); 0 after a successful one.
    int lastWriteError() const { return lastWriteError_; }
    // Removes the temp files that writes killed half-way left in `dir` (not its subfolders).
    void removeLeftoverTempFiles(const std::string& dir) const;

    // Writable directory, always ending in "/". Created when set, if missing.
    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& dir);

    bool removeFile(const std::string& path) const;  // false when it was not there
    bool createDirectory(const std::string& path, unsigned mode = 0755) const;  // with parents
    // Number of regular files directly inside a directory of the packaged content
    // (resolved like a file name); 0 when the directory does not exist.
    int listFilesCount(const std::string& dir) const;

private:
    FileUtils();
    // First existing candidate (a regular file, or a directory when `directory`), else `name`.
    std::string resolve(const std::string& name, bool directory) const;
    std::vector<std::string> searchPaths_;
    bool isFile(const std::string& path) const;    // through the content source when relative
    bool isFolder(const std::string& path) const;
    std::string contentRoot_;
    std::string writablePath_;
    std::shared_ptr<const ContentSource> source_;
    mutable int lastWriteError_ = 0;
};

}  // namespace engine
