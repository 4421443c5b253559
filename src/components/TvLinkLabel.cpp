/*
 * Makes a label behave as a link: Enter, keypad Enter, Space or a left click released inside it
 * all go through Activate, which emits activated with the stored target, and while it has focus it
 * paints the style's focus frame around the caption.
 */
#include "components/TvLinkLabel.h"

#include "components/TvAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace goalvanta {

TTvLinkLabel::TTvLinkLabel(const QString& caption, QUrl target, QWidget* parent)
    : QLabel(caption, parent), FTarget(std::move(target)) {
    InstallTvAccessibility();
    // Plain text, so that fontMetrics().boundingRect(text()) in paintEvent measures exactly what
    // is drawn rather than markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Tab only, so a click never gives focus; the focus frame therefore appears only after
    // keyboard navigation.
    setFocusPolicy(Qt::TabFocus);
    setForegroundRole(QPalette::Link);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

void TTvLinkLabel::Activate() {
    emit activated(FTarget);
}

void TTvLinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With Shift, Ctrl or Alt held the key falls through to QLabel; KeypadModifier lets keypad
        // Enter count.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            Activate();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void TTvLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: only a left click released over the link counts.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Activate();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TTvLinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's place: around the caption, as the style marks focus.
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.state |= QStyle::State_KeyboardFocusChange; // only the keyboard brings it here
    const QRect caption = fontMetrics().boundingRect(text());
    // A 60×14 caption gets a 64×16 frame, placed with the label's alignment so it surrounds the
    // text.
    focus.rect = QStyle::alignedRect(layoutDirection(), alignment(), caption.size() + QSize(4, 2),
                                     contentsRect());
    focus.backgroundColor = palette().color(backgroundRole());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

} // namespace goalvanta
