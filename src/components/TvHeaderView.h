#pragma once

#include <QHeaderView>

namespace goalvanta {

class TTvListView;

// The header of a TTvListView. It shows each column's image from the view's small
// images. While its sections are clickable it also takes the keyboard focus from
// Tab: Left and Right (Home, End) choose a column, Space or Enter sorts by it as a
// click does, Up and Down go back to the rows. A screen reader meets each column's
// header as the object the keyboard is on, with the column's sort state.
class TTvHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    explicit TTvHeaderView(TTvListView* view);

    TTvListView* View() const noexcept { return FView; }

    // The width a section needs to show `text` whole, as the style lays out its
    // label and margins.
    int SectionWidthFor(const QString& text) const;

    // Turns clicks and the keyboard on or off together.
    void SetClickable(bool clickable);
    // The display position of the section the keyboard is on.
    int FocusedSection() const noexcept { return FFocused; }
    void SetFocusedSection(int position);
    // Does what a click on the focused section does.
    void ClickFocusedSection();
    // A section as assistive technology is told of it: its caption without the sort
    // mark and, for the sort column, the direction. `position` is a display position.
    QString SectionName(int position) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tells assistive technology which column the keyboard is on.
    void AnnounceFocusedSection();

    TTvListView* FView;
    int FFocused = 0;
};

} // namespace goalvanta
