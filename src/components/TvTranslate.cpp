/*
 * Bridges the game's UTF-8 catalog to QString: each call looks up or fills a text through
 * locale/Translate.h, then decodes the resulting bytes as UTF-8.
 */
#include "components/TvTranslate.h"

#include "locale/Translate.h"

#include <string>
#include <vector>

namespace goalvanta {

namespace {
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString QTr(std::string_view id) {
    return FromUtf8(Tr(id));
}

QString QTrC(std::string_view context, std::string_view id) {
    return FromUtf8(TrC(context, id));
}

QString QFormat(std::string_view pattern, std::initializer_list<QString> values) {
    std::vector<std::string> texts;
    for (const QString& value : values)
        texts.push_back(value.toStdString());
    // The views point into `texts`, which stays alive until Format has returned.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return FromUtf8(Format(pattern, views));
}

} // namespace goalvanta
