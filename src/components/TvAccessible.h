#pragma once

namespace goalvanta {

// Tells assistive technology what the components' own widgets are: a list's
// focusable header is the column header the keyboard is on, whose action sorts by
// it; a link label is a link, whose action follows it. Called by those widgets;
// installs the toolkit's factory once.
void InstallTvAccessibility();

// Whether assistive technology is listening, so that the components tell it of
// changes: as the toolkit reports it, or as its last activation notice said.
bool TvAccessibilityActive();

} // namespace goalvanta
