/*
 * Streams JSON straight to the output, keeping no tree in memory. Values, keys and opening
 * brackets first pass through BeforeValue, which settles the comma and line break from a stack of
 * flags, one per open container. Callers balance each Begin with its End and give a Key before
 * each member of an object.
 */
#include "app/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace vellumix {

void TJsonWriter::NewLine() {
    FOut << '\n';
    for (size_t i = 0; i < FOpen.size(); ++i) FOut << "  ";
}

// A value right after its key stays on the key's line, because Key has already placed the comma
// and indentation for the pair.
void TJsonWriter::BeforeValue() {
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (FOpen.empty()) return;
    if (FOpen.back()) FOut << ',';
    FOpen.back() = true;
    NewLine();
}

TJsonWriter& TJsonWriter::Key(const std::string& Name) {
    BeforeValue();
    WriteString(Name);
    FOut << ": ";
    FAfterKey = true;
    return *this;
}

void TJsonWriter::BeginObject() {
    BeforeValue();
    FOut << '{';
    FOpen.push_back(false);
}

void TJsonWriter::BeginArray() {
    BeforeValue();
    FOut << '[';
    FOpen.push_back(false);
}

void TJsonWriter::EndObject() {
    const bool members = FOpen.back();
    // Popped before NewLine, so that the closing brace is indented like the line that opened it;
    // an empty object stays {}.
    FOpen.pop_back();
    if (members) NewLine();
    FOut << '}';
    if (FOpen.empty()) FOut << '\n';
}

void TJsonWriter::EndArray() {
    const bool members = FOpen.back();
    FOpen.pop_back();
    if (members) NewLine();
    FOut << ']';
}

void TJsonWriter::Value(const std::string& Utf8Text) {
    BeforeValue();
    WriteString(Utf8Text);
}

void TJsonWriter::WriteString(const std::string& Utf8Text) {
    FOut << '"';
    for (unsigned char c : Utf8Text) {
        switch (c) {
            case '"': FOut << "\\\""; break;
            case '\\': FOut << "\\\\"; break;
            case '\n': FOut << "\\n"; break;
            case '\r': FOut << "\\r"; break;
            case '\t': FOut << "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    FOut << escaped;
                } else {
                    FOut << char(c);
                }
        }
    }
    FOut << '"';
}

void TJsonWriter::Value(int64_t Number) {
    BeforeValue();
    FOut << Number;
}

void TJsonWriter::Value(double Number) {
    BeforeValue();
    if (!std::isfinite(Number)) {
        FOut << "null";
        return;
    }
    char text[32];
    // Seventeen significant digits are enough to read the same double back; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", Number);
    FOut << text;
}

void TJsonWriter::Null() {
    BeforeValue();
    FOut << "null";
}

}  // namespace vellumix
