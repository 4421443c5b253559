#pragma once

class QAction;
class QMenu;
class QString;

namespace goalvanta {

// Tells assistive technology what the components' own widgets are: a list's
// focusable header is the column header the keyboard is on, whose action sorts by
// it; a link label is a link, whose action follows it. Called by those widgets;
// installs the toolkit's factory once.
void InstallTvAccessibility();

// Gives a menu's item a name for readers other than its caption, when the caption
// alone does not tell it from its neighbours ("<empty>" ten times over). Set it
// again whenever the caption changes.
void TvSetAccessibleName(QAction& item, const QString& name);

// Lets the keyboard, and so a reader, stop on the greyed items of `menu` too.
void TvReachDisabledItems(QMenu& menu);

// Whether assistive technology is listening, so that the components tell it of
// changes: as the toolkit reports it, or as its last activation notice said.
bool TvAccessibilityActive();

} // namespace goalvanta
