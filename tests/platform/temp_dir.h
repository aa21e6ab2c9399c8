/*
 * Gives a test a scratch directory and lets it change the search paths, content root and writable
 * path of the shared FileUtils without affecting later tests. The constructor saves these
 * settings; the destructor restores them, then deletes the directory.
 */
#pragma once
// A fresh directory per test, removed afterwards, and the FileUtils state put back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_utils.h"

class TempDir {
public:
    TempDir() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/glimmer-test-XXXXXX";
        // mkdtemp fills in the X's inside `tmpl` itself, so the name is read only after the call.
        // On failure `path_` stays empty and the destructor removes nothing.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
        auto& fu = engine::FileUtils::getInstance();
        savedSearch_ = fu.getSearchPaths();
        savedRoot_ = fu.getContentRoot();
        savedWritable_ = fu.getWritablePath();
    }
    ~TempDir() {
        auto& fu = engine::FileUtils::getInstance();
        fu.setSearchPaths(savedSearch_);
        fu.setContentRoot(savedRoot_);
        fu.setWritablePath(savedWritable_);
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }  // ends in "/"

    // Writes `text` to `rel` below the directory, making parent folders.
    std::string put(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = path_ + rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

private:
    std::string path_;
    std::vector<std::string> savedSearch_;
    std::string savedRoot_;
    std::string savedWritable_;
};
