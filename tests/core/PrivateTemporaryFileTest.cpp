// The private temporary file: its folder is this user's alone and gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/PrivateTemporaryFile.h"

namespace vellumix {
namespace {

TEST(PrivateTemporaryFile, LivesInAFreshFolderOnlyTheUserMayEnterWhichGoesWithIt) {
    std::filesystem::path folder;
    {
        const TPrivateTemporaryFile first("picture.bmp");
        const TPrivateTemporaryFile second("picture.bmp");
        EXPECT_NE(first.Path(), second.Path());  // the same name never meets another's file
        folder = std::filesystem::path(first.Path()).parent_path();
        EXPECT_EQ(std::filesystem::path(first.Path()).filename(), "picture.bmp");
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());
        std::ofstream(first.Path()) << "pixels";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace vellumix
