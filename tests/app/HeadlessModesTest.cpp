// The headless modes end to end: the built program run on small generated files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <filesystem>

#include "app/OldVersionDiagrams.h"
#include "app/SampleDiagrams.h"
#include "core/CoreTestSupport.h"
#include "model/DiagramFile.h"
#include "model/TemplateObjects.h"
#include "objects/BitmapObject.h"
#include "objects/InheritedLayerObject.h"
#include "objects/ObjectClassRegistration.h"

namespace vellumix {
namespace {

using test::CentrePixel;

// Runs the built program as a child process and judges it by its exit code, its two output streams
// and the files it leaves. Most inputs are written into the temporary folder by this process,
// using the model classes or raw bytes. Run starts the program and collects a TRun, whose exit
// code stays -1 if the child did not start, timed out or crashed. Dump builds on Run and parses
// the --dump output as JSON, which lets tests look inside a document as the program read it.
// Exported pictures are loaded with QImage and sampled at known points.
struct TRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// TColor keeps red in its lowest byte and QRgb keeps blue there, so the raw values cannot be
// compared: red is 0x0000FF in the first and 0xFFFF0000 in the second.
QRgb Rgb(TColor Color) { return qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color)); }

// Gives each test a folder with one valid diagram and one text file that is not a diagram.
// Registration of the object classes serves the documents built in this process; the child shares
// none of that state.
class HeadlessModes : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        RegisterAllObjectClasses();
        test::WriteSampleDiagram(PathOf("sample.vlm"));
        MakeFile(PathOf("notes.txt"), "Not a diagram.\n");
    }

    // Headless modes never need a display; WithoutDisplay also takes away every way to one.
    static TRun Run(const QStringList& Arguments, bool WithoutDisplay = false) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pins the screen resolution, so that expected sizes such as 794 x 1123 do not depend on
        // the machine.
        environment.insert("VELLUMIX_DPI", "96");
        if (WithoutDisplay)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(VELLUMIX_EXECUTABLE, Arguments);
        TRun run;
        // A child that fails to start or runs longer than two minutes gives the default exit code
        // -1, which no test expects. Leaving the function destroys the QProcess, which kills a
        // child still running.
        if (!process.waitForFinished(120000)) return run;
        // exitCode() has a meaning only after a normal exit, so a crash is turned into -1 and
        // cannot pass for an ordinary failure with code 1.
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = process.readAllStandardOutput().toStdString();
        run.Err = process.readAllStandardError().toStdString();
        return run;
    }
    QString Path(const std::string& Name) const { return QString::fromStdString(PathOf(Name)); }

    // The checks here are EXPECT because a function returning a value cannot use ASSERT. On bad
    // output the object comes back empty, and the lookups made by the caller then yield default
    // values.
    QJsonObject Dump(const std::string& Name) {
        const TRun run = Run({"--dump", Path(Name)});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out;
        return json.object();
    }
};

