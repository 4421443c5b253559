#include "components/TvListView.h"

#include "components/DeferredIconStyle.h"
#include "components/TvAccessible.h"
#include "components/TvHeaderView.h"
#include "components/TvItemDelegate.h"
#include "components/TvTranslate.h"
#include "locale/Translate.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace goalvanta {

namespace {

Qt::Alignment ToQt(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::Right:
        return Qt::AlignRight;
    case TAlignment::Center:
        return Qt::AlignHCenter;
    case TAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

bool IsStyle(const QString& name, const char* wanted) {
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------
// TTvListModel

int TTvListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QModelIndex TTvListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || parent.isValid() ||
        static_cast<std::size_t>(column) >= FColumns.size() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

Qt::ItemFlags TTvListModel::flags(const QModelIndex& index) const {
    if (index.row() < 0 || index.column() < 0 || index.model() != this)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant TTvListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(FColumns[static_cast<std::size_t>(section)].Caption);
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(section);
    if (role == Qt::AccessibleTextRole)
        return section < FAccessibleNames.size() ? FAccessibleNames[section] : QVariant();
    if (role == Qt::AccessibleDescriptionRole)
        return section < FAccessibleStates.size() ? FAccessibleStates[section] : QVariant();
    return {};
}

void TTvListModel::SetAccessibleCaptions(QStringList names, QStringList states) {
    // Read when asked for; nothing on screen shows them.
    FAccessibleNames = std::move(names);
    FAccessibleStates = std::move(states);
}

QVariant TTvListModel::ColumnAlignment(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    // An int, not Qt::Alignment: the item delegate and the header read it as one.
    return static_cast<int>(ToQt(FColumns[static_cast<std::size_t>(column)].Alignment) |
                            Qt::AlignVCenter);
}

void TTvListModel::SetColumns(std::vector<TTvListColumn> columns) {
    const int oldCount = columnCount();
    const int newCount = static_cast<int>(columns.size());
    const int kept = std::min(oldCount, newCount);
    if (newCount > oldCount) {
        beginInsertColumns({}, oldCount, newCount - 1);
        FColumns.insert(FColumns.end(), std::make_move_iterator(columns.begin() + kept),
                        std::make_move_iterator(columns.end()));
        endInsertColumns();
    } else if (newCount < oldCount) {
        beginRemoveColumns({}, newCount, oldCount - 1);
        FColumns.resize(columns.size());
        endRemoveColumns();
    }

    // The columns that stay may now show another caption or stand for another
    // description; announce just the span that changed.
    int firstHeader = kept, lastHeader = -1;
    int firstData = kept, lastData = -1;
    for (int i = 0; i < kept; ++i) {
        TTvListColumn& column = FColumns[static_cast<std::size_t>(i)];
        TTvListColumn& incoming = columns[static_cast<std::size_t>(i)];
        if (column.Caption != incoming.Caption || column.Alignment != incoming.Alignment ||
            column.ImageIndex != incoming.ImageIndex) {
            firstHeader = std::min(firstHeader, i);
            lastHeader = i;
        }
        if (column.Tag != incoming.Tag || column.Alignment != incoming.Alignment) {
            firstData = std::min(firstData, i);
            lastData = i;
        }
        column = std::move(incoming);
    }
    if (lastHeader >= 0)
        emit headerDataChanged(Qt::Horizontal, firstHeader, lastHeader);
    const int rows = rowCount();
    if (lastData >= 0 && rows > 0)
        emit dataChanged(index(0, firstData), index(rows - 1, lastData));
}

void TTvListModel::RefreshRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last || columnCount() == 0)
        return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// ---------------------------------------------------------------------------------
// TTvListView

TTvListView::TTvListView(QWidget* parent) : QTreeView(parent) {
    setHeader(new TTvHeaderView(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setItemDelegate(new TTvItemDelegate(this));
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    // Every column keeps the width its description gives it.
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        if (header()->sectionsClickable())
            emit columnClicked(header()->visualIndex(logicalIndex));
    });
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int logicalIndex, int, int newSize) { SectionResized(logicalIndex, newSize); });
    // Rows scrolled into view are noted as they show now.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { NoteCellsInView(0, std::numeric_limits<int>::max(), false); });
    UpdateSquareFrame();
}

void TTvListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        UpdateSquareFrame();
}

void TTvListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // The toolkit tells assistive technology of the focused cell only when the
    // current row changes: a reader arriving from another control would hear the
    // list's name and not where in it the keyboard is. Told after the toolkit's
    // news of the list's own focus, which follows this event, so that the
    // reader's focus ends on the cell.
    QTimer::singleShot(0, this, &TTvListView::AnnounceCurrentCell);
}

void TTvListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The tree view's own tells assistive technology of the new current cell also
    // while the keyboard is elsewhere (on the header that sorted the rows, in a
    // menu): a reader's focus would leave the control the keyboard is on, and the
    // next key there would be heard as if it were in the list. Here only the list
    // that has the keyboard tells; one that gets it later tells then (focusInEvent).
    QAbstractItemView::currentChanged(current, previous);
    // What the tree view's does besides: the focus is drawn across the whole row.
    for (const QModelIndex& row : {previous, current}) {
        if (!row.isValid())
            continue;
        QRect band = visualRect(row);
        band.setX(0);
        band.setWidth(viewport()->width());
        viewport()->update(band);
    }
    AnnounceCurrentCell();
}

void TTvListView::AnnounceCurrentCell() {
    if (!hasFocus())
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !TvAccessibilityActive())
        return;
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = self != nullptr ? self->tableInterface() : nullptr;
    QAccessibleInterface* cell =
        table != nullptr ? table->cellAt(current.row(), current.column()) : nullptr;
    if (cell == nullptr)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(self->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

bool TTvListView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal: // the window may have moved to a screen of another scale
        UpdateOpaque();
        break;
    case QEvent::Paint:
        // The scale can also change under a shown window; what this paint leaves
        // uncovered is painted over again, from behind, right after it.
        if (UpdateOpaque()) {
            update();
            if (parentWidget() != nullptr)
                parentWidget()->update(geometry());
        }
        if (DrawFusionFrame())
            return true;
        break;
    default:
        break;
    }
    return QTreeView::event(event);
}

void TTvListView::UpdateSquareFrame() {
    const QString name = DrawingStyleName(*style());
    FSquareFrame = IsStyle(name, "fusion") || IsStyle(name, "windows");
    UpdateOpaque();
}

bool TTvListView::UpdateOpaque() {
    // At any other scale the style's one-unit lines cover parts of device pixels
    // only, and some of the view's pixels would show whatever was there before.
    const bool opaque = FSquareFrame && devicePixelRatioF() == 1.0;
    bool changed = false;
    const auto mark = [opaque, &changed](QWidget* widget) {
        if (widget->testAttribute(Qt::WA_OpaquePaintEvent) != opaque) {
            widget->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
            changed = true;
        }
    };
    mark(this);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        mark(bar);
        // The bar's container holds nothing else, and the bar fills it.
        if (bar->parentWidget() != nullptr && bar->parentWidget() != this)
            mark(bar->parentWidget());
    }
    return changed;
}

bool TTvListView::DrawFusionFrame() {
    if (!IsStyle(DrawingStyleName(*style()), "fusion") || frameShape() != QFrame::StyledPanel ||
        devicePixelRatioF() != 1.0 ||
        (horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible()))
        return false;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QBrush& window = option.palette.window();
    if (window.style() == Qt::TexturePattern)
        return false;
    // The style's frame colour: its outline (the window colour darkened), lightened.
    const QColor colour = window.color().darker(140).lighter(108);
    if (colour.alpha() != 255)
        return false;
    const QRect r = option.rect;
    if (r.width() < 2 || r.height() < 2)
        return false;
    QPainter painter(this);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
    painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
    return true;
}

