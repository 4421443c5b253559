#include "window/windows/PlatformAnnounce.h"

#include "window/Announcer.h"

#include <QStatusBar>
#include <QTest>
#include <QWidget>
#include <vector>

using namespace goalvanta;

namespace {

// A provider that counts its references, as the host provider's caller must leave
// them.
struct TFakeProvider final : IUnknown {
    ULONG References = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override { return --References; }
};

struct TRaised {
    IUnknown* Provider;
    int Kind;
    int Processing;
    QString Text;
    QString Activity;
};

// What the fake calls were asked, and what they answer.
struct {
    TFakeProvider Provider;
    HRESULT HostResult = S_OK;
    bool HostGivesNothing = false;
    HRESULT RaiseResult = S_OK;
    std::vector<HWND> Windows;
    std::vector<TRaised> Raised;
} Fake;

HRESULT WINAPI FakeHostProvider(HWND window, IUnknown** provider) {
    Fake.Windows.push_back(window);
    *provider = nullptr;
    if (FAILED(Fake.HostResult) || Fake.HostGivesNothing)
        return Fake.HostResult;
    Fake.Provider.AddRef();
    *provider = &Fake.Provider;
    return S_OK;
}

HRESULT WINAPI FakeRaise(IUnknown* provider, int kind, int processing, BSTR text, BSTR activity) {
    const auto read = [](BSTR s) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(s),
                                  static_cast<qsizetype>(::SysStringLen(s)));
    };
    Fake.Raised.push_back({provider, kind, processing, read(text), read(activity)});
    return Fake.RaiseResult;
}

} // namespace

// The sentence a command produced goes to UI Automation's notification, raised on
// the window's own provider. Wine has no UiaRaiseNotificationEvent (nothing can be
// heard here anyway), so fakes stand in for the two calls; the system's lookup is
// checked against what the system has.
class PlatformAnnounceTest : public QObject {
    Q_OBJECT

    TUiaNotificationCalls FSystem;

private slots:
    void init() {
        Fake.Provider.References = 1;
        Fake.HostResult = S_OK;
        Fake.HostGivesNothing = false;
        Fake.RaiseResult = S_OK;
        Fake.Windows.clear();
        Fake.Raised.clear();
        FSystem = UseUiaNotificationCalls({FakeHostProvider, FakeRaise});
    }
    void cleanup() { UseUiaNotificationCalls(FSystem); }

    // Every system since Windows 7, and Wine, has the host provider; the game
    // announces exactly where the notification is there too, and a real window
    // survives the attempt either way.
    void theSystemsCallsAreFound() {
        UseUiaNotificationCalls(FSystem);
        const TUiaNotificationCalls calls = SystemUiaNotificationCalls();
        QVERIFY(calls.HostProviderFromHwnd != nullptr);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(PlatformAnnounce(window, "3 wins"), calls.RaiseNotificationEvent != nullptr);
    }

    void theSentenceIsRaisedOnTheWindowsProvider() {
        QWidget window;
        const QString sentence =
            QString::fromUtf8("Sieg \xe2\x80\x93 12 \xe2\x82\xac gewonnen, 3 \xc3\xbcbrig");
        QVERIFY(PlatformAnnounce(window, sentence));
        QCOMPARE(Fake.Windows.size(), std::size_t{1});
        QCOMPARE(Fake.Windows[0], reinterpret_cast<HWND>(window.winId()));
        QCOMPARE(Fake.Raised.size(), std::size_t{1});
        const TRaised& raised = Fake.Raised[0];
        QCOMPARE(raised.Provider, static_cast<IUnknown*>(&Fake.Provider));
        QCOMPARE(raised.Kind, 2);       // NotificationKind_ActionCompleted
        QCOMPARE(raised.Processing, 3); // NotificationProcessing_MostRecent
        QCOMPARE(raised.Text, sentence);
        QCOMPARE(raised.Activity, QString("Goalvanta.Outcome"));
        QCOMPARE(Fake.Provider.References, ULONG{1}); // the provider was released
    }

    void failuresAreReportedAndTheProviderReleased_data() {
        QTest::addColumn<HRESULT>("hostResult");
        QTest::addColumn<bool>("hostGivesNothing");
        QTest::addColumn<HRESULT>("raiseResult");
        QTest::addColumn<int>("raises");
        QTest::newRow("no provider for the window") << E_FAIL << false << S_OK << 0;
        QTest::newRow("success without a provider") << S_OK << true << S_OK << 0;
        QTest::newRow("the notification refused") << S_OK << false << E_INVALIDARG << 1;
    }
    void failuresAreReportedAndTheProviderReleased() {
        QFETCH(HRESULT, hostResult);
        QFETCH(bool, hostGivesNothing);
        QFETCH(HRESULT, raiseResult);
        QFETCH(int, raises);
        Fake.HostResult = hostResult;
        Fake.HostGivesNothing = hostGivesNothing;
        Fake.RaiseResult = raiseResult;
        QWidget window;
        QVERIFY(!PlatformAnnounce(window, "Saved."));
        QCOMPARE(static_cast<int>(Fake.Raised.size()), raises);
        QCOMPARE(Fake.Provider.References, ULONG{1});
    }

    void withoutTheNotificationNothingIsAsked() {
        UseUiaNotificationCalls({FakeHostProvider, nullptr});
        QWidget window;
        QVERIFY(!PlatformAnnounce(window, "Saved."));
        QVERIFY(Fake.Windows.empty());
    }

    // What the window's commands say reaches the platform: the sentences of one
    // turn of the event loop as one, raised for the top-level window.
    void theAnnouncerHandsItsSentencesToThePlatform() {
        QWidget window;
        auto* status = new QStatusBar(&window);
        TAnnouncer announcer(status);
        announcer.Announce("Saved to slot 1.");
        announcer.Announce("New game.");
        QVERIFY(Fake.Raised.empty()); // not before the turn is over
        QTRY_COMPARE(Fake.Raised.size(), std::size_t{1});
        QCOMPARE(Fake.Raised[0].Text, QString("Saved to slot 1. New game."));
        QCOMPARE(Fake.Windows, std::vector<HWND>{reinterpret_cast<HWND>(window.winId())});
    }
};

QTEST_MAIN(PlatformAnnounceTest)
#include "PlatformAnnounceTest.moc"
