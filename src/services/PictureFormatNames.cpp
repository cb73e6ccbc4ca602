#include "services/PictureFormatNames.h"

#include "services/ResourceStrings.h"

namespace vellumix {

namespace {

// Each is the name a codec gives in its filters, word for word in English.
constexpr TStringID FormatNames[] = {SBitmapFormat, SGifFormat, SIconFormat, SCursorFormat, SJpegFormat, SPcxFormat,
                                     SPngFormat, SMngFormat, SEnhancedMetafileFormat, SWindowsMetafiles};

// A description is the name, then its patterns in parentheses.
std::string TranslatedDescription(const std::string& Description) {
    const size_t patterns = Description.rfind(" (");
    const std::string name = Description.substr(0, patterns);
    for (const TStringID id : FormatNames)
        if (name == BuiltInString(id))
            return LoadResString(id) + (patterns == std::string::npos ? std::string() : Description.substr(patterns));
    return Description;
}

}  // namespace

std::string TranslatePictureFormatNames(const std::string& Filter) {
    std::string result;
    bool description = true;  // descriptions and pattern lists take turns
    for (size_t start = 0;;) {
        const size_t bar = Filter.find('|', start);
        const std::string part = Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        result += description ? TranslatedDescription(part) : part;
        if (bar == std::string::npos) return result;
        result += '|';
        description = !description;
        start = bar + 1;
    }
}

}  // namespace vellumix
