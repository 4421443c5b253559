#pragma once

#include <QProxyStyle>

namespace goalvanta {

// The application's style as it is, except that the extension buttons' icons (the
// arrow a tool bar or a menu bar shows when its items do not fit) are made when
// first drawn or measured. The styles make these icons from image files, and the
// first image file a program reads loads every image format plugin the toolkit
// has: the menu bar asks for its icon when it is built, so every start paid for
// loading them, although the arrow shows only in a window too narrow for its menus.
class TDeferredIconStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Draws with `base`, which it takes over.
    explicit TDeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// The name of the style that does the drawing: the base style's for a
// TDeferredIconStyle, the style's own for any other.
QString DrawingStyleName(const QStyle& style);

// Puts a TDeferredIconStyle over the application's style. Call it after the
// application is made and before any widget is.
void UseDeferredIconStyle();

} // namespace goalvanta
