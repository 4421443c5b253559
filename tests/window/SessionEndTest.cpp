#include "window/SessionEnd.h"

#include "FakePrompts.h"
#include "savedata/SaveGameData.h"
#include "window/FrmGoalvanta.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace goalvanta;
using goalvanta::test::FileBytes;
using goalvanta::test::TFakePrompts;

// The end of a session under the game: what is asked, what is kept for the next
// start, and what that start offers back. (A real SIGTERM and the next start of the
// real program: InstanceProcessTest.)
class TSessionEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FFolder;
    std::unique_ptr<TFakePrompts> FPrompts;
    std::unique_ptr<TFormGoalvanta> FWindow;
    std::unique_ptr<TSessionEnd> FSessionEnd;

    TFormGoalvanta& W() { return *FWindow; }
    QString File(const char* name) const { return FFolder->filePath(name); }
    QString Kept() const { return File("data/unsaved-game.sav"); }
    // A match's worth of change, as the game knows it.
    void Play(std::int32_t money) {
        W().Game().MainPlayer()->FMoney = money;
        W().Game().Flags().Modified = true;
    }
    QByteArray Game() {
        const auto bytes = ComposeSaveFile(*W().Game().MainPlayer(), *W().Game().Roster());
        return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
    }
    void Start() {
        FWindow = std::make_unique<TFormGoalvanta>(File("savedata"), FPrompts.get());
        FSessionEnd = std::make_unique<TSessionEnd>(W(), QFile::encodeName(Kept()).toStdString());
        W().show();
        QTRY_VERIFY(W().Game().Flags().Activated);
    }

private slots:
    void init() {
        FFolder = std::make_unique<QTemporaryDir>();
        FPrompts = std::make_unique<TFakePrompts>();
        Start();
    }
    void cleanup() {
        FSessionEnd.reset();
        FWindow.reset();
        FPrompts.reset();
        FFolder.reset();
    }

    // The session manager asks before the session ends: the game is kept before the
    // question, so that a session that does not wait loses nothing, and the
    // player's answer decides the rest.
    void theSessionsEndAsksAsNewAndOpenAsk_data() {
        QTest::addColumn<TMessageResult>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes: saved") << TMessageResult::Yes << true << true;
        QTest::newRow("No: not saved") << TMessageResult::No << true << false;
        QTest::newRow("Cancel: the session goes on") << TMessageResult::Cancel << false << false;
    }
    void theSessionsEndAsksAsNewAndOpenAsk() {
        QFETCH(TMessageResult, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        Play(4242);
        FPrompts->Answers = {answer};
        FPrompts->Files = {File("mine.sav")};
        bool keptWhileAsking = false;
        FPrompts->WhileAsking = [&] { keptWhileAsking = QFile::exists(Kept()); };
        QCOMPARE(FSessionEnd->QueryEnd([] { return true; }), goesOn);
        QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
        QCOMPARE(FPrompts->Asked[0].Text, QString("It is changed. Save file?"));
        QCOMPARE(FPrompts->Asked[0].Buttons, TMessageButtons::YesNoCancel);
        QVERIFY(keptWhileAsking);
        QVERIFY(!QFile::exists(Kept())); // answered: nothing left to keep
        QCOMPARE(QFile::exists(File("mine.sav")), saved);
        QCOMPARE(W().Game().Flags().Modified, !saved);

        // What the player just answered for is not kept when the session then ends
        // after all, unless the player chose to go on; a game changed since is.
        QCOMPARE(FSessionEnd->KeepUnsavedGame(), !goesOn);
        QCOMPARE(QFile::exists(Kept()), !goesOn);
        Play(4343);
        QVERIFY(FSessionEnd->KeepUnsavedGame());
        QVERIFY(QFile::exists(Kept()));
    }

    // Where nobody may be asked, the game is kept and nothing asked; a game with
    // nothing unsaved is neither kept nor asked about.
    void whereNobodyMayBeAskedTheGameIsKept() {
        QVERIFY(FSessionEnd->QueryEnd([] { return true; }));
        QVERIFY(!QFile::exists(Kept()));
        QVERIFY(!FSessionEnd->KeepUnsavedGame());
        Play(99);
        QVERIFY(FSessionEnd->QueryEnd([] { return false; }));
        QVERIFY(FPrompts->Asked.empty());
        QVERIFY(QFile::exists(Kept()));
    }

    // The next start offers the kept game back: Yes restores it as it was, unsaved
    // and under its file name; No discards it; Cancel leaves it for a later start.
    void theNextStartOffersTheKeptGame() {
        QVERIFY(W().Game().SaveGameFile(QFile::encodeName(File("mine.sav")).toStdString()));
        Play(31337);
        const QByteArray game = Game();
        QVERIFY(FSessionEnd->KeepUnsavedGame());
        const QByteArray kept = FileBytes(Kept());

        const struct {
            TMessageResult Answer;
            bool Stays, Restored;
        } rows[] = {{TMessageResult::Cancel, true, false},
                    {TMessageResult::No, false, false},
                    {TMessageResult::Yes, false, true}};
        for (const auto& row : rows) {
            if (!QFile::exists(Kept())) { // as the session's end left it
                QFile file(Kept());
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
            }
            Start();
            QVERIFY(Game() != game);
            FPrompts->Asked.clear();
            FPrompts->Answers = {row.Answer};
            FSessionEnd->OfferRecovery();
            QCOMPARE(FPrompts->Asked.size(), std::size_t{1});
            QVERIFY(FPrompts->Asked[0].Text.endsWith("Restore it?"));
            QCOMPARE(QFile::exists(Kept()), row.Stays);
            QCOMPARE(Game() == game, row.Restored);
            QCOMPARE(W().Game().Flags().Modified, row.Restored);
        }
        QVERIFY(W().Game().Flags().Modified);
        QCOMPARE(W().CurrentFileName(), File("mine.sav"));
        // Nothing to offer: nothing asked.
        FPrompts->Asked.clear();
        FSessionEnd->OfferRecovery();
        QVERIFY(FPrompts->Asked.empty());
    }
};

QTEST_MAIN(TSessionEndTest)
#include "SessionEndTest.moc"
