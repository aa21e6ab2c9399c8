#pragma once
// A folder on a tiny file system of its own (a tmpfs of a few hundred KB), for tests of what a
// full or read-only disk does to a save. Mounting needs root; without it `ok()` is false and
// the test skips. The folder is unmounted and removed afterwards.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SmallFolder {
public:
    explicit SmallFolder(size_t bytes = 256 * 1024) {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/glimmer-small-XXXXXX";
        if (!::mkdtemp(tmpl.data())) return;
        path_ = tmpl + "/";
        std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", tmpl.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFolder() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return mounted_; }
    const std::string& path() const { return path_; }  // ends in "/"

    // Writes a filler file until the file system has no block left.
    void fill() {
        std::ofstream out(path_ + "filler", std::ios::binary);
        std::vector<char> block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    // From now on nothing in the folder can be written, not even by root.
    bool makeReadOnly() {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string path_;
    bool mounted_ = false;
};
