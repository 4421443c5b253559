/*
 * Tests TTvListView, a tree view that accepts only a TTvListModel and builds that model's columns
 * from a TTvColumnInfos layout when ApplyColumnInfos is called. Before each test, init builds a
 * fresh 1000-row model, a QAbstractItemModelTester watching it, and a two-description layout, then
 * shows a view sorted by its second column, descending; cleanup destroys them again. The tests
 * drive the view through its own calls, mouse and keys, then check the model's indexes and
 * signals, the header's texts, sizes and focus, the selected rows, and the painted pixels, some of
 * which are compared against a plain QTreeView. TStyleScope lets a test run under a named style
 * and then gives the application back the style it had.
 */
#include "components/TvListView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <stdexcept>
#include <vector>

namespace goalvanta {
namespace {

// The sort marks the view puts before the sort column's caption; expected header texts are built
// by joining one of them to a caption.
const QString Down = QString::fromUtf8("\u25BC");
const QString Up = QString::fromUtf8("\u25B2");

// Rows of "row/tag" texts: a cell shows which description its column stands for.
class TTestModel final : public TTvListModel {
    Q_OBJECT
public:
    // Only the row count is held here; the columns, their tags and their alignment come from the
    // base model, which gets them from the layout the view applies.
    explicit TTestModel(int rows, QObject* parent = nullptr) : TTvListModel(parent), FRows(rows) {}

    // Reset brackets the change so the tester and the view never see rows that are missing; the
    // tests use it to empty the table, to grow it to 10000 rows, or to set a row count per data
    // row.
    void SetRowCount(int rows) {
        beginResetModel();
        FRows = rows;
        endResetModel();
    }

    // A flat table: any valid parent has no rows. The index test relies on this when it expects an
    // invalid index under FModel->index(0, 0).
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : FRows;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // checkIndex turns away indexes that are out of range, that belong to another model or
        // that have a parent; such indexes get an empty variant.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        // A cell names its row and its description's tag, so row 3 under the description tagged 1
        // reads "3/1". That is how the column test sees that column 0 has moved to the second
        // description once the first is hidden.
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1/%2")
                .arg(index.row())
                .arg(Columns()[static_cast<std::size_t>(index.column())].Tag);
        // Alignment comes from the base model; a description left at its default reads AlignLeft |
        // AlignVCenter, as applyBuildsTheHeader expects.
        if (role == Qt::TextAlignmentRole)
            return ColumnAlignment(index.column());
        return {};
    }

private:
    int FRows;
};

// Runs a test under the named style and gives the application its own back after.
class TStyleScope {
public:
    // The current style's name is read before it is replaced, because only the name is kept for
    // the way back.
    explicit TStyleScope(const QString& name) : FWas(QApplication::style()->name()) {
        QApplication::setStyle(QStyleFactory::create(name));
    }
    // A new style object is made from the saved name, so later tests run under the same kind of
    // style the application had when the scope began.
    ~TStyleScope() { QApplication::setStyle(QStyleFactory::create(FWas)); }
    // Not copyable, so the style is put back exactly once, by the one scope that changed it.
    TStyleScope(const TStyleScope&) = delete;
    TStyleScope& operator=(const TStyleScope&) = delete;

private:
    QString FWas;
};

// Copies an integer list into a vector so it can be compared with a braced list of the expected
// rows.
std::vector<int> Values(const TIntegerList& list) {
    return {list.begin(), list.end()};
}

// Both ends are included: Range(0, 9999) gives 10000 values, and a last below first gives an empty
// vector.
std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

} // namespace

// Each test slot runs between init and cleanup, so every test starts from an unsorted-by-hand,
// freshly applied layout and a shown view.
class TTvListViewTest : public QObject {
    Q_OBJECT

private:
    // The header texts as the model reports them, one per column; the sort column's text carries
    // its mark at the front.
    QStringList HeaderTexts() const {
        QStringList texts;
        for (int i = 0; i < FModel->columnCount(); ++i)
            texts << FModel->headerData(i, Qt::Horizontal).toString();
        return texts;
    }

