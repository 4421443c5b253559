#pragma once

#include <QIcon>
#include <QIconEngine>
#include <optional>

namespace goalvanta {

// An icon that is made the first time a request needs its images, and answers
// every request from it from then on. A subclass says how the icon is made, and may
// answer without making it what needs no image (its sizes, whether it is null).
class TDeferredIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // `size` is in device pixels, as the icon asks its engine for it.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

protected:
    TDeferredIconEngine() = default;
    TDeferredIconEngine(const TDeferredIconEngine&) = default;

    virtual QIcon Make() const = 0;
    QIcon& Icon();

private:
    std::optional<QIcon> FIcon;
};

} // namespace goalvanta
