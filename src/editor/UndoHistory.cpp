/*
 * Keeps layer snapshots in a vector and the current position as a count. Once a first snapshot is
 * pushed, FEntries[FUndoCount] is the current state, with the undo states before it and the redo
 * states after it. Record cuts off the redo tail and appends, Trim shortens both ends, and Step
 * moves the position and reloads the layer. The counters are references to the owner's fields,
 * which must outlive this object.
 */
#include "editor/UndoHistory.h"

#include <algorithm>

#include "model/DiagramFile.h"
#include "model/Document.h"
#include "services/ResourceStrings.h"

namespace vellumix {

TUndoHistory::TUndoHistory(int32_t& UndoCount, int32_t& RedoCount, int32_t& Modified)
    : FUndoCount(UndoCount), FRedoCount(RedoCount), FModified(Modified) {}

TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::Clear() {
    FEntries.clear();
    FUndoCount = FRedoCount = 0;
}

void TUndoHistory::Push(const TDiagramLayer& Layer, int32_t HistorySize) {
    if (HistorySize <= 0) return;
    auto snapshot = std::make_unique<TMemStream>();
    Layer.SaveToStream(*snapshot);
    FEntries.push_back(TEntry{std::string(), std::move(snapshot)});
}

// With 5 undos, 2 redos and a size of 3, two snapshots go from the front and two from the back,
// leaving 3 undos, no redos and 4 snapshots.
void TUndoHistory::Trim(int32_t HistorySize) {
    if (HistorySize <= 0) {
        Clear();
        return;
    }
    // The counts may run ahead of the snapshots when a step was recorded before the first.
    for (; FUndoCount > HistorySize; --FUndoCount)
        if (!FEntries.empty()) FEntries.erase(FEntries.begin());
    for (; FUndoCount + FRedoCount > HistorySize; --FRedoCount)
        if (!FEntries.empty()) FEntries.pop_back();
}

std::string TUndoHistory::Record(const std::string& Caption, const TDiagramLayer& Layer, int32_t HistorySize) {
    std::string name = Caption;
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0) name.resize(name.size() - 3);
    if (FRedoCount > 0) {
        const size_t dropped = std::min(size_t(FRedoCount), FEntries.size());
        FEntries.erase(FEntries.end() - std::ptrdiff_t(dropped), FEntries.end());
        FRedoCount = 0;
    }
    if (HistorySize > 0) {
        ++FUndoCount;
        // At a size of 5 the sixth step raises the count to 6, so the oldest snapshot goes and the
        // count returns to 5.
        while (HistorySize < FUndoCount) {
            --FUndoCount;
            if (!FEntries.empty()) FEntries.erase(FEntries.begin());
        }
        // The last entry is still the state before this step, so it gets the name before Push adds
        // the new state.
        if (!FEntries.empty()) FEntries.back().Caption = name;
        Push(Layer, HistorySize);
    } else {
        Clear();
    }
    // Undone to before the saved state and now going elsewhere: that state is out of reach,
    // so no sequence of undos and redos may count as unmodified again.
    if (++FModified <= 0) FModified = FUndoCount + 1;
    return name;
}

bool TUndoHistory::Step(int32_t Direction, TDiagramLayer& Layer) {
    if ((Direction < 0 ? FUndoCount : FRedoCount) == 0) return false;
    // With 2 undos, Direction -1 leads to entry 1 and +1 to entry 3. The range is checked before
    // anything changes, so a refused step leaves layer and counters as they were.
    const int32_t index = FUndoCount + Direction;
    if (index < 0 || index >= Count()) return false;
    FUndoCount += Direction;
    FRedoCount -= Direction;
    FModified += Direction;
    Layer.Clear();
    TMemStream& snapshot = *FEntries[size_t(index)].Snapshot;
    // The snapshot stays in the list and may be read many times, so each reading starts from the
    // beginning.
    snapshot.Seek(0);
    Layer.LoadFromStream(snapshot, DiagramFileVersion);
    return true;
}

std::string TUndoHistory::UndoHint() const {
    // The name of a step is kept on the state before it: for undo that is the entry before the
    // current one, for redo the current entry itself.
    if (FUndoCount < 1 || FUndoCount - 1 >= Count()) return LoadResString(SUndo);
    return LoadResString(SUndo) + " " + Caption(FUndoCount - 1);
}

std::string TUndoHistory::RedoHint() const {
    if (FRedoCount < 1 || FUndoCount >= Count()) return LoadResString(SRedo);
    return LoadResString(SRedo) + " " + Caption(FUndoCount);
}

}  // namespace vellumix
