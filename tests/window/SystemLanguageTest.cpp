// The desktop's choice of language: which catalogs a folder holds, the one spoken
// for a player's list with the toolkit's own translations and writing direction,
// a broken catalog passed over for English, and the digits' separator of the
// player's number settings.

#include "window/SystemLanguage.h"

#include "MoFile.h"
#include "locale/Translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace goalvanta;
using namespace goalvanta::test;

// Each test function, and each data row, gets a new temporary folder from init and goes back to
// English in cleanup. The folder holds sound catalogs for de, ar and pt_BR, an unreadable one for
// ru, and a bare fr folder.
class TSystemLanguageTest : public QObject {
    Q_OBJECT

private:
    // Replaced in init and reset in cleanup, so each test sees the same folder contents;
    // QTemporaryDir removes the folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> FFolder;

    // <folder>/<language>/LC_MESSAGES/goalvanta.mo holding `bytes`.
    void PutCatalog(const QString& language, const std::vector<std::uint8_t>& bytes) {
        const QString folder = FFolder->filePath(language + "/LC_MESSAGES");
        // QVERIFY returns from this helper only; the failure is still recorded against the running
        // test.
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/goalvanta.mo");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

private slots:
    void init() {
        FFolder = std::make_unique<QTemporaryDir>();
        PutCatalog("de", MoFile({{"Shoes", "Schuhe"}}, "de"));
        // This is the only catalog with this extra entry, and the Arabic row is the only one that
        // expects a right-to-left layout.
        PutCatalog("ar", MoFile({{"Shoes", "أحذية"}, {"default:LTR", "default:RTL"}}, "ar"));
        PutCatalog("pt_BR", MoFile({{"Shoes", "Sapatos"}}, "pt_BR"));
        PutCatalog("ru", {0xde, 0x12, 0x04});                        // not a catalog at all
        // A language folder with no goalvanta.mo is expected to be left out of AvailableLanguages.
        QVERIFY(QDir().mkpath(FFolder->filePath("fr/LC_MESSAGES"))); // a folder, no catalog
    }
    void cleanup() {
        // The empty wish list puts English back while the folder still exists, so the next row
        // starts with no catalog and a left-to-right layout.
        UseLanguage({}, {FFolder->path()});
        FFolder.reset();
    }

    void theFoldersCatalogsAreTheLanguages() {
        // A missing folder adds nothing and does not fail the call. The unreadable ru file is
        // still listed, because listing does not check whether a catalog parses. The results are
        // sorted because their order is not part of the contract.
        std::vector<std::string> found = AvailableLanguages({FFolder->path(), "/nonexistent"});
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (std::vector<std::string>{"ar", "de", "pt_BR", "ru"}));
    }

    void theFirstLanguageServedIsSpoken_data() {
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("shoes");
        QTest::addColumn<bool>("rightToLeft");
        // Wishes are tags with hyphens, while catalogs are named with underscores; "pt-BR" is
        // expected to find the pt_BR catalog.
        QTest::newRow("German") << QStringList{"de-AT", "de-Latn-AT", "de"} << "de"
                                << "Schuhe" << false;
        QTest::newRow("Brazilian Portuguese") << QStringList{"pt-BR"} << "pt_BR"
                                              << "Sapatos" << false;
        QTest::newRow("Arabic, right to left") << QStringList{"ar-EG"} << "ar"
                                               << "أحذية" << true;
        QTest::newRow("French has no catalog") << QStringList{"fr-FR", "de-DE"} << "de"
                                               << "Schuhe" << false;
        // The broken Russian catalog ends the choice in English: "de-DE", which comes later in the
        // list, is not used, so the spoken language is "".
        QTest::newRow("Russian's is broken: English") << QStringList{"ru-RU", "de-DE"} << ""
                                                      << "Shoes" << false;
        // English needs no catalog, so it wins over the German entry that follows it.
        QTest::newRow("English first") << QStringList{"en-GB", "de-DE"} << ""
                                       << "Shoes" << false;
    }
    void theFirstLanguageServedIsSpoken() {
        QFETCH(QStringList, wanted);
        QFETCH(QString, spoken);
        QFETCH(QString, shoes);
        QFETCH(bool, rightToLeft);
        QCOMPARE(QString::fromStdString(UseLanguage(wanted, {FFolder->path()})), spoken);
        QCOMPARE(QString::fromStdString(std::string(Tr("Shoes"))), shoes);
        QCOMPARE(QGuiApplication::layoutDirection(),
                 rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // The toolkit's own buttons in the same language: Debian's translations
        // (qt6-translations-l10n) of German, Portuguese and Arabic; English else.
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        // The toolkit's "&Yes" stays untranslated exactly when no catalog is spoken, that is, for
        // the English rows.
        QCOMPARE(yes == QLatin1String("&Yes"), spoken.isEmpty());
    }

    void digitsAreGroupedAsTheNumberSettingsSay_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("C") << "C"
                           << ",";
        QTest::newRow("English") << "en_US"
                                 << ",";
        QTest::newRow("German") << "de_DE"
                                << ".";
        QTest::newRow("French: a narrow blank") << "fr_FR" << QString(QChar(0x202f));
        QTest::newRow("Swiss German") << "de_CH" << QString(QChar(0x2019));
        // The game writes 0 to 9; Arabic's own mark goes with Arabic-Indic digits.
        QTest::newRow("Egyptian Arabic, other digits") << "ar_EG"
                                                       << ",";
    }
    void digitsAreGroupedAsTheNumberSettingsSay() {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        // The separator comes back as a std::string and is read as UTF-8, so multi-byte separators
        // such as U+202F compare as a single QChar.
        QCOMPARE(QString::fromStdString(GroupSeparatorOf(QLocale(locale))), separator);
    }
};

// Layout direction belongs to QGuiApplication, so the test needs the application object that
// QTEST_MAIN creates.
QTEST_MAIN(TSystemLanguageTest)
#include "SystemLanguageTest.moc"
