#pragma once
// A temporary file in a folder made afresh that only this user may enter: nobody else can
// plant a link under its name or read it, and the folder goes with it however the work ends.
#include <string>

namespace vellumix {

class TPrivateTemporaryFile {
public:
    // Makes the folder (raises EInOutError when it cannot); the file Name in it is the
    // caller's to create.
    explicit TPrivateTemporaryFile(const std::string& Name);
    ~TPrivateTemporaryFile();
    TPrivateTemporaryFile(const TPrivateTemporaryFile&) = delete;
    TPrivateTemporaryFile& operator=(const TPrivateTemporaryFile&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FFolder;
    std::string FPath;
};

}  // namespace vellumix
