#include "components/TvHeaderView.h"

#include "components/TvAccessible.h"
#include "components/TvListView.h"
#include "components/TvTranslate.h"
#include "locale/Translate.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QTimer>

namespace goalvanta {

TTvHeaderView::TTvHeaderView(TTvListView* view) : QHeaderView(Qt::Horizontal, view), FView(view) {
    InstallTvAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // With fewer columns the keyboard stays on one that is there.
    connect(this, &QHeaderView::sectionCountChanged, this,
            [this] { SetFocusedSection(std::min(FFocused, std::max(count() - 1, 0))); });
}

void TTvHeaderView::SetClickable(bool clickable) {
    setSectionsClickable(clickable);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

int TTvHeaderView::SectionWidthFor(const QString& text) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.text = text;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.section = 0;
    option.position = QStyleOptionHeader::Middle;
    // In bold, as the header measures its sections' contents: some styles draw a
    // section's label bold when it is highlighted.
    QFont bold = font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width();
}

void TTvHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const QIcon image = FView->ColumnImage(visualIndex(logicalIndex));
    if (!image.isNull())
        option->icon = image;
}

void TTvHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!hasFocus() || visualIndex(logicalIndex) != FFocused)
        return;
    // The keyboard's place, as the style marks a focused item.
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.state |= QStyle::State_KeyboardFocusChange; // only the keyboard brings it here
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    focus.rect = rect.adjusted(margin, margin, -margin, -margin);
    focus.backgroundColor = palette().color(QPalette::Button);
    painter->save();
    // The common style's header leaves the painter clipped to what was clipped
    // before it drew, which is nothing when nothing was.
    painter->setClipRect(rect);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    painter->restore();
}

void TTvHeaderView::SetFocusedSection(int position) {
    if (count() == 0 || position < 0 || position >= count() || position == FFocused)
        return;
    FFocused = position;
    viewport()->update();
    AnnounceFocusedSection();
}

void TTvHeaderView::ClickFocusedSection() {
    if (!sectionsClickable() || FFocused >= count())
        return;
    // As a click: the view sorts, and the captions tell the new order.
    emit sectionClicked(logicalIndex(FFocused));
}

QString TTvHeaderView::SectionName(int position) const {
    const QAbstractItemModel* columns = model();
    if (columns == nullptr || position < 0 || position >= count())
        return {};
    const int section = logicalIndex(position);
    const QString name =
        columns->headerData(section, orientation(), Qt::AccessibleTextRole).toString();
    const QString state =
        columns->headerData(section, orientation(), Qt::AccessibleDescriptionRole).toString();
    return state.isEmpty() ? name : QFormat(TrC("spoken", "%s, %s"), {name, state});
}

void TTvHeaderView::keyPressEvent(QKeyEvent* event) {
    if (!sectionsClickable() || event->modifiers() & ~Qt::KeypadModifier) {
        QHeaderView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        SetFocusedSection(FFocused - 1);
        break;
    case Qt::Key_Right:
        SetFocusedSection(FFocused + 1);
        break;
    case Qt::Key_Home:
        SetFocusedSection(0);
        break;
    case Qt::Key_End:
        SetFocusedSection(count() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ClickFocusedSection();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Above and below the headers are only the rows.
        FView->setFocus(Qt::TabFocusReason);
        break;
    default:
        QHeaderView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TTvHeaderView::focusInEvent(QFocusEvent* event) {
    QHeaderView::focusInEvent(event);
    viewport()->update();
    // After the toolkit's own news of the header's focus, which follows this event:
    // the reader's focus then ends on the column, not on the header around it.
    QTimer::singleShot(0, this, &TTvHeaderView::AnnounceFocusedSection);
}

void TTvHeaderView::focusOutEvent(QFocusEvent* event) {
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}

void TTvHeaderView::AnnounceFocusedSection() {
    if (!hasFocus() || !TvAccessibilityActive())
        return;
    // The focused column's header is a child of the header's own object: the
    // keyboard's move to it is a move of the focus. A new sort order is told by
    // the owner, which knows what the sort did.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(FFocused);
    QAccessible::updateAccessibility(&focus);
}

} // namespace goalvanta
