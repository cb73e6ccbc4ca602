/*
 * Keeps identifier, name and English text of each message together in one macro list, which is
 * expanded once into the enum below and once into the array of ResourceStrings.cpp, so the two
 * cannot drift apart. Code asks for a text with LoadResString, which passes the identifier to the
 * installed lookup or, without one, to BuiltInString. SetStringLookup changes that route for the
 * whole program at once; a string copied earlier keeps the language it was fetched in.
 * StringTableEntries and StringTableCount give the raw rows for code that walks the whole table.
 */
#pragma once
// The program's string table: every message text the user may read that a language can
// replace, by identifier. The build writes the listing of names, identifiers and texts
// beside the program, which translations are matched against.
#include <cstdint>
#include <functional>
#include <string>

namespace vellumix {

// Name, English text. Identifiers ascend in this order from FirstStringID; a text holds
// no line breaks, so that the listing keeps one text a line. New texts go at the end, so
// that a language made for an earlier build of the version keeps its identifiers.
#define VELLUMIX_STRING_TABLE(X)                                                                      \
    X(SMsgDlgWarning, "Warning")                                                                      \
    X(SMsgDlgError, "Error")                                                                          \
    X(SMsgDlgInformation, "Information")                                                              \
    X(SMsgDlgConfirm, "Confirm")                                                                      \
    X(SMsgDlgYes, "&Yes")                                                                             \
    X(SMsgDlgNo, "&No")                                                                               \
    X(SMsgDlgOK, "OK")                                                                                \
    X(SMsgDlgCancel, "Cancel")                                                                        \
    X(SMsgDlgAbort, "&Abort")                                                                         \
    X(SMsgDlgRetry, "&Retry")                                                                         \
    X(SMsgDlgIgnore, "&Ignore")                                                                       \
    X(SMsgDlgAll, "&All")                                                                             \
    X(SMsgDlgNoToAll, "N&o to All")                                                                   \
    X(SMsgDlgYesToAll, "Yes to &All")                                                                 \
    X(SMsgDlgHelp, "&Help")                                                                           \
    X(SSetupNotAssigned, "Setup not assigned")                                                        \
    X(SErrorLoadingLanguage, "Error loading language file: ")                                         \
    X(SLanguageOtherVersion, "Language file from other program version selected.")                    \
    X(SRestartProgram, "Program must be restarted for changes to take effect.")                       \
    X(SNoLanguageSelected, "No language selected")                                                    \
    X(SNoVersionInfo, "No version-info was associated with the requested file \"%s\"")                \
    X(SFixedFileInfoError, "An error occurred while reading the FixedFileInfo structure from the file.") \
    X(STranslationTableError, "An error occurred while reading the language/charset description in the file.") \
    X(SDiagramModified, "Diagram modified, save before closing?")                                     \
    X(SReloadQuestion, "Reload and lose changes?")                                                    \
    X(SStartFailed, "The program could not be started: %s")                                           \
    X(SOpenFailed, "The file could not be opened: %s")                                              \
    X(SPageTitle, "Page %d")                                                                          \
    X(SAddPointHint, "(Left+right click to add point)")                                               \
    X(SGridCaption, "Grid (%s)")                                                                      \
    X(SVersion, "Version")                                                                            \
    X(SWriteToUs, "Write to us")                                                                      \
    X(SCreditFormat, "I would like to thank %s and others for making their software libraries available.") \
    X(SPreviewLoading, "Loading...")                                                                  \
    X(SPreviewNotAvailable, "Preview not available")                                                  \
    X(SFilesSelected, "%d files selected")                                                            \
    X(SSpellLookUp, "&Look up:")                                                                      \
    X(SNotInDictionary, "Not in dictionary:")                                                         \
    X(SSpellStart, "&Start")                                                                          \
    X(SSpellIgnore, "&Ignore")                                                                        \
    X(SSpellCheckComplete, "Spell check complete.")                                                   \
    X(SNoDictionaries, "No dictionaries installed or dictionary path not set in the Options dialog.") \
    X(SSkip, "Skip")                                                                                  \
    X(SPlotOf, "Plot of")                                                                             \
    X(SSymbolColumn, "Symbol")                                                                        \
    X(SDescriptionColumn, "Description")                                                              \
    X(SStandardFunction, "Standard function")                                                         \
    X(SDescLog10, "Base 10 logarithm")                                                                \
    X(SDescLog2, "Base 2 logarithm")                                                                  \
    X(SDescLn, "Base e logarithm")                                                                    \
    X(SDescSqrt, "Square root")                                                                       \
    X(SDescCeil, "Rounds up toward positive infinity")                                                \
    X(SDescFloor, "Rounds toward negative infinity")                                                  \
    X(SDescRound, "Round to nearest integer")                                                         \
    X(SDescFrac, "Fractional part of real number")                                                    \
    X(SDescRand, "Random number in [0;x[")                                                            \
    X(SDescRandN, "Gaussian random number, StdDev=x")                                                 \
    X(SDescBin, "Convert binary number")                                                              \
    X(SDescArgMin, "Find x that minimizes expression")                                                \
    X(SDescMin, "Minimum value for expression in x")                                                  \
    X(SDescRoot, "Root of expression in x")                                                           \
    X(SDescSolve, "Solve equation in x")                                                              \
    X(SDescPlot, "Plot graph of expression in x")                                                     \
    X(SChangeValue, "Change value")                                                                   \
    X(SValueMustBeInteger, "Value must be integer")                                                   \
    X(SValueNotInRange, "Value not in allowed range: [%s - %s]")                                      \
    X(SInvalidNumericValue, "Invalid numeric value")                                                  \
    X(SLinkFailed, "The link could not be opened: %s")                                                \
    X(SUndo, "Undo")                                                                                  \
    X(SRedo, "Redo")                                                                                  \
    X(SUndoMove, "move")                                                                              \
    X(SUndoAddPoint, "add point")                                                                     \
    X(SUndoAddObject, "add %s")                                                                       \
    X(SUndoEditText, "Edit text")                                                                     \
    X(SUndoEditProperties, "edit properties")                                                         \
    X(SOpenRecentHint, "Open %s")                                                                     \
    X(SExportDpi, "Export file DPI:")                                                                 \
    X(SLineWidthCaption, "Line width")                                                                \
    X(SLineWidthPrompt, "Line width: (\xBC points)")                                                  \
    X(SDiagramFiles, "Diagram")                                                                       \
    X(STemplateFiles, "Diagram template palette")                                                     \
    X(SKnownImageFormats, "Known image formats")                                                      \
    X(SEnhancedMetafiles, "Enhanced metafile")                                                        \
    X(SWindowsMetafiles, "Windows metafile")                                                          \
    X(SPdfDocuments, "PDF document")                                                                  \
    X(SSvgDrawings, "SVG drawing")                                                                    \
    X(SDictionaryFiles, "Dictionaries")                                                               \
    X(SNotClosedProperly, "Vellumix was not closed properly. Unsaved changes of %s were kept.")       \
    X(SOpenRecovered, "Open the recovered diagram? (No discards it.)")                                \
    X(SNewDiagram, "a new diagram")                                                                   \
    X(SColorNone, "None")                                                                       \
    X(SUnsupportedClipboardFormat, "Unsupported clipboard format")                              \
    X(SClipboardBitmap, "Bitmap")                                                               \
    X(SClipboardText, "Text")                                                                   \
    X(SPropertiesCaption, "Properties")                                                         \
    X(SPropertiesObjectCount, " (%d objects)")                                                  \
    X(SPropertiesGeneralPage, "General")                                                        \
    X(SPropertiesStylePage, "Style")                                                            \
    X(SLinkPointsDefined, "%d link points defined")                                             \
    X(SErrorRunningViewer, "Error running Rastermind")                                          \
    X(SEditingImage, "Editing image...")                                                        \
    X(SDownloadButton, "Download")                                                              \
    X(SDoneButton, "Done")                                                                      \
    X(SEditLinkPoint, "Edit link point")                                                        \
    X(SLinkPointHorizontal, "Horizontal (0-1):")                                                \
    X(SLinkPointVertical, "Vertical (0-1):")                                                    \
    X(SDeletePageQuestion, "Delete diagram page?")                                              \
    X(SRenamePage, "Rename")                                                                    \
    X(SPageTitlePrompt, "Page title (empty for auto):")                                         \
    X(SRelativePagePrompt, "Relative page number (-1 = previous page):")                        \
    X(SLayerNumberPrompt, "Layer number:")                                                      \
    X(SRotateCaption, "Rotate")                                                                 \
    X(SRotationAnglePrompt, "Rotation angle:")                                                  \
    X(SNoObjectsInLayer, "No objects in active layer")                                          \
    X(SOverwritePalette, "Overwrite template palette contents with objects from active layer?") \
    X(SFontRegular, "Regular")                                                                  \
    X(SFontBold, "Bold")                                                                        \
    X(SFontItalic, "Italic")                                                                    \
    X(SFontBoldItalic, "Bold Italic")                                                           \
    X(SPageNumberPrompt, "Page number:")                                                        \
    X(SPrintJobFailed, "The printer did not accept the print job")                              \
    X(SAlignLeft, "Left")                                                                       \
    X(SAlignCenter, "Center")                                                                   \
    X(SAlignRight, "Right")                                                                     \
    X(SAlignBlockLeft, "Block left")                                                            \
    X(SAlignBlockRight, "Block right")                                                          \
    X(SEditPageHint, "Edit %s")                                                                 \
    X(SRecoveryCopyFailed, "Unsaved changes cannot be kept in a recovery copy, so a crash would lose them: %s") \
    X(SUserWordNotSaved, "The word is known until the program ends, but could not be saved: %s") \
    X(SUndoRename, "rename")                                                                    \
    X(SBitmapFormat, "Windows bitmap")                                                          \
    X(SGifFormat, "Graphics Interchange Format")                                                \
    X(SIconFormat, "Windows icon")                                                              \
    X(SCursorFormat, "Windows cursor")                                                          \
    X(SJpegFormat, "Joint Picture Expert Group")                                                \
    X(SPcxFormat, "Zsoft Paintbrush")                                                           \
    X(SPngFormat, "Portable Network Graphics")                                                  \
    X(SMngFormat, "Multiple-image Network Graphics")                                            \
    X(SEnhancedMetafileFormat, "Windows Enhanced metafile")                                     \
    X(SGuideNotShown, "The user's guide is %s, but no browser could be started to show it.")         \
    X(SPreviewHint, "Preview: choose a file")

// List entries expand to enumerators without a value, so position alone sets the number:
// SMsgDlgWarning is 4096, SMsgDlgError 4097 and SMsgDlgCancel 4103. Taking out the SMsgDlgCancel
// line would turn SMsgDlgAbort from 4104 into 4103 and shift everything after it, so a text that
// is no longer needed has to keep its line if old identifiers are to hold. The enum is unscoped:
// its values pass straight to the int32_t parameters below, and its names share the namespace,
// where a name listed twice does not compile.
enum TStringID : int32_t {
    // The base of the numbering and also the origin of the table index: BuiltInString subtracts
    // it, so 4103 leads to index 7, "Cancel". It has the same value as the first entry,
    // SMsgDlgWarning, and is meant for range checks and index arithmetic. Another base would leave
    // the indexes alone but renumber every text, and a language that stores the old identifiers
    // would no longer match.
    FirstStringID = 4096,
#define VELLUMIX_STRING_ID(Name, Text) Name,
    // Sets the counter back to 4095, because an enumerator without a value takes the previous one
    // plus one and the first list entry has to land on 4096. Without this line SMsgDlgWarning
    // would become 4097, BuiltInString would answer it with "Error", and EndStringID would be one
    // too high, so the last identifier would pass the range check with an index just past the
    // table. It names no text itself: BuiltInString refuses it.
    BeforeFirstStringID = FirstStringID - 1,
    VELLUMIX_STRING_TABLE(VELLUMIX_STRING_ID)
#undef VELLUMIX_STRING_ID
    EndStringID
};

// One row of the built-in table, filled by position from the list macro in ResourceStrings.cpp,
// for example {"SMsgDlgYes", 4100, "&Yes"}. The order of the fields here and in that macro must
// change together. Both pointers lead to string literals, which live as long as the program, so a
// row can be copied freely and nothing in it is ever released.
struct TStringTableEntry {
    // The enumerator's own spelling, made by the preprocessor from the list, so renaming an entry
    // changes this string too, along with whatever is matched by name. Name and ID are unique, the
    // text is not: SMsgDlgIgnore and SSpellIgnore both read "&Ignore". Code that has to find one
    // particular entry should therefore compare names or identifiers, which also leaves a language
    // free to word the two differently.
    const char* Name;
    // The row at index i has the identifier FirstStringID + i, because rows and enumerators come
    // from the same list in the same order. SSetupNotAssigned, for instance, is row 15 and
    // identifier 4111. BuiltInString relies on this and indexes by the difference without looking
    // at this field, so sorting the rows or leaving some out would hand out wrong texts without
    // any error.
    int32_t ID;
    // English text as a null-terminated byte string that is not UTF-8: SLineWidthPrompt holds the
    // single byte 0xBC, so code that shows a text must decode it accordingly. Texts with %s or %d
    // are format patterns, and a replacement needs the same placeholders in the same order, such
    // as the two %s of SValueNotInRange. Spaces at the ends count as well: SErrorLoadingLanguage
    // ends with one and SPropertiesObjectCount begins with one, ready to be joined to other text,
    // so they must survive any trimming.
    const char* Text;
};

// The built-in table in identifier order.
const TStringTableEntry* StringTableEntries();
// Number of rows, taken from the size of the array, so it follows the list without upkeep and
// equals EndStringID - FirstStringID. StringTableEntries returns a bare pointer and the table has
// no closing row, so a loop over it must run from 0 to this count minus one.
int32_t StringTableCount();

// The text of ID in the language in force: the built-in English text until a language
// redirects the lookup. The reference stays valid until the next language load.
const std::string& LoadResString(int32_t ID);

// The built-in English text, whatever language is in force.
const std::string& BuiltInString(int32_t ID);

using TStringLookup = std::function<const std::string&(int32_t ID)>;
// Installed by the language loader; an empty lookup goes back to the built-in table.
void SetStringLookup(TStringLookup Lookup);

}  // namespace vellumix
