/*
 * Runs the FileUtils singleton against throwaway folders on the real disk and against an in-memory
 * content source, checking what it finds, reads, writes and refuses. A relative name goes through
 * the search paths and then the content root, or to an installed source, while an absolute one
 * goes straight to the disk. Root, search paths and source live in the singleton and outlast a
 * test, so tests set the ones they depend on and take an installed source out again. Failed reads
 * and writes are expected to log one line, which the tests count by capturing the log.
 */
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include <filesystem>
#include <map>
#include <memory>

#include "engine/base/log.h"
#include "engine/platform/content_source.h"
#include "temp_dir.h"

using engine::FileUtils;

namespace {

// Redirects the engine's log into lines for as long as the object lives. The sink holds a pointer
// to this object, so it must not be copied or moved. Captures do not nest: the end of an inner one
// clears the sink for the outer one too.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel, const std::string& t) { lines.push_back(t); });
    }
    ~LogCapture() { engine::setLogSink({}); }
};

TEST(FileUtils, ResolvesSearchPathsInOrderThenRootThenName) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    // The same name sits in a, b and the root with different places to win from, so the resolved
    // path tells which one was searched first.
    dir.put("a/both.txt", "a");
    dir.put("b/both.txt", "b");
    dir.put("b/only_b.txt", "b");
    dir.put("root.txt", "root");
    dir.put("both.txt", "root");
    std::filesystem::create_directories(dir.path() +
                                        "a/dir_in_a.txt");  // a folder never stands in for a file
    dir.put("b/dir_in_a.txt", "file");
    dir.put("abs/abs.txt", "abs");
    fu.setContentRoot(dir.path() + "");

    // One entry lacks the closing slash and one has it; the getter shows that the slash is added
    // when the paths are stored.
    fu.setSearchPaths({"a", "b/"});
    EXPECT_EQ(fu.getSearchPaths()[0], "a/");
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), dir.path() + "a/both.txt");
    EXPECT_EQ(fu.fullPathForFilename("only_b.txt"), dir.path() + "b/only_b.txt");
    EXPECT_EQ(fu.fullPathForFilename("root.txt"), dir.path() + "root.txt");
    EXPECT_EQ(fu.fullPathForFilename("dir_in_a.txt"), dir.path() + "b/dir_in_a.txt");
    // A name found nowhere comes back unchanged, so a non-empty result does not prove that the
    // file exists; isFileExist does.
    EXPECT_EQ(fu.fullPathForFilename("nowhere.txt"), "nowhere.txt");
    EXPECT_EQ(fu.fullPathForFilename(""), "");
    EXPECT_FALSE(fu.isFileExist("nowhere.txt"));
    EXPECT_TRUE(fu.isFileExist("only_b.txt"));

    fu.setSearchPaths({"b"});
    fu.addSearchPath(dir.path() + "abs", true);  // absolute entries are used as they are
    // both.txt is not in abs, so this result holds wherever the new entry lands in the order.
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), dir.path() + "b/both.txt");
    EXPECT_EQ(fu.fullPathForFilename("abs.txt"), dir.path() + "abs/abs.txt");
    EXPECT_EQ(fu.getStringFromFile("abs.txt"), "abs");

    fu.setSearchPaths({});
    EXPECT_EQ(fu.getStringFromFile("both.txt"), "root");
    EXPECT_EQ(fu.fullPathForFilename(dir.path() + "a/both.txt"), dir.path() + "a/both.txt");
}

TEST(FileUtils, CountsFilesOfAContentDirectory) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    fu.setContentRoot(dir.path());
    fu.setSearchPaths({"pack"});
    dir.put("pack/stickers/1.png", "x");
    dir.put("pack/stickers/2.png", "x");
    dir.put("pack/stickers/3.png", "x");
    dir.put("pack/stickers/sub/4.png", "x");  // nested files are not direct entries
    dir.put("loose/a.png", "x");
    EXPECT_EQ(fu.listFilesCount("stickers"), 3);
    EXPECT_EQ(fu.listFilesCount("stickers/"), 3);
    // loose lies outside pack, so it is found through the content root. A missing folder counts 0,
    // the same as an empty one would.
    EXPECT_EQ(fu.listFilesCount("loose"), 1);
    EXPECT_EQ(fu.listFilesCount("missing"), 0);
    EXPECT_TRUE(fu.isDirectoryExist("stickers"));
    EXPECT_FALSE(fu.isDirectoryExist("stickers/1.png"));
}

