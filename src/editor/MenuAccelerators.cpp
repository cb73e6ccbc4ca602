/*
 * Picks the letter that "&" marks in menu captions, and turns captions back into plain text. Each
 * list of entries is walked in turn: letters already marked are reserved first, then the unmarked
 * entries choose from what is left, sharing one string of upper-case characters in use. Submenus
 * follow with a fresh string of their own, so a letter has to be unique only within its own menu.
 */
#include "editor/MenuAccelerators.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vellumix {

namespace {

// The position of the character "&" marks, or -1.
qsizetype MarkedIndex(const QString& Caption) {
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] != '&') return i + 1;
        ++i;  // "&&" is a plain ampersand
    }
    return -1;
}

// Index must lie inside Caption. In an unmarked caption an "&" is part of a literal "&&", so the D
// of "R&&D" is refused.
bool Candidate(const QString& Caption, qsizetype Index, const QString& Used) {
    const QChar c = Caption[Index];
    return c.isLetterOrNumber() && !Used.contains(c.toUpper()) && (Index == 0 || Caption[Index - 1] != '&');
}

void AssignInList(const QList<QAction*>& Actions) {
    QString used;
    std::vector<QAction*> pending;
    for (QAction* action : Actions) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        const qsizetype marked = MarkedIndex(action->text());
        if (marked >= 0) used += action->text()[marked].toUpper();
        else pending.push_back(action);
    }
    // Used grows with each call, so earlier entries get the better letters.
    for (QAction* action : pending) action->setText(WithAccelerator(action->text(), used));
    for (QAction* action : Actions)
        if (action->menu()) AssignAccelerators(*action->menu());
}

}  // namespace

QString WithAccelerator(const QString& Caption, QString& Used) {
    const qsizetype marked = MarkedIndex(Caption);
    if (marked >= 0) {
        Used += Caption[marked].toUpper();
        return Caption;
    }
    qsizetype chosen = -1;
    // With S in use, "Save As" skips its first letter and becomes "Save &As"; the second loop runs
    // only when no word start is free.
    for (qsizetype i = 0; i < Caption.size() && chosen < 0; ++i)
        if ((i == 0 || Caption[i - 1] == ' ') && Candidate(Caption, i, Used)) chosen = i;
    for (qsizetype i = 0; i < Caption.size() && chosen < 0; ++i)
        if (Candidate(Caption, i, Used)) chosen = i;
    if (chosen < 0) return Caption;
    Used += Caption[chosen].toUpper();
    QString result = Caption;
    result.insert(chosen, '&');
    return result;
}

void AssignAccelerators(QMenu& Menu) { AssignInList(Menu.actions()); }

void AssignAccelerators(QMenuBar& Bar) { AssignInList(Bar.actions()); }

QString WithoutAccelerator(const QString& Caption) {
    QString shown;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // A lone "&" at the very end has nothing to mark and stays in the text.
        if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
        shown += Caption[i];
    }
    return shown;
}

QString ActionTitle(const QString& Caption) {
    QString title = WithoutAccelerator(Caption);
    if (title.endsWith("...")) title.chop(3);
    return title;
}

QString ActionTitle(const QAction& Action) { return ActionTitle(Action.text()); }

}  // namespace vellumix
