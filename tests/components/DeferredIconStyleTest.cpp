// The proxy over the application's style: the extension buttons' icons as the
// style makes them, made only when used; everything else the base style's.

#include "components/DeferredIconStyle.h"

#include "components/DeferredIconEngine.h"
#include "components/TvListView.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>

namespace goalvanta {
namespace {

// Whether an image format plugin is in the process, read from its memory map;
// nothing where the system keeps no such file (Windows).
std::optional<bool> ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    return maps.readAll().contains("/imageformats/");
}

QImage Image(const QIcon& icon, QSize size, qreal scale, QIcon::Mode mode) {
    return icon.pixmap(size, scale, mode).toImage();
}

// An icon of two sizes made late, counting how often it is made.
class TCountingIconEngine final : public TDeferredIconEngine {
public:
    explicit TCountingIconEngine(int& made) : FMade(made) {}
    QIconEngine* clone() const override { return new TCountingIconEngine(*this); }

    static QIcon Plain() {
        QIcon icon;
        for (const auto& [size, colour] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
            QPixmap pixmap(size, size);
            pixmap.fill(colour);
            icon.addPixmap(pixmap);
        }
        return icon;
    }

protected:
    QIcon Make() const override {
        ++FMade;
        return Plain();
    }

private:
    int& FMade;
};

} // namespace

class TDeferredIconStyleTest : public QObject {
    Q_OBJECT

private slots:
    // A deferred icon is made once, when a request first needs it, and answers as
    // the icon it makes: pixmaps on normal and doubled screens, sizes, painting.
    void deferredIconAnswersAsTheIconItMakes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("16 at 1x") << 16 << 1.0;
        QTest::newRow("24 at 1x, the larger image") << 24 << 1.0;
        QTest::newRow("16 at 2x") << 16 << 2.0;
        QTest::newRow("12 at 2x") << 12 << 2.0;
        QTest::newRow("32 at 1.5x") << 32 << 1.5;
    }
    void deferredIconAnswersAsTheIconItMakes() {
        QFETCH(int, size);
        QFETCH(qreal, scale);
        int made = 0;
        const QIcon late(new TCountingIconEngine(made));
        const QIcon plain = TCountingIconEngine::Plain();
        QCOMPARE(made, 0);
        const QPixmap got = late.pixmap(QSize(size, size), scale);
        const QPixmap want = plain.pixmap(QSize(size, size), scale);
        QCOMPARE(made, 1);
        QCOMPARE(got.size(), want.size());
        QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
        QCOMPARE(got.toImage(), want.toImage());
        QCOMPARE(late.actualSize(QSize(size, size)), plain.actualSize(QSize(size, size)));
        QCOMPARE(late.availableSizes(), plain.availableSizes());
        QCOMPARE(late.isNull(), false);
        const auto painted = [size, scale](const QIcon& icon) {
            QImage canvas(QSize(size, size) * scale, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(scale);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            icon.paint(&painter, QRect(0, 0, size, size));
            return canvas;
        };
        QCOMPARE(painted(late), painted(plain));
        QCOMPARE(made, 1);
    }

    // First, while no image has been read in this process.
    void buildingAMenuBarReadsNoImage() {
        const QString drawing = QApplication::style()->name();
        UseDeferredIconStyle();
        QVERIFY(qobject_cast<TDeferredIconStyle*>(QApplication::style()));
        QCOMPARE(DrawingStyleName(*QApplication::style()), drawing);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Game"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (const std::optional<bool> loaded = ImagePluginLoaded())
            QVERIFY(!*loaded);
    }

    void extensionIconsAreTheBaseStylesOnceUsed() {
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        TDeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
        for (QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton,
              QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
            const QIcon late = deferred.standardIcon(which);
            const QIcon made = plain->standardIcon(which);
            QVERIFY(!late.isNull());
            QCOMPARE(late.availableSizes(), made.availableSizes());
            QCOMPARE(late.actualSize(QSize(20, 20)), made.actualSize(QSize(20, 20)));
            for (QSize size : {QSize(16, 16), QSize(24, 24)})
                for (qreal scale : {1.0, 2.0})
                    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                        QVERIFY(Image(late, size, scale, mode) == Image(made, size, scale, mode));
        }
    }

    // The list view draws its own fast way under the styles it knows, and under
    // this proxy over them; not under a proxy that may draw otherwise.
    void listViewsKnowTheStyleBehindTheProxy() {
        TDeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
        QProxyStyle other(QStyleFactory::create(QStringLiteral("Fusion")));
        QCOMPARE(DrawingStyleName(deferred), QStringLiteral("fusion"));
        QCOMPARE(DrawingStyleName(other), QString());
        TTvListView view;
        view.setStyle(&deferred);
        QVERIFY(view.testAttribute(Qt::WA_OpaquePaintEvent));
        view.setStyle(&other);
        QVERIFY(!view.testAttribute(Qt::WA_OpaquePaintEvent));
        view.setStyle(nullptr);
    }
};

} // namespace goalvanta

QTEST_MAIN(goalvanta::TDeferredIconStyleTest)
#include "DeferredIconStyleTest.moc"
