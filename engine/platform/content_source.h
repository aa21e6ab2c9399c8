#pragma once
// ContentSource: where the packaged content is read from when its names are relative. On the
// desktop the content is a folder on disk and FileUtils reads it directly; on Android it is
// the APK's assets, which have no paths and are read through the asset manager. A host that
// packages content that way installs its own source on FileUtils; absolute names (the
// writable directory, camera files) always go to the disk.
//
// Calls come from the main thread; a source needs no locking of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentSource {
public:
    virtual ~ContentSource() = default;
    // True when `name` (relative, e.g. "studio/HomeLayer.csb") is a file of the package.
    virtual bool isFile(const std::string& name) const = 0;
    // True when `name` is a folder of the package.
    virtual bool isFolder(const std::string& name) const = 0;
    // The whole file, or nullopt when it is missing or unreadable.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name) const = 0;
    // Number of files directly inside the folder `name`; 0 when there is no such folder.
    virtual int countFiles(const std::string& name) const = 0;
};

}  // namespace engine
