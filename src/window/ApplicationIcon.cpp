#include "window/ApplicationIcon.h"

#include "components/DeferredIconEngine.h"
#include "components/DeferredIconStyle.h"

#include <QApplication>

// The images live in a resource of a static library, which the linker keeps only
// when it is asked for by name; the asking must happen outside any namespace.
static void InitIconResource() {
    Q_INIT_RESOURCE(goalvanta);
}

namespace goalvanta {

namespace {

constexpr int IconSizes[] = {16, 24, 32, 48, 64};

// Title bars, task bars and the About box (32 pixels, 64 on a doubled screen)
// need no more. Every image is decoded when it is added to an icon, and on X11
// every one is sent to the window manager before the first paint: the 128 and 256
// pixel images cost more than the rest together. Larger pictures of the program
// come from the desktop's icon theme, where the package installs all sizes.
QIcon LoadIcon() {
    InitIconResource();
    QIcon icon;
    for (int size : IconSizes)
        icon.addFile(QString(":/icons/goalvanta-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The program's icon, decoded only when something draws it or asks for one of its
// images: a platform that shows no icon for the window (offscreen, or one that
// takes it from the desktop file) never pays for the decoding, and the others pay
// it where they first need it. Its sizes and that it is there it answers without.
class TApplicationIconEngine final : public TDeferredIconEngine {
public:
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // The images are all of the normal, unchecked kind, as the loaded icon says.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (int size : IconSizes)
                sizes.append(QSize(size, size));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("goalvanta-deferred"); }
    QIconEngine* clone() const override { return new TApplicationIconEngine(*this); }

protected:
    QIcon Make() const override { return LoadIcon(); }
};

} // namespace

QIcon ApplicationIcon() {
    return QIcon(new TApplicationIconEngine);
}

void SetUpApplication() {
    QApplication::setApplicationName("Goalvanta");
    QApplication::setApplicationVersion("1.00");
    QApplication::setDesktopFileName("example.goalvanta.Goalvanta");
    QApplication::setWindowIcon(ApplicationIcon());
    UseDeferredIconStyle();
}

} // namespace goalvanta
