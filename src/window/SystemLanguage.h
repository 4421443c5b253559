#pragma once

#include <QStringList>
#include <string>
#include <vector>

class QLocale;

namespace goalvanta {

// The desktop game in the player's language: the game's catalog (locale/), the
// toolkit's own translations for its dialogs and standard buttons, the writing
// direction, and the digit grouping of the player's number settings.

// Where the game's catalogs are looked for, first found first: the folder
// "locale" beside the program (the build tree, the Windows zip and installation),
// then "share/locale" of the prefix the program is installed in, found from the
// program's real path (<prefix>/lib/goalvanta/goalvanta). Each holds
// <language>/LC_MESSAGES/goalvanta.mo.
QStringList CatalogFolders();
// The languages `folders` hold a catalog for, as their folders name them.
std::vector<std::string> AvailableLanguages(const QStringList& folders);

// Speaks the first language of `wanted` (the player's list, most wanted first:
// "de-DE", "pt-BR") that a catalog in `folders` serves, else English
// (ChooseLanguage): puts its catalog in use with the toolkit's translations of the
// same language, and lays every window out from right to left when the language is
// written so. Returns the language spoken, empty for English. Tests and screenshots
// ask for a language here, the system's settings left as they are; the program
// asks for the system's (UseSystemLanguage). Call it before any window is made.
// Without an application object yet, only the game's texts change: the toolkit
// follows with UseToolkitLanguage once there is one.
std::string UseLanguage(const QStringList& wanted, const QStringList& folders = CatalogFolders());
// The toolkit's translations and the writing direction of the language in use, on
// the application object made since UseLanguage.
void UseToolkitLanguage();

// The player's language as the system tells it (QLocale::system().uiLanguages():
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG on Linux, the user's display language on
// Windows), and the digit grouping of the player's number settings.
std::string UseSystemLanguage();

// The separator `locale` groups digits with, as the game writes numbers: with the
// digits 0 to 9. A locale whose own digits are others (Arabic-Indic ones) groups
// those with a mark of their own; with 0 to 9 it groups by a comma.
std::string GroupSeparatorOf(const QLocale& locale);

} // namespace goalvanta
