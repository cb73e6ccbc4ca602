#pragma once
// Recovery copies of unsaved work. While a document has unsaved changes, a copy is written
// every few minutes into a folder beside the settings, never over the user's own file; a
// clean close removes it. Each running editor holds a lock on its copy, so the copies
// whose lock nobody holds are what a crashed editor left behind.
#include <memory>
#include <string>
#include <vector>

class QLockFile;

namespace vellumix {

class TDiagramContainer;

struct TRecoveryCopy {
    std::string DiagramPath;   // the recovered diagram
    std::string OriginalPath;  // the file it was a copy of, empty for a new diagram
    std::string Id;
};

class TAutoRecovery {
public:
    static constexpr int IntervalMilliseconds = 3 * 60 * 1000;

    explicit TAutoRecovery(const std::string& Folder);
    ~TAutoRecovery();

    // Writes the copy of Document (safely: an interrupted write keeps the previous copy).
    void Write(const TDiagramContainer& Document, const std::string& OriginalPath);
    // Removes this editor's copy.
    void Remove();
    bool HasCopy() const;

    // The copies of editors that ended without removing theirs, newest first.
    std::vector<TRecoveryCopy> FindOrphans() const;
    // Removes an orphaned copy (after it was opened or declined).
    void Discard(const TRecoveryCopy& Copy) const;

    const std::string& Folder() const { return Dir; }

private:
    void Lock();
    std::string Dir;
    std::string Id;
    std::unique_ptr<QLockFile> OwnLock;
};

}  // namespace vellumix
