/*
 * Turns the argument list into a TCommandLine in two steps. A loop reads the options and sets
 * aside the plain arguments, then a switch on the chosen mode checks how many plain arguments
 * there are and hands them out as Input, Output or Files. Mode starts as Editor, which also stands
 * for "no mode option seen yet". Arguments that do not fit raise an Exception.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace vellumix {

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files link to it.
const char* const UsageText =
    "Usage: vellumix [FILE.vlm] [FILE.vlt]\n"
    "       vellumix --export OUT [--page N] [--dpi D] FILE.vlm\n"
    "       vellumix --dump FILE\n"
    "       vellumix --resave IN OUT\n"
    "       vellumix --convert IN OUT\n"
    "       vellumix --eval EXPRESSION...\n"
    "       vellumix --thumbnail SIZE IN.vlm OUT.png\n"
    "       vellumix --install-desktop\n"
    "       vellumix --version\n";

namespace {

// Accepts the text only if strtol consumes all of it, so "12x" is refused because end stops at the
// x. Negative numbers pass.
int32_t WholeNumber(const std::string& Option, const std::string& Text) {
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(Text.c_str(), &end, 10);
    // Empty text needs its own test, as end then points at the terminator just as after a full
    // number. The int32_t limits matter where long has 64 bits.
    if (Text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        throw Exception(FormatMessage("%s expects a whole number, not \"%s\"", Option.c_str(), Text.c_str()));
    return int32_t(value);
}

// Lets one mode option through per command line; even the same one given twice is refused, since
// Mode is no longer Editor.
void SetMode(TCommandLine& Line, TCommandMode Mode, const std::string& Option) {
    if (Line.Mode != TCommandMode::Editor)
        throw Exception(FormatMessage("%s cannot be combined with another mode", Option.c_str()));
    Line.Mode = Mode;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
    TCommandLine line;
    std::vector<std::string> plain;
    bool pageGiven = false, dpiGiven = false;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= Arguments.size())
                throw Exception(FormatMessage("%s needs a value", argument.c_str()));
            // Moves i on, so that the loop does not see the value again. The value is taken
            // whatever it looks like, so "--page -1" reads -1 and not an unknown option.
            return Arguments[++i];
        };
        if (argument == "--export") {
            SetMode(line, TCommandMode::Export, argument);
            line.Output = next();
        } else if (argument == "--page") {
            line.Page = WholeNumber(argument, next());
            pageGiven = true;
        } else if (argument == "--dpi") {
            line.Dpi = WholeNumber(argument, next());
            dpiGiven = true;
        } else if (argument == "--dump") {
            SetMode(line, TCommandMode::Dump, argument);
        } else if (argument == "--resave") {
            SetMode(line, TCommandMode::Resave, argument);
        } else if (argument == "--convert") {
            SetMode(line, TCommandMode::Convert, argument);
        } else if (argument == "--eval") {
            SetMode(line, TCommandMode::Eval, argument);
            // Takes the rest unparsed and ends the loop: "--eval 1+2 -1" gives the expressions
            // "1+2" and "-1".
            line.Expressions.assign(Arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, Arguments.end());
            break;
        } else if (argument == "--thumbnail") {
            SetMode(line, TCommandMode::Thumbnail, argument);
            // Only the size is taken here; the two files arrive as plain arguments.
            line.Size = WholeNumber(argument, next());
        } else if (argument == "--install-desktop") {
            SetMode(line, TCommandMode::InstallDesktop, argument);
        } else if (argument == "--help" || argument == "-h") {
            SetMode(line, TCommandMode::Help, argument);
        } else if (argument == "--version") {
            SetMode(line, TCommandMode::Version, argument);
        } else if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            // A lone "-" counts as a plain argument. A plain file name with a leading dash has to
            // be written as a path, such as ./-a.vlm.
            throw Exception(FormatMessage("Unknown option %s", argument.c_str()));
        } else {
            plain.push_back(argument);
        }
    }
    // Tested after the loop, so that --page may stand before --export. The flags are needed
    // because an explicit "--page 1" equals the default.
    if ((pageGiven || dpiGiven) && line.Mode != TCommandMode::Export)
        throw Exception("--page and --dpi apply only to --export");
    const auto expect = [&](size_t Count, const char* What) {
        // Must run before plain is indexed below.
        if (plain.size() != Count) throw Exception(What);
    };
    switch (line.Mode) {
        case TCommandMode::Export:
            expect(1, "--export needs one diagram file");
            line.Input = plain[0];
            break;
        case TCommandMode::Dump:
            expect(1, "--dump needs one file");
            line.Input = plain[0];
            break;
        case TCommandMode::Thumbnail:
            expect(2, "--thumbnail needs a size, a diagram file and an output file");
            line.Input = plain[0];
            line.Output = plain[1];
            break;
        case TCommandMode::InstallDesktop:
            expect(0, "--install-desktop takes no files");
            break;
        case TCommandMode::Version:
            expect(0, "--version takes no files");
            break;
        case TCommandMode::Resave:
        case TCommandMode::Convert:
            expect(2, line.Mode == TCommandMode::Resave ? "--resave needs an input and an output file"
                                                        : "--convert needs an input and an output file");
            line.Input = plain[0];
            line.Output = plain[1];
            break;
        case TCommandMode::Eval:
            if (line.Expressions.empty()) throw Exception("--eval needs at least one expression");
            if (!plain.empty()) throw Exception("--eval takes only the expressions after it");
            break;
        case TCommandMode::Editor:
            line.Files = plain;
            break;
        case TCommandMode::Help:
            break;
    }
    return line;
}

}  // namespace vellumix