int TTvListView::ColumnWidthFor(const QStringList& texts, bool withIcon) const {
    // Each text as a cell of this view asks for it: the size the style gives the
    // cell's contents (its text, its image and their margins), as the standard
    // delegate answers a size hint.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon)
        option.features |= QStyleOptionViewItem::HasDecoration;
    int widest = 0;
    for (const QString& text : texts) {
        option.text = text;
        widest = std::max(
            widest,
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width());
    }
    return widest;
}

int TTvListView::RowHeight() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

int TTvListView::HeaderWidthFor(const QString& caption, bool sortMarks) const {
    const auto* sections = static_cast<const TTvHeaderView*>(header());
    int width = sections->SectionWidthFor(caption);
    if (!sortMarks)
        return width;
    // Each mark measured with the caption it stands before: beside Arabic letters it
    // is shaped with them, and beside Japanese ones it may come from their font, so
    // its width alone does not add up to the header's.
    for (const std::string& mark : {FSortState.SortMarkDown, FSortState.SortMarkUp})
        width = std::max(width, sections->SectionWidthFor(QString::fromStdString(mark) + caption));
    return width;
}

void TTvListView::setModel(QAbstractItemModel* model) {
    if (model != nullptr && qobject_cast<TTvListModel*>(model) == nullptr)
        throw std::invalid_argument("TTvListView shows only a TTvListModel");
    if (this->model() != nullptr)
        this->model()->disconnect(this);
    FShownTexts.clear();
    QTreeView::setModel(model);
    if (model == nullptr)
        return;
    // After the view's own handlers: the rows are in place when the cells are read.
    const auto everything = [this] { NoteCellsInView(0, std::numeric_limits<int>::max(), true); };
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                NoteCellsInView(topLeft.row(), bottomRight.row(), true);
            });
    connect(model, &QAbstractItemModel::modelReset, this, everything);
    connect(model, &QAbstractItemModel::layoutChanged, this, everything);
    connect(model, &QAbstractItemModel::rowsInserted, this, everything);
    connect(model, &QAbstractItemModel::rowsRemoved, this, everything);
    // A column that stands for another description shows other texts.
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { FShownTexts.clear(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { FShownTexts.clear(); });
}

void TTvListView::NoteCellsInView(int first, int last, bool announce) {
    const QAbstractItemModel* cells = model();
    if (cells == nullptr || !TvAccessibilityActive())
        return;
    const int top = TopIndex();
    if (top < 0)
        return;
    first = std::max(first, top);
    last = std::min({last, top + CountPerPage(), cells->rowCount() - 1});
    QAccessibleTableInterface* table = nullptr;
    if (QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this))
        table = self->tableInterface();
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < cells->columnCount(); ++column) {
            const QString text = cells->index(row, column).data().toString();
            const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
            const auto shown = FShownTexts.find(key);
            if (shown == FShownTexts.end()) {
                FShownTexts.insert(key, text);
                continue;
            }
            if (*shown == text)
                continue;
            *shown = text;
            if (!announce || table == nullptr)
                continue;
            if (QAccessibleInterface* cell = table->cellAt(row, column)) {
                QAccessibleEvent named(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&named);
            }
        }
}

TTvListModel* TTvListView::ListModel() const {
    return qobject_cast<TTvListModel*>(model());
}

void TTvListView::SetHeaderClickable(bool clickable) {
    static_cast<TTvHeaderView*>(header())->SetClickable(clickable);
}

bool TTvListView::HeaderClickable() const {
    return header()->sectionsClickable();
}

void TTvListView::SetSmallImages(QList<QIcon> images) {
    FSmallImages = std::move(images);
    header()->viewport()->update();
}

