// Where a path leads when it does not exist, and when two names are one file.
#include "common/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(ResolvedPath, KeepsTheWholeOfAPathThatDoesNotExist) {
    const std::pair<const char*, const char*> rows[] = {
        {"/no-such-top/a.mkv", "/no-such-top/a.mkv"},
        {"/no-such-top/sub/../b.mkv", "/no-such-top/b.mkv"},
        {"/no-such-top", "/no-such-top"},
        {"/tmp/no-such-sub/c.mkv", "/tmp/no-such-sub/c.mkv"},
        {"/", "/"},
    };
    for (const auto& [path, resolved] : rows)
        EXPECT_EQ(resolvedPath(path).toStdString(), resolved) << path;
}

TEST(SameFile, TwoMissingNamesUnderAMissingFolderDiffer) {
    EXPECT_FALSE(sameFile("/no-such-top/a.mkv", "/no-such-top/NEW_a.mkv"));
    EXPECT_TRUE(sameFile("/no-such-top/a.mkv", "/no-such-top/./a.mkv"));
}

} // namespace