    // Clicks the middle of a logical section at half the header's height; the event goes to the
    // header's viewport, which is where the header takes its mouse input.
    void ClickHeader(int position) {
        QHeaderView* header = FView->header();
        const QPoint at(header->sectionViewportPosition(position) +
                            header->sectionSize(position) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Rows stretches the selection over every column of the row, and Select adds to what is
    // already chosen, so calls accumulate.
    void SelectRow(int row) {
        FView->selectionModel()->select(FModel->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<TTestModel> FModel;
    // Checks every signal and answer of the model while the test runs and fails the current test
    // on a broken contract.
    std::unique_ptr<QAbstractItemModelTester> FTester;
    std::unique_ptr<TTvColumnInfos> FLayout;
    std::unique_ptr<TTvListView> FView;

private slots:
    void init() {
        // A thousand rows are more than the 400×300 view can show, so it scrolls vertically and
        // RefreshVisibleItems has a page to cover.
        FModel = std::make_unique<TTestModel>(1000);
        FTester = std::make_unique<QAbstractItemModelTester>(
            FModel.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The roster's layout: result left, points right, sorted by points descending.
        FLayout = std::make_unique<TTvColumnInfos>();
        // Add returns the new description; both get a default width of 100, which the header and
        // drag tests expect to find built.
        TTvListColumnInfo& result = FLayout->ColumnInfos().Add();
        result.Caption = "vs Result";
        result.SetDefaultWidth(100);
        TTvListColumnInfo& points = FLayout->ColumnInfos().Add();
        points.Caption = "Soccer Point";
        points.SetDefaultWidth(100);
        points.Alignment = TAlignment::Right;

        // The sort state is set before the first ApplyColumnInfos, so the first build puts the
        // down mark on column 1.
        FView = std::make_unique<TTvListView>();
        FView->setModel(FModel.get());
        FView->SetColumnInfos(FLayout.get());
        FView->SortState().SortColumnIndex = 1;
        FView->SortState().SortDown = true;
        FView->resize(400, 300);
        FView->show();
        // The view must be exposed before clicks and grabs, because header section positions and
        // sizes are only laid out by then.
        QVERIFY(QTest::qWaitForWindowExposed(FView.get()));
    }

    // The view goes first because it was given the model and the layout; the tester goes before
    // the model it watches.
    void cleanup() {
        FView.reset();
        FTester.reset();
        FModel.reset();
        FLayout.reset();
    }

    // Indexes and flags as any table model gives them, inside and outside the
    // table, under a parent and from another model.
    void indexesAndFlagsAreThoseOfATable() {
        // Builds one column per visible description; the model only has its two columns after this
        // call.
        FView->ApplyColumnInfos(); // two columns
        QCOMPARE(FModel->columnCount(), 2);
        // A standard model of the same shape gives the expected validity at every edge: row -1 and
        // 1000 and columns -1 and 2 are all invalid.
        QStandardItemModel table(1000, 2);
        QStandardItemModel other(3, 3);
        const QModelIndex foreign = other.index(1, 1);
        for (int row : {-1, 0, 1, 999, 1000})
            for (int column : {-1, 0, 1, 2}) {
                const QModelIndex mine = FModel->index(row, column);
                const QModelIndex expected = table.index(row, column);
                QCOMPARE(mine.isValid(), expected.isValid());
                QCOMPARE(mine.row(), expected.row());
                QCOMPARE(mine.column(), expected.column());
                // Any parent gives an invalid index, since the list model has one level only.
                QVERIFY(!FModel->index(row, column, FModel->index(0, 0)).isValid());
                // Valid cells can be selected but not edited, and never have children; invalid
                // ones have no flags.
                QCOMPARE(FModel->flags(mine),
                         mine.isValid()
                             ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                             : Qt::ItemFlags());
            }
        // An index from another model gets no flags at all, even though its row and column lie
        // inside this table.
        QCOMPARE(FModel->flags(foreign), Qt::ItemFlags());
        // With no rows even (0, 0) is outside the table.
        FModel->SetRowCount(0);
        QVERIFY(!FModel->index(0, 0).isValid());
    }

    void acceptsOnlyListModels() {
        QCOMPARE(FView->ListModel(), FModel.get());
        QStandardItemModel other;
        // A model that is not a list model is refused with an exception, and the view keeps the
        // list model it had.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FView->setModel(&other));
        QCOMPARE(FView->ListModel(), FModel.get());
        // A null model is accepted and clears ListModel; ApplyColumnInfos then has no model to
        // build into and simply returns.
        FView->setModel(nullptr);
        QCOMPARE(FView->ListModel(), nullptr);
        FView->ApplyColumnInfos(); // nothing to build into
    }

    void applyBuildsTheHeader() {
        FView->ApplyColumnInfos();
        // Only the sort column, column 1 sorted down, carries a mark.
        QCOMPARE(HeaderTexts(), QStringList({"vs Result", Down + "Soccer Point"}));
        QCOMPARE(FView->SortMark(), Down);
        QCOMPARE(FView->header()->sectionSize(0), 100);
        QCOMPARE(FView->header()->sectionSize(1), 100);
        // The description's Right alignment reaches the header as right and vertically centred.
        QCOMPARE(FModel->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(FModel->index(5, 0).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
        // ApplyColumnInfos leaves the view with updates enabled once it has built the header.
        QVERIFY(FView->updatesEnabled());
    }

    void applyAnnouncesColumnChanges() {
        FView->ApplyColumnInfos();
        QSignalSpy removed(FModel.get(), &QAbstractItemModel::columnsRemoved);
        QSignalSpy inserted(FModel.get(), &QAbstractItemModel::columnsInserted);
        QSignalSpy header(FModel.get(), &QAbstractItemModel::headerDataChanged);
        QSignalSpy cells(FModel.get(), &QAbstractItemModel::dataChanged);

        // Hiding the first column removes the last one and moves "Soccer Point" left.
        FLayout->ColumnInfos().Items(0).Visible = false;
        // The model does not rebuild its columns: with one visible description it removes the
        // column at the end, tells of the header change once, and reports column 0's cells as
        // changed in one signal.
        FView->ApplyColumnInfos();
        QCOMPARE(removed.count(), 1);
        // The signal's arguments are parent, first and last, so first and last both 1 mean the
        // last column went.
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(removed[0][2].toInt(), 1);
        QCOMPARE(header.count(), 1);
        QCOMPARE(cells.count(), 1); // column 0 now shows another description
        QCOMPARE(FModel->index(3, 0).data().toString(), QStringLiteral("3/1"));
        QCOMPARE(HeaderTexts(), QStringList({Down + "Soccer Point"}));

        FLayout->ColumnInfos().Items(0).Visible = true;
        FView->ApplyColumnInfos();
        // Showing the description again inserts a column at position 1, after the one still there.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(HeaderTexts(), QStringList({"vs Result", Down + "Soccer Point"}));
        // The column that comes back takes its default width of 100 again.
        QCOMPARE(FView->header()->sectionSize(1), 100);

        // Building the same layout again announces nothing.
        removed.clear();
        inserted.clear();
        header.clear();
        cells.clear();
        FView->ApplyColumnInfos();
        // A layout that has not changed since the last build produces no signal of any of the four
        // kinds.
        QCOMPARE(removed.count() + inserted.count() + header.count() + cells.count(), 0);
    }

    void headerClickTogglesTheMarks() {
        FView->ApplyColumnInfos();
        // Counting clicks alongside the connection below shows both whether the header emits and
        // what the toggle does.
        QSignalSpy clicked(FView.get(), &TTvListView::columnClicked);
        // Connecting the click to ToggleSortColumn is what makes a click sort; the view does not
        // do it by itself.
        connect(FView.get(), &TTvListView::columnClicked, FView.get(),
                &TTvListView::ToggleSortColumn);

        ClickHeader(1);
        // Until SetHeaderClickable(true) a click on the header reaches no columnClicked, and the
        // marks stay as built.
        QCOMPARE(clicked.count(), 0); // not clickable until asked
        QCOMPARE(HeaderTexts(), QStringList({"vs Result", Down + "Soccer Point"}));

        FView->SetHeaderClickable(true);
        // A click on the column already sorted flips its direction, so the down mark becomes the
        // up mark.
        ClickHeader(1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked[0][0].toInt(), 1);
        QCOMPARE(HeaderTexts(), QStringList({"vs Result", Up + "Soccer Point"}));
        QCOMPARE(FView->SortState().SortDown, false);

        // A click on another column moves the mark there and away from column 1.
        ClickHeader(0);
        QCOMPARE(HeaderTexts(), QStringList({Up + "vs Result", "Soccer Point"}));
        QCOMPARE(FView->SortState().SortColumnIndex, 0);
        // Section 0 keeps its width of 100 even though its caption now carries a mark in front.
        QCOMPARE(FView->header()->sectionSize(0), 100);
    }

    // A header sized for a caption holds it with either sort mark before it, in any
    // script: a mark beside Arabic letters is shaped with them, so its width does
    // not simply add to theirs.
    void headerWidthHoldsTheCaptionWithEitherMark_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("English") << "Soccer Point";
        QTest::newRow("German") << "Fußballpunkte";
        QTest::newRow("Arabic, ending in a final meem") << QString::fromUtf8("نقاط كرة القدم");
        QTest::newRow("Japanese") << QString::fromUtf8("サッカーポイント");
    }
    void headerWidthHoldsTheCaptionWithEitherMark() {
        QFETCH(QString, caption);
        // The caption is stored as a std::string in the description, so it goes through UTF-8
        // here.
        FLayout->ColumnInfos().Items(1).Caption = caption.toStdString();
        // The width is worked out once from the caption and must then hold the header's own size
        // hint under both directions of the sort.
        const int width = FView->HeaderWidthFor(caption, true);
        for (bool down : {true, false}) {
            FView->SortState().SortDown = down;
            // Rebuilding puts the down or the up mark before the caption, and the header's hint
            // measures caption, mark and margins together.
            FView->ApplyColumnInfos();
            QVERIFY2(FView->header()->sectionSizeHint(1) <= width,
                     qPrintable(QString("%1 needs %2, measured %3")
                                    .arg(FView->model()->headerData(1, Qt::Horizontal).toString())
                                    .arg(FView->header()->sectionSizeHint(1))
                                    .arg(width)));
        }
    }

    // With the keyboard on the header, the section it is on shows the style's focus
    // frame, and only that one; Left and Right move it, Space sorts by it.
    void headerShowsWhereTheKeyboardIs() {
        FView->ApplyColumnInfos();
        FView->SetHeaderClickable(true);
        connect(FView.get(), &TTvListView::columnClicked, FView.get(),
                &TTvListView::ToggleSortColumn);
        QHeaderView* header = FView->header();
        // A clickable header takes focus by Tab only; an unclickable one takes none, as checked at
        // the end.
        QCOMPARE(header->focusPolicy(), Qt::TabFocus);
        // The view takes focus first so the baseline grab below shows the header with no focus
        // frame anywhere.
        FView->setFocus();
        QTRY_VERIFY(FView->hasFocus());
        const QImage unfocused = header->grab().toImage();
        // The device pixels of a section that differ from the unfocused header.
        const auto marked = [&](int section) {
            // The grab holds device pixels, so a section's logical span is scaled: at ratio 2 a
            // section at 0 of width 100 covers x from 0 to 199.
            const QImage now = header->grab().toImage();
            const qreal ratio = now.devicePixelRatio();
            int changed = 0;
            for (int x = qRound(header->sectionViewportPosition(section) * ratio);
                 x <
                 qRound((header->sectionViewportPosition(section) + header->sectionSize(section)) *
                        ratio);
                 ++x)
                for (int y = 0; y < now.height(); ++y)
                    changed += now.pixel(x, y) != unfocused.pixel(x, y);
            return changed;
        };
        header->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(header->hasFocus());
        // A focus frame changes far more than 20 device pixels, while a section without it must
        // match the baseline exactly.
        QVERIFY(marked(0) > 20);
        QCOMPARE(marked(1), 0);
        // Right moves the keyboard position, and with it the frame, to section 1.
        QTest::keyClick(header, Qt::Key_Right);
        QCOMPARE(marked(0), 0);
        QVERIFY(marked(1) > 20);
        // Space on section 1 emits columnClicked, which the connection turns into a sort toggle of
        // column 1: down becomes up.
        QTest::keyClick(header, Qt::Key_Space);
        QCOMPARE(HeaderTexts(), QStringList({"vs Result", Up + "Soccer Point"}));
        // Left goes back to section 0 and Return sorts by it, so the mark moves there.
        QTest::keyClick(header, Qt::Key_Left);
        QTest::keyClick(header, Qt::Key_Return);
        QCOMPARE(HeaderTexts(), QStringList({Up + "vs Result", "Soccer Point"}));
        FView->SetHeaderClickable(false);
        QCOMPARE(header->focusPolicy(), Qt::NoFocus);
    }

    void selectedIndicesAreAscendingAndUnique() {
        FView->ApplyColumnInfos();
        FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The list starts with a stray 99, which shows that GetSelectedIndices replaces the list's
        // contents rather than adding to them.
        TIntegerList rows;
        rows.Add(99);

        // Rows are selected out of order, yet they come back ascending.
        for (int row : {12, 3, 7})
            SelectRow(row);
        FView->GetSelectedIndices(rows);
        QCOMPARE(Values(rows), std::vector<int>({3, 7, 12}));
        QCOMPARE(FView->SelectedCount(), 3);

        // Cell ranges of different columns that share rows count each row once.
        FView->clearSelection();
        // Column 0 rows 5–10 and column 1 rows 8–12 share rows 8 to 10, and row 14 comes alone, so
        // nine distinct rows are selected: 5 to 12 and 14.
        FView->selectionModel()->select(QItemSelection(FModel->index(5, 0), FModel->index(10, 0)),
                                        QItemSelectionModel::Select);
        FView->selectionModel()->select(QItemSelection(FModel->index(8, 1), FModel->index(12, 1)),
                                        QItemSelectionModel::Select);
        FView->selectionModel()->select(QItemSelection(FModel->index(14, 1), FModel->index(14, 1)),
                                        QItemSelectionModel::Select);
        FView->GetSelectedIndices(rows);
        QCOMPARE(Values(rows), std::vector<int>({5, 6, 7, 8, 9, 10, 11, 12, 14}));
        QCOMPARE(FView->SelectedCount(), 9);

        FView->clearSelection();
        FView->GetSelectedIndices(rows);
        QCOMPARE(rows.Count(), 0);
        QCOMPARE(FView->SelectedCount(), 0);

        // With 10000 rows selectAll gives one range that covers the whole table, which must expand
        // to every row.
        FModel->SetRowCount(10000);
        FView->selectAll();
        FView->GetSelectedIndices(rows);
        QCOMPARE(Values(rows), Range(0, 9999));
        QCOMPARE(FView->SelectedCount(), 10000);

        // A row taken out of a full selection splits it.
        FView->selectionModel()->select(FModel->index(500, 0),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // Deselecting row 500 leaves ranges 0–499 and 501–9999; the list therefore holds 499 at
        // position 499 and 501 at position 500.
        QCOMPARE(FView->SelectedCount(), 9999);
        FView->GetSelectedIndices(rows);
        QCOMPARE(rows.Items(499), 499);
        QCOMPARE(rows.Items(500), 501);
    }

    // Dragging the right edge of the first section by `drag` pixels.
    void DragFirstEdge(int drag) {
        QHeaderView* header = FView->header();
        QWidget* target = header->viewport();
        // The last pixel of section 0, where the header offers to resize it.
        const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const QPoint from(edge, header->height() / 2);
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // Four moves of a quarter each, every one with the left button held: a drag of 200 passes
        // 50, 100, 150 and 200 pixels.
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + QPoint(drag * step / 4, 0);
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &move);
        }
        // The release lands at the full drag distance from where the press started.
        QTest::mouseRelease(target, Qt::LeftButton, {}, from + QPoint(drag, 0));
    }

    // A description with MinWidth and MaxWidth is built within them and a drag of
    // its edge stops at them; the other column keeps its width.
    void dragStopsAtTheLimits_data() {
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("dragged");
        // Without limits the drag adds to the built width: 100 + 200 = 300.
        QTest::newRow("no limits, wider") << 0 << 0 << 100 << 100 << 200 << 300;
        QTest::newRow("no limits, narrower") << 0 << 0 << 100 << 100 << -60 << 40;
        QTest::newRow("MaxWidth 120 dragged to 300") << 0 << 120 << 100 << 100 << 200 << 120;
        // A drag of -74 would leave 26, so MinWidth 80 stops it at 80.
        QTest::newRow("MinWidth 80 dragged to 26") << 80 << 0 << 100 << 100 << -74 << 80;
        QTest::newRow("within the limits") << 80 << 120 << 100 << 100 << 10 << 110;
        // A Width of 300 is built clamped to MaxWidth 120, and the drag of -10 starts from there:
        // 110.
        QTest::newRow("Width above MaxWidth") << 0 << 120 << 300 << 120 << -10 << 110;
        // A Width of 30 is built at MinWidth 80, and a drag of 15 gives 95.
        QTest::newRow("Width below MinWidth") << 80 << 0 << 30 << 80 << 15 << 95;
    }
    void dragStopsAtTheLimits() {
        QFETCH(int, minWidth);
        QFETCH(int, maxWidth);
        QFETCH(int, width);
        QFETCH(int, built);
        QFETCH(int, drag);
        QFETCH(int, dragged);
        TTvListColumnInfo& result = FLayout->ColumnInfos().Items(0);
        // A limit of 0 means there is none, as the rows named "no limits" show.
        result.MinWidth = minWidth;
        result.MaxWidth = maxWidth;
        result.Width = width;
        FView->ApplyColumnInfos();
        QHeaderView* header = FView->header();
        // The header is built with Width clamped into MinWidth and MaxWidth.
        QCOMPARE(header->sectionSize(0), built);

        DragFirstEdge(drag);
        QCOMPARE(header->sectionSize(0), dragged);
        // Dragging the first edge leaves the second column at its width of 100.
        QCOMPARE(header->sectionSize(1), 100);
        // The model's description keeps the Width it was given, 300 in the clamped row, whatever
        // the header was built or dragged to.
        QCOMPARE(FModel->Columns()[0].Width, width); // what the user does stays in the header
    }

    // AutoSize columns share what the others leave of the viewport, as it resizes
    // and as the other columns are dragged; the view sizes them, the user cannot.
    void autoSizeColumnsShareTheWidthLeft() {
        TTvListColumnInfo& note = FLayout->ColumnInfos().Add();
        note.Caption = "Note";
        note.AutoSize = true;
        // Column 0 becomes AutoSize too, with a cap of 150, so two columns share the width while
        // column 1 stays fixed at 100.
        FLayout->ColumnInfos().Items(0).AutoSize = true;
        FLayout->ColumnInfos().Items(0).MaxWidth = 150;
        FView->ApplyColumnInfos();
        QHeaderView* header = FView->header();
        const auto sizes = [header] {
            return QList<int>{header->sectionSize(0), header->sectionSize(1),
                              header->sectionSize(2)};
        };
        // The viewport's width less the one fixed column of 100 is what the AutoSize columns
        // share.
        const auto leftOver = [this] { return FView->viewport()->width() - 100; };

        // An odd leftover gives its extra pixel to the first AutoSize column: 281 pixels split as
        // 141 and 140.
        QCOMPARE(sizes(), (QList<int>{leftOver() / 2 + leftOver() % 2, 100, leftOver() / 2}));
        // AutoSize columns are Fixed so the user cannot drag them; the other column stays
        // Interactive.
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::Interactive);

        FView->resize(800, 300);
        // At 800 wide column 0 stops at its MaxWidth of 150 and Note takes the rest; the retry
        // waits for the resize to be handled.
        QTRY_COMPARE(sizes(), (QList<int>{150, 100, leftOver() - 150}));

        FView->resize(260, 300);
        // Waits until the resize has reached the viewport, which is narrower than the view itself.
        QTRY_COMPARE(FView->viewport()->width() < 260, true);
        QCOMPARE(sizes(), (QList<int>{leftOver() / 2 + leftOver() % 2, 100, leftOver() / 2}));

        // A wider fixed column leaves less to share.
        header->resizeSection(1, 140);
        const int rest = FView->viewport()->width() - 140;
        QCOMPARE(sizes(), (QList<int>{rest / 2 + rest % 2, 140, rest / 2}));

        // Back to a plain layout: every column can be dragged again.
        for (int i = 0; i < 3; ++i)
            FLayout->ColumnInfos().Items(i).AutoSize = false;
        FView->ApplyColumnInfos();
        // Without AutoSize the built widths come back: 100 and 100, and 50 for Note, which was
        // given no width.
        QCOMPARE(sizes(), (QList<int>{100, 100, 50}));
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    }

    void headerImageComesFromTheImageList() {
        const auto solid = [](QColor color) {
            QPixmap pixmap(16, 16);
            pixmap.fill(color);
            return QIcon(pixmap);
        };
        // Column 1's description points at the second image of a list that has not been given yet.
        FLayout->ColumnInfos().Items(1).ImageIndex = 1;
        FView->ApplyColumnInfos();
        // Without an image list the index leads to nothing, and no image is shown.
        QVERIFY(FView->ColumnImage(1).isNull()); // no images yet
        // The second icon is pure green (0, 200, 0), which is the colour the pixel count looks
        // for.
        FView->SetSmallImages({solid(Qt::red), solid(QColor(0, 200, 0))});
        QVERIFY(FView->ColumnImage(0).isNull());
        // The same cache key shows that column 1 shows the list's own second icon.
        QCOMPARE(FView->ColumnImage(1).cacheKey(), FView->SmallImages()[1].cacheKey());
        // There is no third column, so it has no image.
        QVERIFY(FView->ColumnImage(2).isNull());

        // Drawn in the second section only.
        // The grab holds device pixels: a section spans its logical width times the scale.
        const auto greenIn = [this](int section) {
            QHeaderView* header = FView->header();
            const QImage shot = header->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            const int from = qRound(header->sectionViewportPosition(section) * ratio);
            const int to = qRound(
                (header->sectionViewportPosition(section) + header->sectionSize(section)) * ratio);
            int green = 0;
            for (int x = from; x < to; ++x)
                for (int y = 0; y < shot.height(); ++y)
                    green += shot.pixelColor(x, y) == QColor(0, 200, 0);
            // Dividing by the scale squared gives logical pixels, so one 16×16 icon counts as up
            // to 256.
            return green / (ratio * ratio); // in logical pixels
        };
        QVERIFY(greenIn(1) > 100);
        QCOMPARE(greenIn(0), 0);

        // An index past the two images gives no image, and nothing green is drawn.
        FLayout->ColumnInfos().Items(1).ImageIndex = 7; // outside the images
        FView->ApplyColumnInfos();
        QVERIFY(FView->ColumnImage(1).isNull());
        QCOMPARE(greenIn(1), 0);
    }

    // The view draws Fusion's frame itself where it can, its cells from cached
    // glyphs, and under Fusion and Windows claims to paint every pixel it covers;
    // in a window, at every scale, all of it must look exactly as a plain tree view
    // in the same state does: frame, header, cells and scroll bars.
    void drawsAsAPlainTreeView_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rows");
        // An invalid colour means the windows keep their palette; a valid one sets the window
        // colour behind both views.
        QTest::newRow("fusion") << "fusion" << QColor() << true << QSize(300, 200) << 1000;
        QTest::newRow("fusion, dark window")
            << "fusion" << QColor(40, 30, 90) << true << QSize(300, 200) << 1000;
        QTest::newRow("fusion, disabled")
            << "fusion" << QColor() << false << QSize(300, 200) << 1000;
        // Both sections are 100 wide, 200 together, so a 120 wide view needs a horizontal bar too.
        QTest::newRow("fusion, both scroll bars")
            << "fusion" << QColor() << true << QSize(120, 120) << 1000;
        // Two rows fit in the view, so no vertical bar appears.
        QTest::newRow("fusion, no scroll bar")
            << "fusion" << QColor() << true << QSize(300, 200) << 2;
        QTest::newRow("windows") << "windows" << QColor() << true << QSize(300, 200) << 1000;
        QTest::newRow("windows, both scroll bars")
            << "windows" << QColor() << true << QSize(120, 120) << 1000;
    }

    void drawsAsAPlainTreeView() {
        QFETCH(QString, style);
        QFETCH(QColor, window);
        QFETCH(bool, enabled);
        QFETCH(QSize, size);
        QFETCH(int, rows);
        // The style stays set until the end of the test, when the scope's destructor puts the
        // application's own style back.
        const TStyleScope scope(style);
        FModel->SetRowCount(rows);
        // Both views below share FModel, whose columns come from this layout.
        FView->ApplyColumnInfos();
        // Each view in a window of its own, placed off its edges as in the game.
        QWidget ownWindow, plainWindow;
        // Each view belongs to its window and is deleted with it.
        auto* view = new TTvListView(&ownWindow);
        auto* plain = new QTreeView(&plainWindow);
        view->setModel(FModel.get());
        view->SetColumnInfos(FLayout.get());
        view->ApplyColumnInfos();
        plain->setModel(FModel.get());
        // The plain tree is set up like a list: no root decoration, rows of one height, focus
        // drawn across the whole row, last section not stretched.
        plain->setRootIsDecorated(false);
        plain->setUniformRowHeights(true);
        plain->setAllColumnsShowFocus(true);
        plain->header()->setStretchLastSection(false);
        for (QWidget* top : {&ownWindow, &plainWindow}) {
            if (window.isValid()) {
                QPalette palette = top->palette();
                palette.setColor(QPalette::Window, window);
                top->setPalette(palette);
            }
            // The window is larger than the view, which sits at (5, 4), so the window's own
            // background shows on every side of it.
            top->resize(size + QSize(13, 11));
            // Laid out and painted as on a screen, without a native window to wait for.
            top->setAttribute(Qt::WA_DontShowOnScreen);
        }
        for (QTreeView* tree : {static_cast<QTreeView*>(view), plain}) {
            tree->setEnabled(enabled);
            // Both trees get sections of 100 so their headers and cells line up pixel for pixel.
            tree->header()->resizeSection(0, 100);
            tree->header()->resizeSection(1, 100);
            tree->setGeometry(QRect(QPoint(5, 4), size));
            tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
            // Rows 0 and 1 selected and row 1 current, so selection and focus drawing are compared
            // too.
            for (int row : {0, 1})
                tree->selectionModel()->select(
                    FModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            tree->selectionModel()->setCurrentIndex(FModel->index(1, 0),
                                                    QItemSelectionModel::NoUpdate);
            tree->window()->show();
        }
        // The vertical bar is only shown for the tables of 1000 rows, the horizontal one only for
        // the views narrower than the 200 pixels of columns.
        QCOMPARE(view->verticalScrollBar()->isVisible(), rows > 10);
        QCOMPARE(view->horizontalScrollBar()->isVisible(), size.width() < 200);
        // Where one unit is one device pixel the view keeps saying it paints every
        // pixel, which spares the window behind it a repaint.
        QCOMPARE(view->testAttribute(Qt::WA_OpaquePaintEvent), view->devicePixelRatioF() == 1.0);

        // What the window paints, as its backing store gets it: a pixel nobody paints
        // stays magenta.
        const auto painted = [](QWidget& top) {
            // The image is made at device size and filled with magenta, so any pixel the window
            // does not paint stays magenta.
            const qreal ratio = top.devicePixelRatioF();
            QImage image(top.size() * ratio, QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(255, 0, 255));
            top.render(&image);
            return image;
        };
        const QImage own = painted(ownWindow);
        const QImage expected = painted(plainWindow);
        QCOMPARE(own.size(), expected.size());
        // Stops at the first differing device pixel and names its position, the scale and both
        // colours.
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                if (own.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 at scale %3 is %4, not %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(own.devicePixelRatio())
                                         .arg(QColor(own.pixel(x, y)).name(),
                                              QColor(expected.pixel(x, y)).name())));
    }

    // Marked opaque, a scroll bar must paint every pixel of itself and of its
    // container, or what was under it would show through.
    void scrollBarsPaintEveryPixel_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("position"); // 0 top, 1 middle, 2 bottom
        QTest::addColumn<bool>("enabled");
        // Every style gets the bar at its top, middle and bottom, and once disabled in the middle.
        for (const char* style : {"fusion", "windows"}) {
            QTest::addRow("%s, top", style) << style << 0 << true;
            QTest::addRow("%s, middle", style) << style << 1 << true;
            QTest::addRow("%s, bottom", style) << style << 2 << true;
            QTest::addRow("%s, disabled", style) << style << 1 << false;
        }
    }

    void scrollBarsPaintEveryPixel() {
        QFETCH(QString, style);
        QFETCH(int, position);
        QFETCH(bool, enabled);
        const TStyleScope scope(style);
        TTvListView view;
        view.setModel(FModel.get());
        view.SetColumnInfos(FLayout.get());
        view.ApplyColumnInfos();
        // Two sections of 300 in a 250 wide view force both scroll bars.
        view.header()->resizeSection(0, 300);
        view.header()->resizeSection(1, 300);
        view.resize(250, 200);
        view.setEnabled(enabled);
        // Laid out and painted without a native window.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        // The bars and their containers claim to paint every pixel only where one unit is one
        // device pixel.
        const bool opaque = view.devicePixelRatioF() == 1.0;
        for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()}) {
            QVERIFY(bar->isVisible());
            // The bar's parent is the container the scroll area keeps it in; both are checked for
            // the opaque claim.
            QWidget* container = bar->parentWidget();
            QCOMPARE(bar->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
            QCOMPARE(container->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
            if (!opaque)
                continue; // drawn over what is behind, as any widget
            // Position 0, 1 or 2 puts the bar at its minimum, halfway or its maximum: with a range
            // 0 to 800, position 1 gives 400.
            bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * position / 2);
            // The bar fills its container, so what the bar paints must cover the whole container.
            QCOMPARE(bar->geometry(), container->rect());
            const QColor unpainted(255, 0, 255);
            QImage image(container->size(), QImage::Format_ARGB32);
            image.fill(unpainted);
            // Only DrawChildren is passed, so no window background is drawn first, and a magenta
            // pixel left over is one no widget painted.
            container->render(&image, {}, {}, QWidget::DrawChildren);
            QPoint firstUnpainted(-1, -1);
            // The loops end at the first unpainted pixel found, which the failure message then
            // names.
            for (int y = 0; y < image.height() && firstUnpainted.x() < 0; ++y)
                for (int x = 0; x < image.width() && firstUnpainted.x() < 0; ++x)
                    if (image.pixelColor(x, y) == unpainted)
                        firstUnpainted = {x, y};
            QVERIFY2(firstUnpainted.x() < 0, qPrintable(QStringLiteral("pixel %1,%2 left unpainted")
                                                            .arg(firstUnpainted.x())
                                                            .arg(firstUnpainted.y())));
        }
    }

    void refreshRepaintsTheRowsInView() {
        FView->ApplyColumnInfos();
        // Row 40 at the top, so the refresh range must start there.
        FView->scrollTo(FModel->index(40, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(FView->TopIndex(), 40);
        // Whole rows that fit in the viewport; integer division leaves out a partly shown row.
        const int perPage =
            FView->viewport()->height() / FView->visualRect(FModel->index(40, 0)).height();
        QVERIFY(perPage > 1);
        QCOMPARE(FView->CountPerPage(), perPage);

        QSignalSpy changed(FModel.get(), &QAbstractItemModel::dataChanged);
        // One dataChanged covers every row in view across both columns, running from the top row
        // to 40 + perPage, which takes in the partly shown row below.
        FView->RefreshVisibleItems();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), FModel->index(40, 0));
        QCOMPARE(changed[0][1].toModelIndex(), FModel->index(40 + perPage, 1));

        // At the bottom the range stops at the last row.
        FView->verticalScrollBar()->setValue(FView->verticalScrollBar()->maximum());
        changed.clear();
        FView->RefreshVisibleItems();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), FView->TopIndex());
        // Scrolled to the bottom, the range ends at the last row, 999, in the last column.
        QCOMPARE(changed[0][1].toModelIndex(), FModel->index(999, 1));

        FModel->SetRowCount(0);
        changed.clear();
        FView->RefreshVisibleItems();
        // With no rows nothing is announced, and TopIndex reports -1.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(FView->TopIndex(), -1);
    }
};

} // namespace goalvanta

// Widgets need a QApplication, which QTEST_MAIN creates before running the slots.
QTEST_MAIN(goalvanta::TTvListViewTest)
#include "TvListViewTest.moc"