QIcon TTvListView::ColumnImage(int columnPosition) const {
    const TTvListModel* listModel = ListModel();
    if (listModel == nullptr || columnPosition < 0 ||
        columnPosition >= static_cast<int>(listModel->Columns().size()))
        return {};
    const int image = listModel->Columns()[static_cast<std::size_t>(columnPosition)].ImageIndex;
    if (image < 0 || image >= FSmallImages.size())
        return {};
    return FSmallImages[image];
}

void TTvListView::ApplyColumnInfos() {
    TTvListModel* listModel = ListModel();
    if (listModel == nullptr || FColumnInfos == nullptr)
        return;
    // No repaint can come between the steps: the view paints from the event loop,
    // and then only what the steps changed. (Turning repainting off and on again
    // here would repaint all of the view, frame and scroll bars included, on every
    // new game.)
    std::vector<TTvListColumn> columns = listModel->Columns();
    goalvanta::ApplyColumnInfos(columns, FColumnInfos->ColumnInfos(), FSortState);
    listModel->SetColumns(std::move(columns));
    UpdateAccessibleCaptions();
    const std::vector<TTvListColumn>& built = listModel->Columns();
    {
        const QScopedValueRollback sizing(FSizingSections, true);
        for (std::size_t i = 0; i < built.size(); ++i)
            header()->resizeSection(static_cast<int>(i),
                                    ClampColumnWidth(built[i], built[i].Width));
    }
    LayOutAutoSizeColumns();
}

bool TTvListView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        LayOutAutoSizeColumns();
        NoteCellsInView(0, std::numeric_limits<int>::max(), false);
    }
    return handled;
}

