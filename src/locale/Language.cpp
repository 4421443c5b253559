#include "locale/Language.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace goalvanta {

namespace {

struct TTag {
    std::string Language; // "de", lower case
    std::string Script;   // "Hans", title case; empty for none
    std::string Region;   // "DE" or "419", upper case; empty for none
};

bool AllOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [test](char c) {
        return test(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Cased(std::string_view text, bool upperFirst, bool upperRest) {
    std::string cased(text);
    for (std::size_t i = 0; i < cased.size(); ++i) {
        const auto c = static_cast<unsigned char>(cased[i]);
        cased[i] = static_cast<char>((i == 0 ? upperFirst : upperRest) ? std::toupper(c)
                                                                       : std::tolower(c));
    }
    return cased;
}

// "de-DE", "de_DE.UTF-8", "zh-Hans-CN", "sr_RS@latin": the language, script and
// region; nothing for a text that names no language ("und", "*", "", "C").
std::optional<TTag> Parse(std::string_view text) {
    text = text.substr(0, text.find_first_of(".@"));
    TTag tag;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("-_");
        const std::string_view part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (first) {
            first = false;
            // "C" and "POSIX" name no language: the system's plain locale, which Qt
            // also puts after a language it does not know.
            const std::string language = Cased(part, false, false);
            if (!AllOf(part, isalpha) || part.size() < 2 || part.size() > 3 || language == "und")
                return std::nullopt;
            tag.Language = language;
        } else if (part.size() == 4 && AllOf(part, isalpha) && tag.Script.empty() &&
                   tag.Region.empty()) {
            tag.Script = Cased(part, true, false);
        } else if ((part.size() == 2 && AllOf(part, isalpha)) ||
                   (part.size() == 3 && AllOf(part, isdigit))) {
            if (tag.Region.empty())
                tag.Region = Cased(part, true, true);
        } else {
            break; // variants and extensions say nothing the catalogs tell apart
        }
    }
    if (first)
        return std::nullopt;
    return tag;
}

// Regions no country has, which BCP 47 leaves for private use: the pseudo-locales
// take theirs from them.
bool PrivateUse(std::string_view region) {
    if (region.size() != 2)
        return false;
    return region == "AA" || region == "ZZ" || region[0] == 'X' ||
           (region[0] == 'Q' && region[1] >= 'M');
}

bool IsTraditionalChineseRegion(std::string_view region) {
    return region == "TW" || region == "HK" || region == "MO";
}

// The catalogs that serve `tag`, best first.
std::vector<std::string> Candidates(const TTag& tag, const std::vector<std::string>& available) {
    std::vector<std::string> names;
    if (tag.Language == "zh") {
        const bool traditional =
            tag.Script == "Hant" || (tag.Script.empty() && IsTraditionalChineseRegion(tag.Region));
        if (!tag.Region.empty() && IsTraditionalChineseRegion(tag.Region) == traditional)
            names.push_back("zh_" + tag.Region);
        if (traditional) {
            names.insert(names.end(), {"zh_TW", "zh_HK"});
        } else {
            names.insert(names.end(), {"zh_CN", "zh_SG", "zh"});
        }
        return names;
    }
    if (!tag.Region.empty())
        names.push_back(tag.Language + "_" + tag.Region);
    names.push_back(tag.Language);
    if (tag.Language == "en")
        return names; // then English itself
    for (const std::string& name : available)
        if (name.size() == tag.Language.size() + 3 && name.starts_with(tag.Language + "_") &&
            !PrivateUse(std::string_view(name).substr(tag.Language.size() + 1)))
            names.push_back(name);
    return names;
}

} // namespace

std::string ChooseLanguage(const std::vector<std::string>& wanted,
                           const std::vector<std::string>& available) {
    for (const std::string& entry : wanted) {
        const std::optional<TTag> tag = Parse(entry);
        if (!tag)
            continue;
        for (const std::string& name : Candidates(*tag, available))
            if (std::find(available.begin(), available.end(), name) != available.end())
                return name;
        if (tag->Language == "en")
            return {};
    }
    return {};
}

} // namespace goalvanta
