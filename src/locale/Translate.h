#pragma once

#include "locale/Catalog.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace goalvanta {

// The language the game speaks. English is the source: every text is written in
// the code as the game shows it in English, marked with Tr() or TrC() so that
// xgettext finds it for the catalogs (po/), and said in the catalog's language
// when one is in use. Every front end uses these, so the desktop and the page say
// the same things in the same words.

// Puts `catalog` in use (nothing: English) and, with it, the digit grouping and
// writing direction of its language.
void UseCatalog(std::optional<TCatalog> catalog);
// The catalog in use; null for English.
const TCatalog* CurrentCatalog();

// `id` in the game's language: its translation, or `id` itself where the catalog
// has none. The view stays valid until the next UseCatalog.
std::string_view Tr(std::string_view id);
// The same for a text that means several things in English ("None" as a result, a
// weight and a sponsor), told apart by `context`.
std::string_view TrC(std::string_view context, std::string_view id);

// `pattern` with its placeholders replaced by `values`: "%s" (or "%d") takes the
// next value, "%2$s" the second, as translators may reorder them (the C format
// that xgettext and msgfmt check). "%%" is a percent sign. A placeholder without a
// value stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);
// The same with the values in a list made at run time.
std::string Format(std::string_view pattern, std::span<const std::string_view> values);

// Marks a text for the catalogs where it is written (a constant), to be said with
// Tr() where it is used.
constexpr const char* TrNoop(const char* id) {
    return id;
}

// Whether the language is written from right to left: its catalog translates the
// text "default:LTR" as "default:RTL", as the toolkits' catalogs do.
bool RightToLeft();

// `text` as one unit that reads from left to right, whatever stands around it:
// in a language written from right to left, a pair of numbers such as
// "99,999 / 100,001" would otherwise be shown with its numbers swapped. Wrapped in
// Unicode's left-to-right isolate there; elsewhere `text` as it is.
std::string LeftToRightUnit(std::string text);

// The digits of numbers are grouped in threes with this separator: the user's
// number settings, which the front end reads ("," in English, "." in German, a
// narrow space in French). A save file never holds it.
void SetGroupSeparator(std::string separator);
const std::string& GroupSeparator();

// Changes with every UseCatalog and SetGroupSeparator: what is made from texts and
// numbers (the game's tables) is made anew when it differs.
unsigned LanguageGeneration();

} // namespace goalvanta
