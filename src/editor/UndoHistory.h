#pragma once
// The undo history of the active layer: whole-layer snapshots with the caption of the step
// between each two, and the document's distance from its saved state. No widgets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MemStream.h"

namespace vellumix {

class TDiagramLayer;

class TUndoHistory {
public:
    // The counters are the main window's fields; the history keeps them consistent.
    // Modified counts steps away from the last saved state (0 = not modified).
    TUndoHistory(int32_t& UndoCount, int32_t& RedoCount, int32_t& Modified);
    ~TUndoHistory();

    // Frees every snapshot; both counts become 0.
    void Clear();
    // Appends a snapshot of Layer with an empty caption; nothing with a history size of 0.
    void Push(const TDiagramLayer& Layer, int32_t HistorySize);
    // Keeps at most HistorySize steps: the oldest undos go first, then the farthest redos.
    // A size of 0 or less frees every snapshot.
    void Trim(int32_t HistorySize);
    // One completed step: drops what could have been redone, trims the oldest states to
    // HistorySize, names the step (a trailing "..." is removed), snapshots Layer and
    // counts the step in Modified; a size of 0 or less frees every snapshot, since none
    // of them leads back from the new state. Returns the step's name.
    std::string Record(const std::string& Caption, const TDiagramLayer& Layer, int32_t HistorySize);
    // Direction -1 undoes, +1 redoes: Layer is cleared and read back from the neighbouring
    // snapshot. False (and nothing changed) when there is nothing to go to.
    bool Step(int32_t Direction, TDiagramLayer& Layer);

    // "Undo"/"Redo", followed by the name of the step they would take back or repeat.
    std::string UndoHint() const;
    std::string RedoHint() const;

    int32_t Count() const { return int32_t(FEntries.size()); }
    const std::string& Caption(int32_t Index) const { return FEntries[size_t(Index)].Caption; }

private:
    struct TEntry {
        std::string Caption;  // the step from this state to the next; empty on the newest
        std::unique_ptr<TMemStream> Snapshot;
    };

    int32_t& FUndoCount;
    int32_t& FRedoCount;
    int32_t& FModified;
    std::vector<TEntry> FEntries;
};

}  // namespace vellumix
