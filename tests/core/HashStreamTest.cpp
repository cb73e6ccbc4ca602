// The digest stands for the bytes written, however the writes split them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/HashStream.h"

namespace vellumix {
namespace {

// Feeds one fresh stream with a separate Write per string, so the way the vector is divided is the
// split under test. Lengths are passed explicitly, which lets embedded zero bytes count.
uint64_t DigestOf(const std::vector<std::string>& Writes) {
    THashStream hash;
    for (const std::string& write : Writes) hash.Write(write.data(), int32_t(write.size()));
    return hash.Digest();
}

TEST(HashStream, EqualBytesGiveEqualDigestsAndAnyChangedByteAnother) {
    const std::string line(1000, 'x');
    std::string changed = line;
    changed[777] = 'y';
    // Digests are compared with each other, not with stored values, so these cases do not tie the
    // test to one hash function.
    const struct {
        std::vector<std::string> A, B;
        bool Equal;
    } cases[] = {
        {{"abc", "def"}, {"abcdef"}, true},
        {{"a", "bcdefghijklmnopqrstuvwxyz0123456789", "!"}, {"abcdefghijklmnopqrstuvwxyz0123456789!"}, true},
        {{line}, {line.substr(0, 333), line.substr(333)}, true},
        {{line}, {changed}, false},
        {{"abc"}, {"abd"}, false},
        // Trailing zero bytes are bytes too.
        {{"abc"}, {std::string("abc\0", 4)}, false},
        {{""}, {std::string(1, '\0')}, false},
        {{"ab", "c"}, {"a", "bd"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestOf(c.A) == DigestOf(c.B), c.Equal)
            << c.A.front().substr(0, 10) << " / " << c.B.front().substr(0, 10);
}

TEST(HashStream, TheDigestCanBeTakenMidwayAndNothingCanBeRead) {
    THashStream hash;
    hash.Write("abc", 3);
    const uint64_t first = hash.Digest();
    // Taking the digest must leave the running state alone: asking twice gives the same value, and
    // the later write continues from "abc" as if nothing had been asked.
    EXPECT_EQ(hash.Digest(), first);
    hash.Write("def", 3);
    EXPECT_EQ(hash.Digest(), DigestOf({"abcdef"}));
    char byte;
    EXPECT_THROW(hash.Read(&byte, 1), EInternalError);
}

}  // namespace
}  // namespace vellumix
