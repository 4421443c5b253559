#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

namespace goalvanta {

// The toolkit's side of the game's language (locale/Translate.h): the same catalog
// speaks in every front end, so a widget's text is looked up there too, never in
// the toolkit's own translations (which serve only the toolkit's dialogs and
// buttons). xgettext finds the texts by these names (po/update-catalogs.sh).

// `id` in the game's language, as the toolkit takes text.
QString QTr(std::string_view id);
// The same for an English word that means several things, told apart by `context`.
QString QTrC(std::string_view context, std::string_view id);
// `pattern` (a text of the catalogs, with "%s" or "%2$s" placeholders) filled with
// `values`, as Format does.
QString QFormat(std::string_view pattern, std::initializer_list<QString> values);

} // namespace goalvanta
