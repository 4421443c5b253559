#include "window/Announcer.h"

#include <QAccessibleWidget>
#include <QTimer>

namespace goalvanta {

namespace {

// A notification whose name is the sentence.
class TAnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit TAnnouncerAccessible(TAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const TAnnouncer*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* AnnouncerFactory(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<TAnnouncer*>(object))
        return new TAnnouncerAccessible(announcer);
    return nullptr;
}

} // namespace

TAnnouncer::TAnnouncer(QWidget* statusBar) : QWidget(statusBar) {
    static const bool installed = (QAccessible::installFactory(AnnouncerFactory), true);
    (void)installed;
    setObjectName("Announcer");
    // No pixels, in no layout, never focused: only readers know it is there.
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TAnnouncer::Announce(const QString& text) {
    if (text.isEmpty())
        return;
    if (FPending.isEmpty())
        QTimer::singleShot(0, this, &TAnnouncer::Speak);
    FPending += (FPending.isEmpty() ? QString() : QStringLiteral(" ")) + text;
}

void TAnnouncer::Speak() {
    if (FPending.isEmpty())
        return;
    FText = FPending;
    FPending.clear();
    // A notification is spoken when it appears.
    hide();
    show();
    PlatformAnnounce(*window(), FText);
}

} // namespace goalvanta
