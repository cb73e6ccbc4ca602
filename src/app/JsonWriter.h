#pragma once
// A small streaming JSON writer: enough for the dump mode's nested objects and arrays,
// with two-space indentation.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vellumix {

class TJsonWriter {
public:
    explicit TJsonWriter(std::ostream& Out) : FOut(Out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the enclosing object.
    TJsonWriter& Key(const std::string& Name);

    void Value(const std::string& Utf8Text);
    void Value(const char* Utf8Text) { Value(std::string(Utf8Text)); }
    void Value(int64_t Number);
    // Not-a-number and infinities have no JSON form and become null.
    void Value(double Number);
    void Null();

private:
    void BeforeValue();
    void NewLine();
    void WriteString(const std::string& Utf8Text);

    std::ostream& FOut;
    // One entry per open container: whether it has members yet.
    std::vector<bool> FOpen;
    bool FAfterKey = false;
};

}  // namespace vellumix
