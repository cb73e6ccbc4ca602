#include "app/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace vellumix {

void TJsonWriter::NewLine() {
    out_ << '\n';
    for (size_t i = 0; i < open_.size(); ++i) out_ << "  ";
}

void TJsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty()) return;
    if (open_.back()) out_ << ',';
    open_.back() = true;
    NewLine();
}

TJsonWriter& TJsonWriter::Key(const std::string& Name) {
    BeforeValue();
    WriteString(Name);
    out_ << ": ";
    afterKey_ = true;
    return *this;
}

void TJsonWriter::BeginObject() {
    BeforeValue();
    out_ << '{';
    open_.push_back(false);
}

void TJsonWriter::BeginArray() {
    BeforeValue();
    out_ << '[';
    open_.push_back(false);
}

void TJsonWriter::EndObject() {
    const bool members = open_.back();
    open_.pop_back();
    if (members) NewLine();
    out_ << '}';
    if (open_.empty()) out_ << '\n';
}

void TJsonWriter::EndArray() {
    const bool members = open_.back();
    open_.pop_back();
    if (members) NewLine();
    out_ << ']';
}

void TJsonWriter::Value(const std::string& Utf8Text) {
    BeforeValue();
    WriteString(Utf8Text);
}

void TJsonWriter::WriteString(const std::string& Utf8Text) {
    out_ << '"';
    for (unsigned char c : Utf8Text) {
        switch (c) {
            case '"': out_ << "\\\""; break;
            case '\\': out_ << "\\\\"; break;
            case '\n': out_ << "\\n"; break;
            case '\r': out_ << "\\r"; break;
            case '\t': out_ << "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out_ << escaped;
                } else {
                    out_ << char(c);
                }
        }
    }
    out_ << '"';
}

void TJsonWriter::Value(int64_t Number) {
    BeforeValue();
    out_ << Number;
}

void TJsonWriter::Value(double Number) {
    BeforeValue();
    if (!std::isfinite(Number)) {
        out_ << "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", Number);
    out_ << text;
}

void TJsonWriter::Null() {
    BeforeValue();
    out_ << "null";
}

}  // namespace vellumix
