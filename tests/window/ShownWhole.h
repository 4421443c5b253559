#pragma once

// Whether a widget shows its texts whole: nothing cut off, nothing elided, nothing
// pushed out of sight. Each check fails the running test with what did not fit.

#include "components/TvListView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>

namespace goalvanta::test {

// Every column's caption, and every cell of the first `rows` rows, as the standard
// delegate sizes them, within their columns; every column in view side by side.
inline void VerifyListShowsWhole(const TTvListView* view, int rows) {
    QStyledItemDelegate standard;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        const int width = view->header()->sectionSize(column);
        QVERIFY2(view->header()->sectionSizeHint(column) <= width,
                 qPrintable(view->objectName() + ": caption of column " + QString::number(column)));
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = view->model()->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.decorationSize =
                view->iconSize().isValid()
                    ? view->iconSize()
                    : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                            view->style()->pixelMetric(QStyle::PM_SmallIconSize));
            const int needed = standard.sizeHint(option, index).width();
            QVERIFY2(needed <= width,
                     qPrintable(QString("%1: \"%2\" needs %3 px, column %4 has %5")
                                    .arg(view->objectName(), index.data().toString())
                                    .arg(needed)
                                    .arg(column)
                                    .arg(width)));
        }
    }
    QVERIFY2(!view->horizontalScrollBar()->isVisible(), qPrintable(view->objectName()));
}

// Each line of a label's text within the label.
inline void VerifyLabelShowsWhole(const QLabel* label) {
    const QStringList lines = label->text().split(u'\n');
    for (const QString& line : lines)
        QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
                 qPrintable(label->objectName() + ": " + line));
    QVERIFY2(label->fontMetrics().height() * lines.size() <= label->contentsRect().height(),
             qPrintable(label->objectName() + ": " + label->text()));
}

// A button, check box or radio button at least as large as its text asks.
inline void VerifyButtonShowsWhole(const QAbstractButton* button) {
    QVERIFY2(button->sizeHint().width() <= button->width() &&
                 button->sizeHint().height() <= button->height(),
             qPrintable(QString("%1 \"%2\": %3 px wide, needs %4")
                            .arg(button->objectName(), button->text())
                            .arg(button->width())
                            .arg(button->sizeHint().width())));
}

// Every tab as wide as its name asks (the bar as wide as all of them), and inside
// the bar: none squeezed, elided or scrolled away.
inline void VerifyTabsShowWhole(const QTabBar* tabs) {
    QVERIFY2(
        tabs->sizeHint().width() <= tabs->width(),
        qPrintable(
            QString("tabs need %1 px, have %2").arg(tabs->sizeHint().width()).arg(tabs->width())));
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(tabs->rect().contains(tabs->tabRect(i)),
                 qPrintable(QString("tab \"%1\"").arg(tabs->tabText(i))));
}

// Every menu of the bar in it, in one row: none moved to the bar's overflow menu.
inline void VerifyMenuBarShowsWhole(const QMenuBar* bar) {
    const QList<QAction*> menus = bar->actions();
    for (QAction* menu : menus) {
        const QRect place = bar->actionGeometry(menu);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place) &&
                     place.top() == bar->actionGeometry(menus.first()).top(),
                 qPrintable(QString("menu \"%1\"").arg(menu->text())));
    }
}

// A drop-down list as wide as its widest entry asks.
inline void VerifyComboBoxShowsWhole(QComboBox* box) {
    const QComboBox::SizeAdjustPolicy policy = box->sizeAdjustPolicy();
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int needed = box->sizeHint().width();
    box->setSizeAdjustPolicy(policy);
    QVERIFY2(needed <= box->width(), qPrintable(QString("%1: needs %2 px, has %3")
                                                    .arg(box->objectName())
                                                    .arg(needed)
                                                    .arg(box->width())));
}

} // namespace goalvanta::test
