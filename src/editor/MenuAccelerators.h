#pragma once
// Accelerator letters given to menu entries automatically, and the caption of a command
// as texts quote it.
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace vellumix {

// Caption with "&" marking the accelerator: entries that have none get the first free
// letter or digit of the caption, the first letters of words preferred, unique within the
// menu (letters an entry already marks are kept and reserved first). Entries with no free
// character stay without.
QString WithAccelerator(const QString& Caption, QString& Used);

// Every entry of Menu, then of its submenus, takes a unique accelerator.
void AssignAccelerators(QMenu& Menu);
// The menu bar's titles, then every menu below them.
void AssignAccelerators(QMenuBar& Bar);

// Caption as the user reads it: the accelerator mark taken out, "&&" a plain "&".
QString WithoutAccelerator(const QString& Caption);
// A caption without its accelerator mark ("&&" is a plain "&") and without a trailing
// "...": the title of the command in undo captions and dialog titles.
QString ActionTitle(const QString& Caption);
QString ActionTitle(const QAction& Action);

}  // namespace vellumix
