/*
 * Counts a directory's files under the search paths in order, editing a copy of each path so the
 * stored list stays unchanged.
 */
#include "game/data/FilePathUtil.h"

#include "engine/platform/file_utils.h"

int FilePathUtil::getFileNum(const std::string& dir) {
    auto& files = engine::FileUtils::getInstance();
    for (std::string prefix : files.getSearchPaths()) {
        if (auto at = prefix.find("assets/"); at != std::string::npos) prefix.erase(at, 7);
        if (int n = files.listFilesCount(prefix + dir); n > 0) return n;
    }
    return files.listFilesCount(dir);
}
