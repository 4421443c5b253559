#include "components/DeferredIconStyle.h"

#include "components/DeferredIconEngine.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace goalvanta {

namespace {

// A style's standard icon, asked of the style the first time anything but its
// existence is asked of it.
class TDeferredStandardIconEngine final : public TDeferredIconEngine {
public:
    TDeferredStandardIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                                const QWidget* widget)
        // Held to be handed back to the style as they came, never changed.
        : FStyle(const_cast<QStyle*>(style)), FWhich(which), FWidget(const_cast<QWidget*>(widget)) {
    }

    QString key() const override { return QStringLiteral("goalvanta-deferred-standard"); }
    QIconEngine* clone() const override { return new TDeferredStandardIconEngine(*this); }

protected:
    QIcon Make() const override {
        // The style asked is the one that made this icon, unless it is gone.
        const QStyle* style = FStyle ? FStyle.data() : QApplication::style();
        return style->standardIcon(FWhich, nullptr, FWidget);
    }

private:
    QPointer<const QStyle> FStyle;
    QStyle::StandardPixmap FWhich;
    QPointer<const QWidget> FWidget;
};

} // namespace

TDeferredIconStyle::TDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
    // Only a request without an option is deferred: an option is not kept, and the
    // icon then depends on nothing but the widget and the application, which the
    // deferred request still has.
    const bool extension = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                           standardIcon == SP_ToolBarVerticalExtensionButton;
    if (!extension || option != nullptr)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new TDeferredStandardIconEngine(baseStyle(), standardIcon, widget));
}

QString DrawingStyleName(const QStyle& style) {
    if (const auto* deferred = qobject_cast<const TDeferredIconStyle*>(&style))
        return deferred->baseStyle()->name();
    return style.name();
}

void UseDeferredIconStyle() {
    // The proxy takes the application's style over: the application then keeps
    // the style object it made, which draws as before.
    QApplication::setStyle(new TDeferredIconStyle(QApplication::style()));
}

} // namespace goalvanta
