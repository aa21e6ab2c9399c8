#pragma once
// File access for the engine and the game. Names are resolved against an ordered list of
// search paths; a name that no search path holds is tried as given (absolute or relative).
// The writable directory is where the game stores settings and its own pictures.
// All calls run on the main thread (commitFile and abandonFile on any).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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

    // Density folders ("2x/" holding the 2x set of the pictures), tried in order for a file
    // inside every search path and the content root before the place itself, which holds the
    // 1x set (and every directory). Empty (the default): only the 1x set.
    struct ResolutionFolder {
        std::string folder;  // relative, ends in "/" (added when missing)
        float density = 1;   // pixels per point of the pictures in it
    };
    void setResolutionFolders(const std::vector<ResolutionFolder>& folders);
    const std::vector<ResolutionFolder>& getResolutionFolders() const { return folders_; }
    // Pixels per point of the picture at `fullPath`: its density folder's, 1 for any other file
    // of the content, 0 for a file outside the content (the caller decides).
    float getDensityOfPath(const std::string& fullPath) const;

    // Full path of `name`: the first search path holding it, then the content root, then `name`
    // itself (density folders first in each). Returns "" for an empty name; returns `name`
    // unchanged when no candidate exists.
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

    // A file written in the background (a picture the game saves, encoded on a worker).
    // reserveFile, on the main thread, makes the temp file beside `path` and sets `bytes` of
    // disk aside, so a full or read-only disk is known at once: false, logged, lastWriteError
    // says why, `path` keeps its old contents. commitFile runs on any thread and touches no
    // other state: writes `data`, syncs, renames the temp file over `path`; 0 or the errno.
    struct ReservedFile {
        std::string path, temp;
        int fd = -1;
    };
    bool reserveFile(const std::string& path, size_t bytes, ReservedFile& file) const;
    static int commitFile(ReservedFile& file, const std::vector<uint8_t>& data);
    static void abandonFile(ReservedFile& file);  // closes and removes the temp file
    // Until endPendingWrite(path), `path` counts as an existing file, and reading, removing or
    // rewriting it through FileUtils first runs `finish` (which must end the write).
    void beginPendingWrite(const std::string& path, std::function<void()> finish);
    void endPendingWrite(const std::string& path);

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
    std::vector<ResolutionFolder> folders_;
    bool isFile(const std::string& path) const;    // through the content source when relative
    bool isFolder(const std::string& path) const;
    std::string contentRoot_;
    std::string writablePath_;
    std::shared_ptr<const ContentSource> source_;
    mutable int lastWriteError_ = 0;
    // Runs the pending write of `path`, if any, so the disk holds what the game last saved.
    void finishPendingWrite(const std::string& path) const;
    std::unordered_map<std::string, std::function<void()>> pending_;
};

}  // namespace engine
