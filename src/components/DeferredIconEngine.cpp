/*
 * Makes the subclass's icon on the first request that reaches Icon(), keeps it, and hands every
 * paint, size, pixmap and null question to that one icon from then on.
 */
#include "components/DeferredIconEngine.h"

namespace goalvanta {

QIcon& TDeferredIconEngine::Icon() {
    // Only the first call makes it; a null icon that Make returns is kept too, so Make is not
    // asked again.
    if (!FIcon)
        FIcon = Make();
    return *FIcon;
}

void TDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                                QIcon::State state) {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize TDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().actualSize(size, mode, state);
}

QPixmap TDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().pixmap(size, 1.0, mode, state);
}

QPixmap TDeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                          qreal scale) {
    // A scale of 1.0 or less, or NaN, takes the unscaled path.
    if (!(scale > 1.0))
        return pixmap(size, mode, state);
    // The device-pixel size becomes a logical one: 64x64 at scale 2 asks for 32x32 at 2.
    return Icon().pixmap(size / scale, scale, mode, state);
}

QList<QSize> TDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return Icon().availableSizes(mode, state);
}

bool TDeferredIconEngine::isNull() {
    return Icon().isNull();
}

} // namespace goalvanta
