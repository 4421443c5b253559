#include "components/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace goalvanta {

namespace {

// An icon that asks its style for the real one the first time anything but its
// existence is asked of it, and answers from that icon from then on.
class TDeferredStandardIconEngine final : public QIconEngine {
public:
    TDeferredStandardIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                                const QWidget* widget)
        // Held to be handed back to the style as they came, never changed.
        : FStyle(const_cast<QStyle*>(style)), FWhich(which), FWidget(const_cast<QWidget*>(widget)) {
    }
    TDeferredStandardIconEngine(const TDeferredStandardIconEngine& other) = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (!(scale > 1.0))
            return pixmap(size, mode, state);
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("goalvanta-deferred-standard"); }
    QIconEngine* clone() const override { return new TDeferredStandardIconEngine(*this); }

private:
    QIcon& Icon() {
        if (!FIcon) {
            // The style asked is the one that made this icon, unless it is gone.
            const QStyle* style = FStyle ? FStyle.data() : QApplication::style();
            FIcon = style->standardIcon(FWhich, nullptr, FWidget);
        }
        return *FIcon;
    }

    QPointer<const QStyle> FStyle;
    QStyle::StandardPixmap FWhich;
    QPointer<const QWidget> FWidget;
    std::optional<QIcon> FIcon;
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
