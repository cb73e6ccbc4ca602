#pragma once
// Qt's plain text fields crash when they paste from a clipboard that offers nothing at all,
// as the desktop's clipboard does before any program has copied: such a paste is swallowed
// before it reaches them.
#include <QObject>

namespace vellumix {

class TEmptyPasteFilter : public QObject {
public:
    using QObject::QObject;

    // Watching the application: true (taken) for a paste key or middle click into a text
    // field while the clipboard or selection it would read holds no format.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace vellumix
