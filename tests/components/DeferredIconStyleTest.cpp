// The proxy over the application's style: the extension buttons' icons as the
// style makes them, made only when used; everything else the base style's.

#include "components/DeferredIconStyle.h"

#include "components/TvListView.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>
#include <optional>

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

} // namespace

class TDeferredIconStyleTest : public QObject {
    Q_OBJECT

private slots:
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
