/*
 * Keeps one recovery copy per editor as three files sharing an id: the diagram, a text file with
 * the original path, and a lock. Writing takes the lock first and holds it until Remove or
 * destruction. Another instance finds leftovers by listing the diagrams and trying each one's
 * lock, and Discard then deletes a chosen pair.
 */
#include "editor/AutoRecovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "core/SafeFile.h"
#include "model/Document.h"

namespace vellumix {

namespace {

QString Q(const std::string& S) { return QString::fromStdString(S); }

void WriteText(const std::string& FileName, const std::string& Text) {
    WriteFileSafely(FileName, [&Text](TBaseStream& Stream) { Stream.Write(Text.data(), int32_t(Text.size())); });
}

// A missing or unreadable path file gives an empty string, which callers see as a diagram that had
// no file.
std::string ReadText(const std::string& FileName) {
    QFile file(Q(FileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

TAutoRecovery::TAutoRecovery(const std::string& Folder) : Dir(Folder) {
    // An empty folder stays empty rather than becoming "/", the root.
    if (!Dir.empty() && Dir.back() != '/') Dir += '/';
    // The time tells apart two runs that were given the same process id.
    Id = std::to_string(QCoreApplication::applicationPid()) + "-" +
         std::to_string(QDateTime::currentMSecsSinceEpoch());
}

// Defined here, where QLockFile is a complete type, as unique_ptr needs. Destruction releases the
// lock but deletes neither the diagram nor its path file, so without a prior Remove they count as
// orphans.
TAutoRecovery::~TAutoRecovery() = default;

void TAutoRecovery::Lock() {
    if (OwnLock) return;
    // The folder has to exist before a lock file can be created in it.
    QDir().mkpath(Q(Dir));
    OwnLock = std::make_unique<QLockFile>(Q(Dir + Id + ".lock"));
    OwnLock->setStaleLockTime(0);
    OwnLock->tryLock(0);
}

void TAutoRecovery::Write(const TDiagramContainer& Document, const std::string& OriginalPath) {
    Lock();
    Document.SaveToFile(Dir + Id + ".vlm");
    WriteText(Dir + Id + ".txt", OriginalPath);
}

void TAutoRecovery::Remove() {
    if (!OwnLock) return;
    // The files go while the lock is still held, so no other editor can take them for an orphan
    // halfway through.
    QFile::remove(Q(Dir + Id + ".vlm"));
    QFile::remove(Q(Dir + Id + ".txt"));
    OwnLock.reset();  // unlocking removes the lock file
}

bool TAutoRecovery::HasCopy() const { return QFileInfo::exists(Q(Dir + Id + ".vlm")); }

std::vector<TRecoveryCopy> TAutoRecovery::FindOrphans() const {
    std::vector<TRecoveryCopy> orphans;
    const QFileInfoList files =
        QDir(Q(Dir)).entryInfoList({"*.vlm"}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const std::string id = file.completeBaseName().toStdString();
        if (id == Id) continue;
        // A lock whose owner still runs cannot be taken; a crashed owner's lock is stale.
        QLockFile lock(Q(Dir + id + ".lock"));
        lock.setStaleLockTime(0);  // stale only when its owner is gone, never by age
        if (!lock.tryLock(0)) continue;
        // The lock was taken just as a test; unlocking also deletes the lock file, which is why
        // Discard has two files to remove, not three.
        lock.unlock();
        orphans.push_back(TRecoveryCopy{file.absoluteFilePath().toStdString(), ReadText(Dir + id + ".txt"), id});
    }
    return orphans;
}

void TAutoRecovery::Discard(const TRecoveryCopy& Copy) const {
    QFile::remove(Q(Dir + Copy.Id + ".vlm"));
    QFile::remove(Q(Dir + Copy.Id + ".txt"));
}

}  // namespace vellumix
