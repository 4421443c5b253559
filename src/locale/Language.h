#pragma once

#include <string>
#include <vector>

namespace goalvanta {

// Which catalog speaks to a player: the first language of the player's list that a
// catalog serves. Every front end asks its platform for the list (the desktop's
// language settings, the browser's navigator.languages) and this for the answer,
// so that the same list gives the same language everywhere.
//
// `wanted` is the player's list, most wanted first, as the platforms give it:
// BCP 47 tags ("de-DE", "pt-BR", "zh-Hans-CN") or POSIX locale names
// ("de_DE.UTF-8", "sr_RS@latin"); entries that name no language ("C", "und") are
// passed over. `available` names the catalogs there are, as their folders are
// named ("de", "pt_BR", "zh_CN"). The answer is one of `available`, or empty for
// English: English is the source and needs no catalog, so an English entry ends
// the search as a served one does, and so does a list none of whose languages is
// served.
//
// A language is served by its catalog for the region ("pt_BR" for "pt-BR"), else
// by the catalog for the language ("de" for "de-AT"), else by a catalog of the
// same language for another region ("pt_BR" for "pt-PT"; never one whose region is
// for private use, as the pseudo-locales' XA and XB are). Chinese goes by its
// script: Simplified ("zh-Hans", "zh-CN", "zh-SG", plain "zh") is served by
// "zh_CN", Traditional ("zh-Hant", "zh-TW", "zh-HK", "zh-MO") by "zh_TW" or
// "zh_HK", never by the other script's.
std::string ChooseLanguage(const std::vector<std::string>& wanted,
                           const std::vector<std::string>& available);

} // namespace goalvanta
