#pragma once
// Counting the files of a packaged content directory, the way the catalogue sizes its
// item lists: each search path (with any "assets/" removed) is tried as a prefix of the
// directory, and the first non-zero count wins; the directory itself is the last resort.

#include <string>

class FilePathUtil {
public:
    static int getFileNum(const std::string& dir);
};
