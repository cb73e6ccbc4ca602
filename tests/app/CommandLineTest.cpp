// The options of the vellumix executable.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "core/CoreTestSupport.h"

namespace vellumix {
namespace {

// Pins down how ParseCommandLine turns arguments into a TCommandLine and how it refuses them. The
// first test parses one accepted list after another and checks the mode along with the fields that
// matter to it. The second runs a table of refused lists and compares each error message in full,
// so rewording a message means changing its row.
TEST(CommandLine, ModesTakeTheirFilesAndOptions) {
    TCommandLine line = ParseCommandLine({"--export", "out.png", "--page", "2", "--dpi", "300", "in.vlm"});
    EXPECT_EQ(line.Mode, TCommandMode::Export);
    EXPECT_EQ(line.Output, "out.png");
    EXPECT_EQ(line.Input, "in.vlm");
    EXPECT_EQ(line.Page, 2);
    EXPECT_EQ(line.Dpi, 300);

    // The diagram file may also stand before the option. Page and resolution, when left out, are 1
    // and 96.
    line = ParseCommandLine({"in.vlm", "--export", "out.svg"});
    EXPECT_EQ(line.Page, 1);
    EXPECT_EQ(line.Dpi, 96);
    EXPECT_EQ(line.Input, "in.vlm");

    // Of two plain names the first is the input and the second the output.
    line = ParseCommandLine({"--resave", "a.vlt", "b.vlt"});
    EXPECT_EQ(line.Mode, TCommandMode::Resave);
    EXPECT_EQ(line.Input, "a.vlt");
    EXPECT_EQ(line.Output, "b.vlt");

    line = ParseCommandLine({"--dump", "a.vlm"});
    EXPECT_EQ(line.Mode, TCommandMode::Dump);

    // Everything after --eval is an expression, whatever it looks like.
    line = ParseCommandLine({"--eval", "1+1", "-2", "--dump"});
    EXPECT_EQ(line.Mode, TCommandMode::Eval);
    EXPECT_EQ(line.Expressions, (std::vector<std::string>{"1+1", "-2", "--dump"}));

    // The size comes directly after the option, ahead of both file names.
    line = ParseCommandLine({"--thumbnail", "256", "a.vlm", "a.png"});
    EXPECT_EQ(line.Mode, TCommandMode::Thumbnail);
    EXPECT_EQ(line.Size, 256);
    EXPECT_EQ(line.Input, "a.vlm");
    EXPECT_EQ(line.Output, "a.png");

    EXPECT_EQ(ParseCommandLine({"--version"}).Mode, TCommandMode::Version);

    // Without a mode option the names are files for the editor, kept in order in Files rather than
    // in Input.
    line = ParseCommandLine({"a.vlm", "b.vlt"});
    EXPECT_EQ(line.Mode, TCommandMode::Editor);
    EXPECT_EQ(line.Files, (std::vector<std::string>{"a.vlm", "b.vlt"}));
}

// Several rows fix which complaint wins. "--dump a.vlm --resave" reports the clash of modes, not
// the missing files of --resave; a plain file before --eval and another mode before it get
// different messages. 99999999999 consists of digits alone but exceeds 32 bits, and is refused
// with the same words as "two".
TEST(CommandLine, MeaninglessArgumentsAreRefusedWithTheirReason) {
    const struct {
        std::vector<std::string> Arguments;
        const char* Message;
    } cases[] = {
        {{"--export"}, "--export needs a value"},
        {{"--export", "o.png"}, "--export needs one diagram file"},
        {{"--export", "o.png", "--page", "two", "a.vlm"}, "--page expects a whole number, not \"two\""},
        {{"--export", "o.png", "--dpi", "99999999999", "a.vlm"}, "--dpi expects a whole number, not \"99999999999\""},
        {{"--dump", "a.vlm", "--page", "2"}, "--page and --dpi apply only to --export"},
        {{"--dump", "a.vlm", "--resave"}, "--resave cannot be combined with another mode"},
        {{"--dump"}, "--dump needs one file"},
        {{"--convert", "a.png"}, "--convert needs an input and an output file"},
        {{"--resave", "a", "b", "c"}, "--resave needs an input and an output file"},
        {{"--frobnicate"}, "Unknown option --frobnicate"},
        {{"--eval"}, "--eval needs at least one expression"},
        {{"a.vlm", "--eval", "1"}, "--eval takes only the expressions after it"},
        {{"--dump", "a.vlm", "--eval", "1"}, "--eval cannot be combined with another mode"},
        {{"--thumbnail", "big", "a.vlm", "a.png"}, "--thumbnail expects a whole number, not \"big\""},
        {{"--thumbnail", "128", "a.vlm"}, "--thumbnail needs a size, a diagram file and an output file"},
        {{"--install-desktop", "a.vlm"}, "--install-desktop takes no files"},
        {{"--version", "a.vlm"}, "--version takes no files"},
        {{"--dump", "a.vlm", "--version"}, "--version cannot be combined with another mode"},
    };
    // The first argument is printed to tell which row failed, so each row needs at least one.
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { ParseCommandLine(c.Arguments); }), c.Message) << c.Arguments[0];
}

}  // namespace
}  // namespace vellumix