TEST(FileUtils, AtomicWriteReplacesWholeAndLeavesNoTempFiles) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    std::string target = dir.path() + "save.bin";
    std::vector<uint8_t> big(200000);
    // The pattern wraps at 256 (i = 37 gives 259, stored as 3), so lost or shifted bytes show up
    // in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(fu.writeDataToFile(big, target));
    EXPECT_EQ(fu.getDataFromFile(target), big);
    // Five bytes over 200000: any remainder of the old content would show in the string read back.
    ASSERT_TRUE(fu.writeStringToFile("short", target));
    EXPECT_EQ(fu.getStringFromFile(target), "short");

    // A target that cannot be replaced keeps its old state and the temp file is cleaned up.
    std::filesystem::create_directories(dir.path() + "occupied");
    {
        LogCapture log;
        EXPECT_FALSE(fu.writeStringToFile("x", dir.path() + "occupied"));
        EXPECT_FALSE(fu.writeStringToFile("x", dir.path() + "no/such/dir/file"));
        EXPECT_EQ(log.lines.size(), 2u);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "occupied"));
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
    // Only save.bin and occupied remain; a leftover temp file under any other name would raise the
    // count.
    EXPECT_EQ(entries, 2);
}

TEST(FileUtils, DirectoriesRemovalAndWritablePath) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    std::string nested = dir.path() + "x/y/z";
    ASSERT_TRUE(fu.createDirectory(nested, 0700));
    struct stat st {};
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fu.createDirectory(nested));  // already there

    fu.setWritablePath(dir.path() + "w");
    EXPECT_EQ(fu.getWritablePath(), dir.path() + "w/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "w"));

    std::string f = dir.put("gone.txt", "x");
    EXPECT_TRUE(fu.removeFile(f));
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(fu.removeFile(f));
    LogCapture log;
    EXPECT_TRUE(fu.getDataFromFile(f).empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

// Names read from content files stay inside the content folder.
TEST(FileUtils, ContentNamesStayInsideTheContentFolder) {
    // A name may step back out of folders it entered, but never above its start: a/b/../../c.png
    // goes down two and up two, while a/b/../../../c goes up once more. Backslashes count as
    // separators too.
    const std::pair<const char*, bool> cases[] = {
        {"PNG/make/bowl.png", true},      {"a/../b.png", true},        {"./a/./b.png", true},
        {"a/b/../../c.png", true},        {"/dev/zero", false},        {"../secret.png", false},
        {"a/../../b.png", false},         {"a/b/../../../c", false},   {"..", false},
        {"a\\..\\..\\b", false},        {"", false},
    };
    for (const auto& [name, inside] : cases) EXPECT_EQ(FileUtils::isContentName(name), inside) << name;

    TempDir dir;
    auto& fu = FileUtils::getInstance();
    std::filesystem::create_directories(dir.path() + "content/studio");
    // The file really exists just above the content root, so the refusals below cannot pass merely
    // because nothing was found. From studio/ it takes two steps up to reach it.
    std::ofstream(dir.path() + "outside.png") << "x";
    fu.setContentRoot(dir.path() + "content");
    fu.setSearchPaths({"studio/"});
    LogCapture log;
    EXPECT_EQ(fu.fullPathForFilename("../outside.png"), "");
    EXPECT_FALSE(fu.isFileExist("../../outside.png"));
    EXPECT_TRUE(fu.getDataFromFile("../outside.png").empty());
}

// Only regular files of a sane size are read: a device or a pipe never ends, and a huge
// file would take the game's memory.
TEST(FileUtils, ReadsOnlyRegularFilesOfASaneSize) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path() + "pipe").c_str(), 0600), 0);
    { std::ofstream(dir.path() + "huge.bin") << ""; }
    std::filesystem::resize_file(dir.path() + "huge.bin", FileUtils::kMaxFileBytes + 1);   // sparse
    for (const std::string& path : {std::string("/dev/zero"), dir.path() + "pipe", dir.path() + "huge.bin",
                                    dir.path()}) {
        SCOPED_TRACE(path);
        // A fresh capture for each path, so the count of one applies to each refusal separately.
        LogCapture log;
        EXPECT_TRUE(fu.getDataFromFile(path).empty());
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// A failed write says why, so the player can be told.
TEST(FileUtils, AFailedWriteKeepsItsCause) {
    TempDir dir;
    auto& fu = FileUtils::getInstance();
    LogCapture log;
    EXPECT_FALSE(fu.writeStringToFile("x", dir.path() + "no/such/dir/file"));
    EXPECT_EQ(fu.lastWriteError(), ENOENT);
    EXPECT_TRUE(fu.writeStringToFile("x", dir.path() + "fine"));
    // A successful write clears the cause, so it has to be read before the next write.
    EXPECT_EQ(fu.lastWriteError(), 0);
}


// A package without paths (the Android assets): a map of relative names.
class MapSource : public engine::ContentSource {
public:
    // Keys are whole relative names; a folder exists only as the leading part of some key.
    std::map<std::string, std::string> files;
    bool isFile(const std::string& n) const override { return files.count(n) > 0; }
    bool isFolder(const std::string& n) const override {
        for (const auto& [name, _] : files)
            if (name.rfind(n + "/", 0) == 0) return true;
        return false;
    }
    std::optional<std::vector<uint8_t>> read(const std::string& n) const override {
        auto it = files.find(n);
        // No value means no such file; an empty file gives an empty vector instead.
        if (it == files.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    int countFiles(const std::string& n) const override {
        int count = 0;
        // The second search starts after the folder's slash: for pic, pic/a.png has no further
        // slash and counts, pic/sub/a.png has one and does not.
        for (const auto& [name, _] : files)
            if (name.rfind(n + "/", 0) == 0 && name.find('/', n.size() + 1) == std::string::npos) ++count;
        return count;
    }
};

TEST(FileUtils, RelativeNamesComeFromAnInstalledContentSourceAbsoluteOnesFromTheDisk) {
    TempDir dir;
    dir.put("settings.xml", "disk");
    auto& fu = FileUtils::getInstance();
    auto source = std::make_shared<MapSource>();
    source->files = {{"studio/Home.csb", "layout"}, {"pic/a.png", "a"}, {"pic/b.png", "b"}};
    fu.setContentRoot("");
    fu.setSearchPaths({"studio/"});
    fu.setContentSource(source);

    EXPECT_EQ(fu.fullPathForFilename("Home.csb"), "studio/Home.csb");  // through the search path
    EXPECT_EQ(fu.getStringFromFile("Home.csb"), "layout");
    EXPECT_TRUE(fu.isFileExist("pic/a.png"));
    EXPECT_FALSE(fu.isFileExist("pic/c.png"));
    EXPECT_TRUE(fu.isDirectoryExist("pic"));
    EXPECT_EQ(fu.listFilesCount("pic"), 2);
    EXPECT_EQ(fu.getStringFromFile(dir.path() + "settings.xml"), "disk");
    {
        LogCapture log;
        EXPECT_TRUE(fu.getDataFromFile("pic/missing.png").empty());
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // Without this, later tests would look up their relative names in this map instead of on the
    // disk.
    fu.setContentSource(nullptr);
    EXPECT_FALSE(fu.isFileExist("pic/a.png"));
}

// The confinement holds for a package read through a content source too (the Android assets).
TEST(FileUtils, AContentSourceIsNeverAskedForANameOutsideTheContent) {
    auto& fu = FileUtils::getInstance();
    auto source = std::make_shared<MapSource>();
    // The map does hold this name and would answer yes, so the refusal has to come before the
    // source is asked.
    source->files["../secret.png"] = "x";
    fu.setContentSource(source);
    LogCapture log;
    EXPECT_FALSE(fu.isFileExist("../secret.png"));
    EXPECT_TRUE(fu.getDataFromFile("../secret.png").empty());
    fu.setContentSource(nullptr);
}

}  // namespace
