#pragma once
// Helpers shared by the core tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Exceptions.h"

namespace vellumix {

// The message of the exception of class E that Action raises, "(no error)" when none.
template <typename E = Exception, typename F>
std::string MessageOf(F&& Action) {
    try {
        Action();
    } catch (const E& e) {
        return e.Message();
    }
    return "(no error)";
}

// A fresh folder for file tests, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellumix-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }

    static std::string FileContents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void MakeFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    size_t EntriesInFolder() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(FFolder), {}));
    }

    std::filesystem::path FFolder;
};

}  // namespace vellumix