TEST_F(HeadlessModes, ExportDrawsTheStencilAndTheLayersOfTheChosenPage) {
    TRun run = Run({"--export", Path("page1.png"), Path("sample.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage first(Path("page1.png"));
    // A4 is 210 x 297 mm. At 96 DPI, 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded
    // to 794 x 1123.
    ASSERT_EQ(first.size(), QSize(794, 1123));
    // Pixel 150 at 96 DPI lies 39.7 mm from the edge, inside the red box, whose left edge is at 20
    // mm and top edge at 30 mm.
    EXPECT_EQ(first.pixel(150, 150), Rgb(clRed));
    const TPoint stencil = CentrePixel(test::StencilRectMm, 96);
    EXPECT_EQ(first.pixel(stencil.X, stencil.Y), Rgb(clBlue));
    // No page frame: the page's edge is as white as the rest.
    EXPECT_EQ(first.pixel(0, 0), Rgb(clWhite));
    EXPECT_EQ(first.pixel(793, 1122), Rgb(clWhite));
    // The lime rectangle belongs to the second page, so its place must be blank on the first. The
    // blue stencil, in contrast, is expected on both pages.
    const TPoint lime = CentrePixel(test::SecondPageRectMm, 96);
    EXPECT_EQ(first.pixel(lime.X, lime.Y), Rgb(clWhite));

    run = Run({"--export", Path("page2.png"), "--page", "2", "--dpi", "192", Path("sample.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage second(Path("page2.png"));
    // The size is worked out afresh from the page, not doubled from the 96 DPI picture: 210 / 25.4
    // * 192 = 1587.4 gives 1587, where doubling 794 would give 1588.
    ASSERT_EQ(second.size(), QSize(1587, 2245));
    const TPoint lime2 = CentrePixel(test::SecondPageRectMm, 192);
    const TPoint stencil2 = CentrePixel(test::StencilRectMm, 192);
    EXPECT_EQ(second.pixel(lime2.X, lime2.Y), Rgb(clLime));
    EXPECT_EQ(second.pixel(stencil2.X, stencil2.Y), Rgb(clBlue));
    EXPECT_EQ(second.pixel(150, 150), Rgb(clWhite));
}

TEST_F(HeadlessModes, VectorExportsHaveThePagesRealSize) {
    TRun run = Run({"--export", Path("page.pdf"), Path("sample.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string pdf = FileContents(PathOf("page.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // A4 is 595.3 x 841.9 points.
    EXPECT_NE(pdf.find("/MediaBox [0 0 595"), std::string::npos);

    run = Run({"--export", Path("page.svg"), "--page", "2", Path("sample.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string svg = FileContents(PathOf("page.svg"));
    // The match stops at the decimal point, so the digits after it are left open.
    EXPECT_NE(svg.find("width=\"210."), std::string::npos);
    EXPECT_NE(svg.find("height=\"297."), std::string::npos);
    // Lime and the stencil's blue must occur and the first page's red must not, which shows that
    // --page chose what was written.
    EXPECT_NE(svg.find("#00ff00"), std::string::npos);
    EXPECT_NE(svg.find("#0000ff"), std::string::npos);
    EXPECT_EQ(svg.find("#ff0000"), std::string::npos);
}

TEST_F(HeadlessModes, MetafileExportsDrawBackAsThePage) {
    const struct {
        const char* Name;
        // The length is given because these bytes contain zeros: built from the literal alone, the
        // string would end after its first byte.
        std::string Start;
    } cases[] = {{"page.emf", std::string("\x01\x00\x00\x00", 4)}, {"page.wmf", "\xD7\xCD\xC6\x9A"}};
    for (const auto& c : cases) {
        TRun run = Run({"--export", Path(c.Name), Path("sample.vlm")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(FileContents(PathOf(c.Name)).substr(0, 4), c.Start) << c.Name;
        // Converted at its own size, the picture is the page at the export resolution.
        const std::string png = std::string(c.Name) + ".png";
        run = Run({"--convert", Path(c.Name), Path(png)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QImage image(Path(png));
        // One pixel of leeway, because a metafile holds its size in units of its own and turning
        // that back into pixels rounds.
        EXPECT_NEAR(image.width(), 794, 1) << c.Name;
        EXPECT_NEAR(image.height(), 1123, 1) << c.Name;
        EXPECT_EQ(image.pixel(150, 150), Rgb(clRed)) << c.Name;
        const TPoint stencil = CentrePixel(test::StencilRectMm, 96);
        EXPECT_EQ(image.pixel(stencil.X, stencil.Y), Rgb(clBlue)) << c.Name;
        // This point is about 106 mm across and 159 mm down, clear of the red box, so it tests
        // that the page background is drawn as well.
        EXPECT_EQ(image.pixel(400, 600), Rgb(clWhite)) << c.Name;
    }
    // Between the two metafile forms the picture passes without pixels.
    const TRun run = Run({"--convert", Path("page.emf"), Path("copy.wmf")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FileContents(PathOf("copy.wmf")).substr(0, 4), "\xD7\xCD\xC6\x9A");
}

TEST_F(HeadlessModes, FailuresPrintTheirErrorAndLeaveTheOutputAlone) {
    const std::string missing = PathOf("missing.vlm");
    // Serves twice: its first half becomes the broken JPEG below, and the whole picture is the one
    // too large for an icon.
    const QString stripe = QString::fromStdString(std::string(VELLUMIX_TEST_DATA) + "/codecs/thin-white-stripe.jpg");
    // The first half of a photograph: libjpeg would fill the rest with grey.
    const std::string photo = FileContents(stripe.toStdString());
    MakeFile(PathOf("half.jpg"), photo.substr(0, photo.size() / 2));
    // Message is the complete text expected on standard error, without the final newline that the
    // check adds.
    const struct {
        QStringList Arguments;
        std::string Message;
    } cases[] = {
        {{"--export", "OUT.png", Path("missing.vlm")}, "Error opening \"" + missing + "\" - No such file or directory"},
        {{"--export", "OUT.png", Path("notes.txt")}, PathOf("notes.txt") + ": Invalid diagram"},
        {{"--export", "OUT.png", "--page", "3", Path("sample.vlm")}, "Page 3 is not in the diagram (pages 1 to 2)"},
        {{"--export", "OUT.png", "--page", "0", Path("sample.vlm")}, "Page 0 is not in the diagram (pages 1 to 2)"},
        {{"--export", "OUT.png", "--dpi", "63", Path("sample.vlm")}, "The export resolution must be between 64 and 2400 DPI"},
        {{"--export", "OUT.png", "--dpi", "2401", Path("sample.vlm")}, "The export resolution must be between 64 and 2400 DPI"},
        {{"--export", "OUT.xyz", Path("sample.vlm")}, "Unsupported file format: XYZ"},
        {{"--dump", Path("notes.txt")}, PathOf("notes.txt") + ": Invalid diagram"},
        {{"--resave", Path("notes.txt"), "OUT.vlm"}, PathOf("notes.txt") + ": Invalid diagram"},
        {{"--convert", Path("notes.txt"), "OUT.png"}, PathOf("notes.txt") + ": Unsupported file format: TXT"},
        {{"--convert", Path("sample.vlm"), "OUT.xyz"}, "Unsupported file format: XYZ"},
        {{"--convert", Path("half.jpg"), "OUT.png"}, PathOf("half.jpg") + ": Premature end of JPEG file"},
        // Encoders that fail once the picture is drawn or read.
        {{"--export", "OUT.ico", Path("sample.vlm")}, "Image is too large for icon"},
        {{"--convert", stripe, "OUT.ico"}, "Image is too large for icon"},
    };
    for (const auto& c : cases) {
        // Each case runs once with no output file and once with one already there, because a
        // failure may neither create a file nor touch an existing one.
        for (bool existing : {false, true}) {
            // "OUT.ext" stands for the output file of the case.
            const std::string base = PathOf(existing ? "kept" : "new");
            QStringList arguments = c.Arguments;
            std::string target;
            // Only a leading OUT is replaced and the extension stays, since the program picks the
            // format by it: OUT.png becomes new.png or kept.png in the test folder.
            for (QString& argument : arguments) {
                if (!argument.startsWith("OUT")) continue;
                target = base + argument.mid(3).toStdString();
                argument = QString::fromStdString(target);
            }
            // The --dump case writes no file. It gets a name the program is not told about, so
            // that the checks below need no exception for it.
            if (target.empty()) target = base + ".none";
            // Cases share names such as kept.png, so each run first puts its target into a known
            // state.
            std::filesystem::remove(target);
            if (existing) MakeFile(target, "keep");
            const TRun run = Run(arguments);
            EXPECT_EQ(run.ExitCode, 1) << c.Message;
            // The comparison is exact, so an additional warning on standard error would fail the
            // test too.
            EXPECT_EQ(run.Err, c.Message + "\n");
            EXPECT_TRUE(run.Out.empty()) << run.Out;
            if (existing) EXPECT_EQ(FileContents(target), "keep") << c.Message;
            else EXPECT_FALSE(std::filesystem::exists(target)) << c.Message;
        }
    }
    // Failed writes leave no temporary files behind either.
    for (const auto& entry : std::filesystem::directory_iterator(FFolder)) {
        // The kept files are made by this test itself. Anything else beyond the three inputs, such
        // as a new.* file or a temporary name, counts as a leftover.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "sample.vlm" || name == "notes.txt" || name == "half.jpg" || name.starts_with("kept."))
            << name;
    }
}

TEST_F(HeadlessModes, WithoutADisplayTheEditorSaysSoInsteadOfStarting) {
    // A file name with no mode option asks for the editor, the one case here that needs a display.
    const TRun run = Run({Path("sample.vlm")}, true);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "The editor needs a display (DISPLAY or WAYLAND_DISPLAY is not set); use --export, --dump, --resave, "
              "--convert, --eval, --thumbnail or --install-desktop (see --help) without one.\n");
}

// The version is the project's, as the build was given it; it needs no display.
TEST_F(HeadlessModes, VersionPrintsTheProgramsVersion) {
    const TRun run = Run({"--version"}, true);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The adjacent literals are joined at compile time, so the build must define the version as a
    // string literal.
    EXPECT_EQ(run.Out, "Vellumix " VELLUMIX_PROJECT_VERSION "\n");
    EXPECT_EQ(run.Err, "");
}

// The calculator: one table through all arguments, results as the evaluator shows them,
// the first error on standard error with its position.
TEST_F(HeadlessModes, EvalPrintsEachResultAndStopsAtTheFirstError) {
    // The third argument uses the f defined in the first, which shows the shared table. The power
    // binds tighter than the sign, so -2^2 is -4, shown in hex as 32-bit two's complement.
    // Dividing 1 by 0 prints inf and does not end the run.
    TRun run = Run({"--eval", ":f(x)=x^2-2; 0", "-2^2", "num.root(f(x), x)", "255", "1/0", "0.00001"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "0\n-4     Hex: FFFFFFFC\n1.414213562373\n255     Hex: FF     Bin: 11111111\ninf\n1.00000000000000E-5\n");
    EXPECT_EQ(run.Err, "");

    // The run ends at the first error, after the results before it.
    run = Run({"--eval", ":x=3; x", "x*2", ":y=1; x+", "7"});
    EXPECT_EQ(run.ExitCode, 1);
    // x is set to 3 by the first argument and still known to the second, which gives 6. There is
    // no line for 7, because the third argument ended the run.
    EXPECT_EQ(run.Out, "3     Hex: 3     Bin: 00000011\n6     Hex: 6     Bin: 00000110\n");
    // Positions count from 1 within the failing argument. \":y=1; x+\" has eight characters, so
    // the missing operand is reported at position 9, just past the end.
    EXPECT_EQ(run.Err, "Value expected (position 9)\n");

    // An empty argument still counts as an expression and gets the evaluator's own error.
    run = Run({"--eval", ""});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Expression is empty\n");
    // Unlike 1/0, which yields inf, a result that is not a number is an error.
    run = Run({"--eval", "inf-inf"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Invalid floating point operation\n");

    // Every run starts from the same random seed.
    const TRun first = Run({"--eval", "rand(1)", "randn(1)"});
    EXPECT_EQ(first.ExitCode, 0);
    EXPECT_EQ(Run({"--eval", "rand(1)", "randn(1)"}).Out, first.Out);
}

TEST_F(HeadlessModes, DumpShowsDocumentPagesLayersAndObjects) {
    const QJsonObject dump = Dump("sample.vlm");
    EXPECT_EQ(dump["format"].toString(), "vlm");
    EXPECT_EQ(dump["version"].toInt(), 12);
    EXPECT_EQ(dump["fontName"].toString(), "Arial");
    EXPECT_EQ(dump["fontSize"].toInt(), 12);
    EXPECT_EQ(dump["reserved"].toInt(), 0);
    const QJsonArray pages = dump["pages"].toArray();
    ASSERT_EQ(pages.size(), 2);
    // Lengths are in document units, 2520 to the millimetre: 210 * 2520 = 529200 and 297 * 2520 =
    // 748440.
    EXPECT_EQ(pages[0]["width"].toInt(), 529200);
    EXPECT_EQ(pages[0]["height"].toInt(), 748440);
    EXPECT_EQ(pages[1]["title"].toString(), "Second");

    const QJsonArray objects = pages[0]["layers"][0]["objects"].toArray();
    EXPECT_EQ(pages[0]["layers"][0]["tag"].toInt(), -1);
    ASSERT_EQ(objects.size(), 3);
    const QJsonObject box = objects[0].toObject();
    EXPECT_EQ(box["class"].toString(), "TRectangleObject");
    EXPECT_EQ(box["typeCode"].toInt(), 2);
    EXPECT_EQ(box["name"].toString(), "Red box");
    // In millimetres these are 20, 30, 80 and 70.
    EXPECT_EQ(box["bounds"].toArray(), (QJsonArray{50400, 75600, 201600, 176400}));
    const QJsonObject properties = box["properties"].toObject();
    // 255 is red, since TColor holds red in its lowest byte.
    EXPECT_EQ(properties["piFillColor"].toInt(), 255);
    EXPECT_EQ(properties["piLineWidth"].toInt(), 666);
    EXPECT_EQ(properties["piBounds"].toArray(), box["bounds"].toArray());
    EXPECT_FALSE(properties.contains("piLayout"));
    // A rectangle has no start key at all, whereas a line whose end is not attached has the key
    // with a null value, as checked for the connector below.
    EXPECT_FALSE(box.contains("start"));

    // Windows-1252 text comes out as UTF-8.
    EXPECT_EQ(objects[1]["properties"]["piText"].toString(), QString::fromUtf8("Caf\xC3\xA9"));

    const QJsonObject connector = objects[2].toObject();
    EXPECT_EQ(connector["class"].toString(), "TAxisLineObject");
    EXPECT_EQ(connector["start"].toObject(), (QJsonObject{{"index", 0}, {"linkPoint", 1}}));
    EXPECT_TRUE(connector["end"].isNull());
    EXPECT_TRUE(connector["properties"].toObject().contains("piLineEnd"));

    const QJsonObject stencil = dump["stencil"].toObject();
    EXPECT_EQ(stencil["tag"].toInt(), 0);
    EXPECT_EQ(stencil["objects"][0]["name"].toString(), "Stencil box");
    EXPECT_EQ(stencil["objects"][0]["properties"]["piFillColor"].toInt(), int(clBlue));
}

TEST_F(HeadlessModes, DumpShowsPicturesAndInheritedLayers) {
    TDiagramContainer document;
    test::BuildSampleDiagram(document);
    // The second page's layer already holds one object, so the two added here become objects 1 and
    // 2 in the dump.
    TDiagramLayer& secondLayer = *document[1]->Items(0);
    auto bitmap = std::make_unique<TBitmapObject>();
    bitmap->SetProperty(piFillColor, clRed);  // a one-pixel picture of that colour
    // At 2520 units to the millimetre this is a square of 1 mm. The frame is independent of the
    // picture, which the dump reports as one pixel.
    bitmap->Bounds = TRect{0, 0, 2520, 2520};
    secondLayer.Add(std::move(bitmap));
    // The page is given relative to the one that holds the object: from page index 1, an offset of
    // -1 leads to index 0, the first page.
    secondLayer.Add(std::make_unique<TInheritedLayerObject>(-1, document[0], 0));
    document.SaveToFile(PathOf("pictures.vlm"));

    const QJsonArray objects = Dump("pictures.vlm")["pages"][1]["layers"][0]["objects"].toArray();
    ASSERT_EQ(objects.size(), 3);
    EXPECT_EQ(objects[1]["class"].toString(), "TBitmapObject");
    EXPECT_EQ(objects[1]["bitmap"].toObject(), (QJsonObject{{"width", 1}, {"height", 1}, {"bitsPerPixel", 24}}));
    const QJsonObject inherited = objects[2].toObject();
    EXPECT_EQ(inherited["class"].toString(), "TInheritedLayerObject");
    EXPECT_EQ(inherited["typeCode"].toInt(), 12);
    EXPECT_EQ(inherited["pageOffset"].toInt(), -1);
    EXPECT_EQ(inherited["layerIndex"].toInt(), 0);
}

TEST_F(HeadlessModes, DumpShowsAPalettesSheetAndTemplates) {
    TTemplateSheet palette;
    palette.LoadDefaults();
    palette.SaveToFile(PathOf("defaults.vlt"));
    const QJsonObject dump = Dump("defaults.vlt");
    EXPECT_EQ(dump["format"].toString(), "vlt");
    EXPECT_EQ(dump["version"].toInt(), 12);
    // In millimetres the sheet is 216720 / 2520 = 86 wide, and nextY is 498960 / 2520 = 198.
    EXPECT_EQ(dump["sheetWidth"].toInt(), 216720);
    EXPECT_EQ(dump["nextY"].toInt(), 498960);
    const QJsonArray objects = dump["objects"].toArray();
    // The count comes from the palette in memory, so this line holds for however many templates
    // LoadDefaults creates.
    ASSERT_EQ(objects.size(), palette.Count());
    EXPECT_EQ(objects[0]["properties"]["piText"].toString(), "abc");
    EXPECT_EQ(objects[1]["properties"]["piTextXAlign"].toInt(), -1);
    const QJsonObject last = objects[objects.size() - 1].toObject();
    EXPECT_EQ(last["class"].toString(), "TAxisLineObject");
    EXPECT_TRUE(last["start"].isNull());
    EXPECT_FALSE(dump.contains("pages"));
}

TEST_F(HeadlessModes, ResaveWritesTheSameDocumentAndPalette) {
    TTemplateSheet palette;
    palette.LoadDefaults();
    palette.SaveToFile(PathOf("defaults.vlt"));
    for (const char* name : {"sample.vlm", "defaults.vlt"}) {
        const std::string copy = std::string("copy-") + name;
        const TRun run = Run({"--resave", Path(name), Path(copy)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // Comparing the bytes catches a field that was lost, reordered or given another default.
        // It relies on the writer putting nothing into the file that changes from run to run.
        EXPECT_EQ(FileContents(PathOf(copy)), FileContents(PathOf(name))) << name;
    }
}

// Each version leaves out a different set of the fields later versions added.
class ResaveOfOldVersion : public HeadlessModes, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ResaveOfOldVersion, WritesTheCurrentVersionWithTheSameObjects) {
    // The version decides which fields the generated file contains, and so whether the checks
    // below expect a stored value or a default.
    const int32_t version = GetParam();
    MakeFile(PathOf("old.vlm"), test::OldVersionDiagram(version));
    TRun run = Run({"--resave", Path("old.vlm"), Path("new.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string resaved = FileContents(PathOf("new.vlm"));
    // The explicit length keeps the closing zero byte in the string. 0C is 12, the version that
    // dumps of current files show.
    EXPECT_EQ(resaved.substr(0, 6), std::string("\x03VLm\x0C\x00", 6));

    QJsonObject old = Dump("old.vlm"), dump = Dump("new.vlm");
    EXPECT_EQ(old["version"].toInt(), version);
    EXPECT_EQ(dump["version"].toInt(), DiagramFileVersion);
    // The version is the one permitted difference. With it removed, the two dumps must agree in
    // full, which also covers fields not checked one by one below.
    old.remove("version");
    dump.remove("version");
    EXPECT_EQ(dump, old);
    const QJsonObject& current = dump;

    // What the old file left out came in as the readers' defaults, and stays in the new one.
    EXPECT_EQ(current["fontName"].toString(), "Courier New");
    // Four different byte values, so a read in the wrong byte order or of too few bytes would
    // show.
    EXPECT_EQ(current["reserved"].toInteger(), 0x01020304);
    EXPECT_EQ(current["pages"][0]["title"].toString(), "Old page");
    const QJsonArray objects = current["pages"][0]["layers"][0]["objects"].toArray();
    ASSERT_EQ(objects.size(), 5);
    QStringList classes;
    for (const auto& object : objects) classes << object.toObject()["class"].toString();
    // The checks below address objects by position, so their order is settled here first.
    EXPECT_EQ(classes, (QStringList{"TTextObject", "TRectangleObject", "TEllipseObject", "TAxisLineObject",
                                    "TStraightLineObject"}));
    const QJsonObject note = objects[0]["properties"].toObject();
    // Files before that version have their old script codes rewritten to the current form on
    // reading. From that version on the same characters count as ordinary text and must stay as
    // they are.
    const std::string text =
        version < test::FirstWithoutOldScriptCodes ? test::CurrentNoteText : test::OldNoteText;
    EXPECT_EQ(note["piText"].toString().toStdString(), text);
    EXPECT_EQ(note["piTextXAlign"].toInt(), taRight);
    EXPECT_EQ(note["piTextColor"].toInt(), 0x0000FF);
    // A file too old to store the margin gets the default, for the note and for the rectangle
    // alike.
    const int32_t margin = version < test::FirstWithTextMargin ? DefaultTextMargin : test::OldNoteMargin;
    EXPECT_EQ(note["piTextMargin"].toInt(), margin);
    EXPECT_EQ(objects[1]["properties"]["piTextMargin"].toInt(), margin);
    EXPECT_EQ(objects[1]["properties"]["piFillColor"].toInt(), 0xC0E0FF);
    EXPECT_EQ(objects[2]["properties"]["piLineWidth"].toInt(), 1332);

    const QJsonObject link = objects[3].toObject();
    EXPECT_EQ(link["start"].toObject(), (QJsonObject{{"index", 1}, {"linkPoint", 2}}));
    EXPECT_EQ(link["end"].toObject(), (QJsonObject{{"index", 2}, {"linkPoint", 1}}));
    // The default is taken from a newly constructed object, so the test follows the class if its
    // initial style changes.
    const int32_t style = version < test::FirstWithLineStyle ? TAxisLineObject().LineStyle : test::OldLineStyle;
    EXPECT_EQ(link["properties"]["piLineStyle"].toInt(), style);
    EXPECT_EQ(link["properties"]["piLineEnd"].toInt(), DefaultArrowEnd);
    EXPECT_EQ(objects[4]["properties"]["piLineStart"].toInt(), MakeLineEnd(leCircle, 3));
    EXPECT_TRUE(objects[4]["start"].isNull());

    const QJsonArray stencil = current["stencil"]["objects"].toArray();
    // A file from before the stencil existed gives an empty array, hence the guard before the
    // first element is used.
    ASSERT_EQ(stencil.size(), version < test::FirstWithStencil ? 0 : 1);
    if (!stencil.isEmpty()) {
        EXPECT_EQ(stencil[0]["properties"]["piFillColor"].toInt(), 0x00FFFF);
    }

    // The new file is already in the current form: resaving it changes nothing.
    run = Run({"--resave", Path("new.vlm"), Path("again.vlm")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(FileContents(PathOf("again.vlm")), resaved);
}

// The current version, 12, is not in the list, because its resave is covered by the test above.
// The name function labels the runs by version, such as Version4, in place of an index.
INSTANTIATE_TEST_SUITE_P(Versions, ResaveOfOldVersion, ::testing::Values(4, 7, 8, 10, 11),
                         [](const ::testing::TestParamInfo<int32_t>& Info) {
                             return "Version" + std::to_string(Info.param);
                         });

TEST_F(HeadlessModes, ConvertKeepsEveryPixel) {
    // 64 DPI is the lowest resolution the export accepts, which keeps the picture small.
    ASSERT_EQ(Run({"--export", Path("page.png"), "--dpi", "64", Path("sample.vlm")}).ExitCode, 0);
    const TRun run = Run({"--convert", Path("page.png"), Path("copy.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage original(Path("page.png")), copy(Path("copy.png"));
    // Two images that both failed to load would compare as equal, so the comparison needs this
    // check first.
    ASSERT_FALSE(original.isNull());
    // Both go to one pixel format, so that a different storage form with the same colours does not
    // count as a difference.
    EXPECT_EQ(copy.convertToFormat(QImage::Format_RGB32), original.convertToFormat(QImage::Format_RGB32));
}

TEST_F(HeadlessModes, ConvertReadsAndWritesEveryFormat) {
    ASSERT_EQ(Run({"--export", Path("page.png"), "--dpi", "64", Path("sample.vlm")}).ExitCode, 0);
    const QImage original = QImage(Path("page.png")).convertToFormat(QImage::Format_RGB32);
    struct TCase {
        const char* Ext;
        int Largest;  // channel difference after the round trip
        // Average difference over all channels of all pixels. Zero demands an exact copy, while
        // the 255 given as Largest for JPEG leaves single channels unbounded and lets this average
        // decide.
        double Mean;
    };
    // The page has few colours: even GIF keeps them exactly. JPEG blurs the colours of
    // sharp edges (its colour planes have half the resolution) but little else.
    for (const TCase c : {TCase{"bmp", 0, 0}, TCase{"pcx", 0, 0}, TCase{"gif", 0, 0}, TCase{"emf", 0, 0},
                          TCase{"wmf", 0, 0}, TCase{"jpg", 255, 1.0}}) {
        // The way back ends in PNG, so the program itself both writes and reads the format under
        // test and QImage only has to load PNG.
        const std::string there = std::string("page.") + c.Ext, back = std::string("back-") + c.Ext + ".png";
        TRun run = Run({"--convert", Path("page.png"), Path(there)});
        ASSERT_EQ(run.ExitCode, 0) << c.Ext << run.Err;
        run = Run({"--convert", Path(there), Path(back)});
        ASSERT_EQ(run.ExitCode, 0) << c.Ext << run.Err;
        const QImage copy = QImage(Path(back)).convertToFormat(QImage::Format_RGB32);
        // The loops below use the same coordinates in both images, so unequal sizes have to stop
        // the test here.
        ASSERT_EQ(copy.size(), original.size()) << c.Ext;
        int largest = 0;
        double total = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x) {
                const QRgb a = original.pixel(x, y), b = copy.pixel(x, y);
                for (const int d : {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))}) {
                    largest = std::max(largest, d);
                    total += d;
                }
            }
        EXPECT_LE(largest, c.Largest) << c.Ext;
        // Three channels per pixel: for a page of 529 x 748 pixels, a mean of 1.0 allows a total
        // difference of 1187076.
        EXPECT_LE(total / (3.0 * copy.width() * copy.height()), c.Mean) << c.Ext;
    }
    // Icons: a real one through PNG and back.
    const std::string icon = std::string(VELLUMIX_TEST_DATA) + "/codecs/bugcatcher.ico";
    // The icon's first PNG is the reference. Writing it as an icon and reading that back gives the
    // second PNG to compare with it.
    ASSERT_EQ(Run({"--convert", QString::fromStdString(icon), Path("icon.png")}).ExitCode, 0);
    ASSERT_EQ(Run({"--convert", Path("icon.png"), Path("icon.ico")}).ExitCode, 0);
    ASSERT_EQ(Run({"--convert", Path("icon.ico"), Path("icon-back.png")}).ExitCode, 0);
    EXPECT_EQ(QImage(Path("icon-back.png")).convertToFormat(QImage::Format_RGB32),
              QImage(Path("icon.png")).convertToFormat(QImage::Format_RGB32));
    // A page is too large for an icon; nothing is written.
    const TRun tooLarge = Run({"--convert", Path("page.png"), Path("page.ico")});
    EXPECT_EQ(tooLarge.ExitCode, 1);
    EXPECT_EQ(tooLarge.Err, "Image is too large for icon\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("page.ico")));
}

// Thumbnails for file managers: the first page with its longer side at the asked size.
TEST_F(HeadlessModes, ThumbnailDrawsTheFirstPageAtTheAskedSize) {
    for (int size : {128, 256}) {
        const TRun run = Run({"--thumbnail", QString::number(size), Path("sample.vlm"), Path("thumb")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        QImage thumbnail;
        // The output is PNG whatever its name says.
        ASSERT_TRUE(thumbnail.load(Path("thumb"), "PNG"));
        // A4 portrait: the height is the longer side.
        EXPECT_EQ(thumbnail.height(), size);
        // The shorter side is rounded to the nearest pixel: 128 * 210 / 297 = 90.5 gives 91, and
        // 256 * 210 / 297 = 181.01 gives 181.
        EXPECT_EQ(thumbnail.width(), qRound(size * 210.0 / 297.0));
        // One pixel that is not white is enough to show that the page was drawn and not just
        // sized, so both loops stop at the first.
        bool drawn = false;
        for (int y = 0; y < thumbnail.height() && !drawn; ++y)
            for (int x = 0; x < thumbnail.width() && !drawn; ++x) drawn = thumbnail.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(drawn);
    }
}

TEST_F(HeadlessModes, ThumbnailRefusesBadSizesAndFilesAndWritesNothing) {
    const struct {
        QStringList Arguments;
        std::string Message;
    } cases[] = {
        {{"--thumbnail", "0", Path("sample.vlm"), Path("t.png")}, "The thumbnail size must be between 8 and 2048 pixels"},
        {{"--thumbnail", "5000", Path("sample.vlm"), Path("t.png")}, "The thumbnail size must be between 8 and 2048 pixels"},
        {{"--thumbnail", "128", Path("notes.txt"), Path("t.png")}, ""},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        // An empty Message leaves the wording open, and then just the exit code and the absence of
        // the output file are checked.
        if (!c.Message.empty()) {
            EXPECT_EQ(run.Err, c.Message + "\n");
        }
        EXPECT_FALSE(std::filesystem::exists(PathOf("t.png")));
    }
}

// The user-level install writes below XDG_DATA_HOME only, and the thumbnailer entry it
// writes makes a thumbnail when run as a file manager runs it.
TEST_F(HeadlessModes, InstallDesktopWritesUserFilesWhoseThumbnailerWorks) {
    // Run copies this process's environment for the child, so the variables have to be set here
    // before it and put back afterwards.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
    const TRun run = Run({"--install-desktop"});
    // Restored before the first assertion, so that a failure cannot leave later tests with the
    // changed folders. A variable that was unset comes back empty, which the XDG base directory
    // rules treat as unset.
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const char* file : {"applications/vellumix.desktop", "thumbnailers/vellumix.thumbnailer",
                             "mime/packages/application-x-vellumix-diagram.xml",
                             "icons/hicolor/256x256/apps/vellumix.png",
                             "icons/hicolor/16x16/mimetypes/application-x-vellumix-template.png"}) {
        // The newline in the search text ties the match to the end of a printed line, so a longer
        // path with the same beginning does not count.
        EXPECT_NE(run.Out.find(PathOf("data/") + file + "\n"), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::exists(PathOf("data/") + file)) << file;
    }
    EXPECT_EQ(QImage(Path("data/icons/hicolor/48x48/apps/vellumix.png")).size(), QSize(48, 48));
    // This file holds the user's choice of default applications, which the install must not write.
    EXPECT_FALSE(std::filesystem::exists(PathOf("config/mimeapps.list")));

    QFile entry(Path("data/thumbnailers/vellumix.thumbnailer"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString exec;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
        if (line.startsWith("Exec=")) exec = line.mid(5);
    // splitCommand honours double quotes, so a program path containing spaces stays one word.
    QStringList words = QProcess::splitCommand(exec);
    // Five words: the program, its option and the placeholders for size, input and output.
    ASSERT_EQ(words.size(), 5) << exec.toStdString();
    EXPECT_EQ(words[0], QString(VELLUMIX_EXECUTABLE));
    // The substitutions a file manager makes: %s is the size, %i the input and %o the output.
    // replaceInStrings changes the list in place and returns it, so the calls can be chained.
    words.replaceInStrings("%s", "64").replaceInStrings("%i", Path("sample.vlm")).replaceInStrings("%o", Path("t.png"));
    QProcess thumbnailer;
    // Started without Run, so that the program and arguments come from the entry itself and the 96
    // DPI setting is not added.
    thumbnailer.start(words[0], words.mid(1));
    ASSERT_TRUE(thumbnailer.waitForFinished(120000));
    EXPECT_EQ(thumbnailer.exitCode(), 0) << thumbnailer.readAllStandardError().toStdString();
    // The page is portrait, so its height is the side that takes the requested 64 pixels.
    EXPECT_EQ(QImage(Path("t.png")).height(), 64);
}

}  // namespace
}  // namespace vellumix
