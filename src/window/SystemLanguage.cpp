#include "window/SystemLanguage.h"

#include "instance/InstancePlatform.h"
#include "locale/Language.h"
#include "locale/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace goalvanta {

namespace {

Q_LOGGING_CATEGORY(lcLanguage, "goalvanta.language")

const char* const CatalogFile = "LC_MESSAGES/goalvanta.mo";

QString ProgramDirectory() {
    return QFile::decodeName(QByteArray::fromStdString(ProgramFolder()));
}

// The toolkit's translations of its dialogs and buttons, qtbase_<language>.qm:
// shipped in "translations" beside the program on Windows (the toolkit there is
// built without them), the toolkit's own folder elsewhere (on Debian,
// qt6-translations-l10n).
QStringList ToolkitTranslationFolders() {
    QStringList folders;
    if (const QString program = ProgramDirectory(); !program.isEmpty())
        folders << program + QStringLiteral("/translations");
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return folders;
}

// The one toolkit translator in use, replaced with the language.
std::unique_ptr<QTranslator>& ToolkitTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The language of the catalog in use, as its folder names it; empty for English.
std::string& LanguageInUse() {
    static std::string language;
    return language;
}

void UseToolkitTranslations(const std::string& language) {
    if (ToolkitTranslator()) {
        QCoreApplication::removeTranslator(ToolkitTranslator().get());
        ToolkitTranslator().reset();
    }
    if (language.empty())
        return;
    // The language's own file, else its language's: "pt_BR", then "pt".
    for (const QString& folder : ToolkitTranslationFolders()) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), folder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        qCInfo(lcLanguage) << "toolkit translations from" << translator->filePath();
        ToolkitTranslator() = std::move(translator);
        return;
    }
    qCInfo(lcLanguage) << "no toolkit translations for" << language.c_str();
}

std::optional<TCatalog> ReadCatalog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return TCatalog::Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
}

} // namespace

QStringList CatalogFolders() {
    QStringList folders;
    const QString program = ProgramDirectory();
    if (program.isEmpty())
        return folders;
    folders << program + QStringLiteral("/locale");
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../../share/locale"));
    if (!folders.contains(installed))
        folders << installed;
    return folders;
}

std::vector<std::string> AvailableLanguages(const QStringList& folders) {
    std::vector<std::string> languages;
    for (const QString& folder : folders) {
        const QStringList names =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const std::string language = name.toStdString();
            if (QFileInfo(folder + u'/' + name + u'/' + QLatin1String(CatalogFile)).isFile() &&
                std::find(languages.begin(), languages.end(), language) == languages.end())
                languages.push_back(language);
        }
    }
    return languages;
}

std::string UseLanguage(const QStringList& wanted, const QStringList& folders) {
    std::vector<std::string> tags;
    for (const QString& tag : wanted)
        tags.push_back(tag.toStdString());
    std::string language = ChooseLanguage(tags, AvailableLanguages(folders));
    std::optional<TCatalog> catalog;
    if (!language.empty()) {
        // The first folder that has it: the program's own before the installed ones.
        for (const QString& folder : folders) {
            const QString path = folder + u'/' + QString::fromStdString(language) + u'/' +
                                 QLatin1String(CatalogFile);
            if (QFileInfo(path).isFile()) {
                catalog = ReadCatalog(path);
                if (!catalog)
                    qCWarning(lcLanguage) << "not a sound catalog, English instead:" << path;
                else
                    qCInfo(lcLanguage) << "texts from" << path;
                break;
            }
        }
        if (!catalog)
            language.clear();
    }
    UseCatalog(std::move(catalog));
    LanguageInUse() = language;
    UseToolkitLanguage();
    return language;
}

void UseToolkitLanguage() {
    if (QCoreApplication::instance() == nullptr)
        return;
    UseToolkitTranslations(LanguageInUse());
    // After the toolkit's translations, which would set a direction of their own.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QGuiApplication::setLayoutDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

std::string UseSystemLanguage() {
    const QLocale system = QLocale::system();
    SetGroupSeparator(GroupSeparatorOf(system));
    return UseLanguage(system.uiLanguages());
}

std::string GroupSeparatorOf(const QLocale& locale) {
    if (locale.zeroDigit() != QStringLiteral("0"))
        return ",";
    // Empty where the player asked for no grouping.
    return locale.groupSeparator().toStdString();
}

} // namespace goalvanta