void TTvListView::LayOutAutoSizeColumns() {
    const TTvListModel* listModel = ListModel();
    if (listModel == nullptr || FSizingSections)
        return;
    const std::vector<TTvListColumn>& columns = listModel->Columns();
    const int count = std::min(static_cast<int>(columns.size()), header()->count());
    bool anyAutoSize = false;
    for (int i = 0; i < count; ++i) {
        const bool autoSize = columns[static_cast<std::size_t>(i)].AutoSize;
        anyAutoSize = anyAutoSize || autoSize;
        // The view sizes these; a drag would be undone at the next resize.
        const QHeaderView::ResizeMode mode =
            autoSize ? QHeaderView::Fixed : QHeaderView::Interactive;
        if (header()->sectionResizeMode(i) != mode)
            header()->setSectionResizeMode(i, mode);
    }
    if (!anyAutoSize)
        return;
    std::vector<int> current(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        current[static_cast<std::size_t>(i)] = header()->sectionSize(i);
    const std::vector<TTvListColumn> shown(columns.begin(), columns.begin() + count);
    const std::vector<int> widths =
        LayOutColumnWidths(shown, current, viewport()->width(), header()->minimumSectionSize());
    const QScopedValueRollback sizing(FSizingSections, true);
    for (int i = 0; i < count; ++i)
        if (widths[static_cast<std::size_t>(i)] != current[static_cast<std::size_t>(i)])
            header()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
}

void TTvListView::SectionResized(int logicalIndex, int newSize) {
    const TTvListModel* listModel = ListModel();
    if (listModel == nullptr || FSizingSections || logicalIndex < 0 ||
        logicalIndex >= static_cast<int>(listModel->Columns().size()))
        return;
    const TTvListColumn& column = listModel->Columns()[static_cast<std::size_t>(logicalIndex)];
    // A drag moves the edge freely; the section stops at the limit each time the
    // pointer passes it.
    const int limited = ClampColumnWidth(column, newSize);
    if (limited != newSize) {
        const QScopedValueRollback sizing(FSizingSections, true);
        header()->resizeSection(logicalIndex, limited);
    }
    if (!column.AutoSize)
        LayOutAutoSizeColumns();
}

void TTvListView::ToggleSortColumn(int columnPosition) {
    TTvListModel* listModel = ListModel();
    if (listModel == nullptr || FColumnInfos == nullptr)
        return;
    std::vector<TTvListColumn> columns = listModel->Columns();
    goalvanta::ToggleSortColumn(columns, columnPosition, FColumnInfos->ColumnInfos(), FSortState);
    listModel->SetColumns(std::move(columns));
    UpdateAccessibleCaptions();
}

void TTvListView::UpdateAccessibleCaptions() {
    TTvListModel* listModel = ListModel();
    if (listModel == nullptr || FColumnInfos == nullptr)
        return;
    const TTvListColumnInfos& infos = FColumnInfos->ColumnInfos();
    QStringList names, states;
    for (const TTvListColumn& column : listModel->Columns()) {
        const bool described = column.Tag >= 0 && column.Tag < infos.Count();
        names << QString::fromStdString(described ? infos.Items(column.Tag).Caption
                                                  : column.Caption);
        states << (FSortState.SortMarkUse && column.Tag == FSortState.SortColumnIndex
                       ? (FSortState.SortDown ? QTr("sorted descending") : QTr("sorted ascending"))
                       : QString());
    }
    listModel->SetAccessibleCaptions(std::move(names), std::move(states));
}

void TTvListView::selectAll() {
    // The tree view walks every row to group them by parent; a report list is flat
    // and hides no rows, so all of them are one range, whatever their number.
    const QAbstractItemModel* rows = model();
    if (rows == nullptr || selectionModel() == nullptr || selectionMode() == SingleSelection ||
        selectionMode() == NoSelection)
        return;
    const int count = rows->rowCount(rootIndex());
    const int columns = rows->columnCount(rootIndex());
    if (count == 0 || columns == 0)
        return;
    selectionModel()->select(QItemSelection(rows->index(0, 0, rootIndex()),
                                            rows->index(count - 1, columns - 1, rootIndex())),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<std::pair<int, int>> TTvListView::SelectedRanges() const {
    std::vector<std::pair<int, int>> ranges;
    if (selectionModel() == nullptr)
        return ranges;
    // The ranges, not selectedIndexes(): with every row of a large roster selected,
    // one range stands for them all, where the index list would hold one entry per
    // cell.
    const QItemSelection selection = selectionModel()->selection();
    ranges.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection)
        if (range.isValid() && !range.parent().isValid())
            ranges.emplace_back(range.top(), range.bottom());
    std::ranges::sort(ranges);
    // Ranges of different columns may cover the same rows; each row counts once.
    std::vector<std::pair<int, int>> merged;
    for (const auto& [top, bottom] : ranges) {
        if (!merged.empty() && top <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, bottom);
        else
            merged.emplace_back(top, bottom);
    }
    return merged;
}

void TTvListView::GetSelectedIndices(TIntegerList& rows) const {
    rows.Clear();
    const std::vector<std::pair<int, int>> ranges = SelectedRanges();
    int count = 0;
    for (const auto& [top, bottom] : ranges)
        count += bottom - top + 1;
    rows.SetCapacity(count);
    for (const auto& [top, bottom] : ranges)
        for (int row = top; row <= bottom; ++row)
            rows.Add(row);
}

int TTvListView::SelectedCount() const {
    int count = 0;
    for (const auto& [top, bottom] : SelectedRanges())
        count += bottom - top + 1;
    return count;
}

int TTvListView::TopIndex() const {
    if (model() == nullptr)
        return -1;
    const QModelIndex top = indexAt(viewport()->rect().topLeft());
    return top.isValid() ? top.row() : -1;
}

int TTvListView::CountPerPage() const {
    const TTvListModel* listModel = ListModel();
    if (listModel == nullptr)
        return 0;
    const int top = TopIndex();
    const int height = rowHeight(listModel->index(std::max(top, 0), 0));
    return height > 0 ? viewport()->height() / height : 0;
}

void TTvListView::RefreshVisibleItems() {
    TTvListModel* listModel = ListModel();
    if (listModel == nullptr)
        return;
    const int top = TopIndex();
    if (top < 0)
        return;
    listModel->RefreshRows(top, top + CountPerPage());
}

} // namespace goalvanta
