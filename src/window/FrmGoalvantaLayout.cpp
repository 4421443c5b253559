#include "components/TvListView.h"
#include "components/TvTranslate.h"
#include "game/GameTables.h"
#include "game/NumberFormat.h"
#include "window/Announcer.h"
#include "window/FrmGoalvanta.h"
#include "window/GameModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <limits>

// The window's widgets, where they stand, and their sizes in the window's font.
// What they do is FrmGoalvanta.cpp's.

namespace goalvanta {

namespace {

// The window was laid out for a 9-point font, 12 pixels high at 96 dots per inch.
// Every size below is in pixels of that font; in another font each grows or
// shrinks by the ratio of the two, as the designer's forms scaled with theirs, and
// grows further where a text would not fit whole.
constexpr qreal DesignedFontPixels = 12;
constexpr int DesignedWidth = 635;
constexpr int DesignedHeight = 529;
constexpr int DesignedMinimumWidth = 520;
constexpr int DesignedMinimumHeight = 360;
constexpr int DesignedPanelWidth = 313;
constexpr int DesignedSplitterWidth = 6;
constexpr int DesignedPanelListHeight = 161;
constexpr int DesignedNameWidth = 100;
constexpr int DesignedValueWidth = 180;
constexpr int DesignedWeightBoxWidth = 217;
constexpr int DesignedRosterColumnWidth = 100;
constexpr int DesignedItemWidth = 180;
constexpr int DesignedPriceWidth = 100;
constexpr std::array<int, 3> DesignedStatusWidths = {200, 150, 100};

void AddColumn(TTvListColumnInfos& infos, std::string_view caption, int width,
               TAlignment alignment) {
    TTvListColumnInfo& info = infos.Add();
    info.Caption = caption;
    info.Width = width;
    info.Alignment = alignment;
}

TTvListView* MakeListView(QWidget* parent, TTvListModel* model, const char* name) {
    auto* view = new TTvListView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

// A tab control's page that one widget, made later, fills whole.
QWidget* MakePage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A layout and those inside it measure their widgets anew: a layout keeps the
// sizes it measured until it is laid out again, and one inside another (the
// status bar's row of panels) is told of a widget's new size only then.
void ForgetSizes(QLayout* layout) {
    if (layout == nullptr)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout())
            ForgetSizes(inner);
        else
            item->invalidate();
    }
    layout->invalidate();
}

// The narrowest drop-down box that shows each of `texts` whole, as the box itself
// measures its items.
int ComboBoxWidthFor(const QComboBox& box, const QStringList& texts) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, box.fontMetrics().horizontalAdvance(text));
    return box.style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, box.fontMetrics().height()),
                           &box)
        .width();
}

// Showing another page makes the tab control's layouts report a change upwards:
// the tab control then lays itself out again and repaints all of itself, its
// frame and the window under it included, although nothing but the page moved.
// This filter lets such a request through only when something the tab control's
// layout depends on differs from the last request it let through; any event that
// lays the control out directly makes the next request pass. A request it holds
// back repaints the band of the tab bar, where a style may draw the frame's side of
// the current tab.
class TSteadyTabLayout final : public QObject {
public:
    explicit TSteadyTabLayout(QTabWidget* tabs)
        : QObject(tabs), FTabs(tabs), FStack(tabs->findChild<QStackedWidget*>()) {
        tabs->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != FTabs)
            return false;
        switch (event->type()) {
        case QEvent::LayoutRequest: {
            const TInputs now = Inputs();
            if (FLast && *FLast == now) {
                const int band =
                    FTabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, FTabs) +
                    FTabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, FTabs);
                FTabs->update(FTabs->tabBar()->geometry().adjusted(-band, -band, band, band) &
                              FTabs->rect());
                return true;
            }
            FLast = now;
            return false;
        }
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            FLast.reset();
            return false;
        default:
            return false;
        }
    }

private:
    // What the tab control's own layout and its size hints are made of.
    struct TInputs {
        QSize Size;
        bool TabBarShown = false;
        QSize TabBarHint, TabBarMinimum;
        QSize StackHint, StackMinimum, StackMaximum;
        QSize CornerHints[2];
        bool operator==(const TInputs&) const = default;
    };

    TInputs Inputs() const {
        TInputs inputs;
        inputs.Size = FTabs->size();
        inputs.TabBarShown = FTabs->tabBar()->isVisibleTo(FTabs);
        inputs.TabBarHint = FTabs->tabBar()->sizeHint();
        inputs.TabBarMinimum = FTabs->tabBar()->minimumSizeHint();
        if (FStack != nullptr) {
            inputs.StackHint = FStack->sizeHint();
            inputs.StackMinimum = FStack->minimumSizeHint();
            inputs.StackMaximum = FStack->maximumSize();
        }
        const Qt::Corner corners[] = {Qt::TopLeftCorner, Qt::TopRightCorner};
        for (std::size_t i = 0; i < std::size(corners); ++i)
            if (const QWidget* corner = FTabs->cornerWidget(corners[i]);
                corner != nullptr && corner->isVisibleTo(FTabs))
                inputs.CornerHints[i] = corner->sizeHint();
        return inputs;
    }

    QTabWidget* FTabs;
    QStackedWidget* FStack;
    std::optional<TInputs> FLast;
};

} // namespace

void TFormGoalvanta::CreateLayout() {
    AddColumn(FTvColumnInfos1.ColumnInfos(), Tr(TGame::ResultColumnCaption),
              DesignedRosterColumnWidth, TAlignment::Left);
    AddColumn(FTvColumnInfos1.ColumnInfos(), Tr(TGame::PointsColumnCaption),
              DesignedRosterColumnWidth, TAlignment::Right);
    // TRANSLATORS: the shop's column headers: what is offered, and what it costs.
    AddColumn(FTvColumnInfos2.ColumnInfos(), TrC("shop", "Item"), DesignedItemWidth,
              TAlignment::Left);
    AddColumn(FTvColumnInfos2.ColumnInfos(), TrC("shop", "Price"), DesignedPriceWidth,
              TAlignment::Right);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setHandleWidth(6);
    FSplitter->setChildrenCollapsible(false);
    setCentralWidget(FSplitter);

    // Left: the main player's values, the weight and the two settings.
    auto* left = new QWidget(FSplitter);
    left->setObjectName("Panel2");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    FMainPlayerModel = new TMainPlayerModel(this);
    FMainPlayerModel->SetColumns(
        // TRANSLATORS: the main player panel's column headers: each row's name
        // ("Money") and what it shows ("300 $").
        {TTvListColumn{TAlignment::Left, false, std::string(TrC("panel", "Name")), -1, 0, 0,
                       DesignedNameWidth, 0},
         TTvListColumn{TAlignment::Right, false, std::string(TrC("panel", "Value")), -1, 0, 0,
                       DesignedValueWidth, 1}});
    FMainPlayer = MakeListView(left, FMainPlayerModel, "BLVMainPlayer");
    FMainPlayer->setSelectionMode(QAbstractItemView::SingleSelection);
    FMainPlayer->setAccessibleName(QTr("Main player"));
    leftLayout->addWidget(FMainPlayer);

    auto* weightRow = new QHBoxLayout;
    weightRow->setContentsMargins(8, 4, 8, 0);
    // TRANSLATORS: the label of the box that chooses the weight worn.
    auto* weightLabel = new QLabel(QTrC("label", "Weight"), left);
    weightLabel->setObjectName("LabelWeight");
    FComboBoxWeight = new QComboBox(left);
    FComboBoxWeight->setObjectName("ComboBoxWeight");
    FComboBoxWeight->setMaxVisibleItems(14);
    // Named by its label (the buddy): a reader then speaks the label and the weight
    // chosen; a name of its own would take the place of the weight.
    weightLabel->setBuddy(FComboBoxWeight);
    weightRow->addWidget(weightLabel);
    weightRow->addWidget(FComboBoxWeight);
    weightRow->addStretch();
    leftLayout->addLayout(weightRow);

    // The settings' boxes carry the settings' names, as the shop sells them.
    FCheckBoxAutoRest = new QCheckBox(QTrC("setting", "AutoRest"), left);
    FCheckBoxAutoRest->setObjectName("CheckBoxAutoRest");
    FCheckBoxSelfJudging = new QCheckBox(QTrC("setting", "SelfJudging"), left);
    FCheckBoxSelfJudging->setObjectName("CheckBoxSelfJudging");
    for (QCheckBox* box : {FCheckBoxAutoRest, FCheckBoxSelfJudging}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 0, 8, 0);
        row->addWidget(box);
        leftLayout->addLayout(row);
    }
    leftLayout->addStretch();

    // Right: the tabs.
    FPageControl = new QTabWidget(FSplitter);
    FPageControl->setObjectName("PageControl1");
    FRosterModel = new TRosterModel(FGame, this);
    FPlayers = MakeListView(FPageControl, FRosterModel, "BLVPlayers");
    FPlayers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FPlayers->setUniformRowHeights(true);
    FPlayers->SetColumnInfos(&FTvColumnInfos1);
    FPlayers->SortState().SortColumnIndex = TGame::PointsColumn;
    FPlayers->SortState().SortDown = true;
    FPlayers->SetHeaderClickable(true);
    FPlayers->ApplyColumnInfos();
    FPlayers->setAccessibleName(QTr("Opponents"));
    // Tab goes on from the opponents to their column headers, where the keyboard
    // sorts, and Shift+Tab back.
    QWidget::setTabOrder(FPlayers, FPlayers->header());
    // TRANSLATORS: the three pages' tabs: the roster, the shop, the sponsor list.
    FPageControl->addTab(FPlayers, QTrC("tab", "Players"));

    // The shop's list is made when its page is first shown, or asked for, and so is
    // the Info page's text: they are the costliest widgets of the window to make,
    // and their pages stay hidden until their tabs are chosen. A page waiting for
    // its widget has no size of its own: the tab control is as large as with the
    // widgets in place.
    FShopModel = new TShopModel(this);
    FShopPage = MakePage(FPageControl, "ShopPage");
    FPageControl->addTab(FShopPage, QTrC("tab", "Shop"));

    FInfoPage = MakePage(FPageControl, "InfoPage");
    FPageControl->addTab(FInfoPage, QTrC("tab", "Info"));
    new TSteadyTabLayout(FPageControl);

    FSplitter->addWidget(left);
    FSplitter->addWidget(FPageControl);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setAccessibleName(QTr("Main player and pages"));
    FSplitter->handle(1)->setAccessibleName(QTr("Divider between the main player and the pages"));

    // The status bar: counts, position, and an empty third panel. That one is no
    // label: a screen reader would announce an empty label.
    for (std::size_t i = 0; i < FStatusPanels.size(); ++i) {
        FStatusPanels[i] = new QLabel(this);
        FStatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        statusBar()->addWidget(FStatusPanels[i]);
    }
    FEmptyStatusPanel = new QWidget(this);
    FEmptyStatusPanel->setObjectName("StatusPanel2");
    statusBar()->addWidget(FEmptyStatusPanel);
    statusBar()->setSizeGripEnabled(true);
    // What each command changed, for screen readers only.
    FAnnouncer = new TAnnouncer(statusBar());
}

QPlainTextEdit* TFormGoalvanta::Memo1() {
    if (FMemo != nullptr)
        return FMemo;
    FMemo = new QPlainTextEdit(FInfoPage);
    FMemo->setObjectName("Memo1");
    FMemo->setAccessibleName(QTr("Sponsor list"));
    FMemo->setReadOnly(true);
    // A caret the arrows move, so that a reader reads the list line by line.
    FMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Its lines run in the window's direction: a right-to-left language's list stands
    // at the right edge, as its text does in every other control.
    // The plain text's layout takes its alignment as it is written, not mirrored.
    QTextOption lines = FMemo->document()->defaultTextOption();
    lines.setTextDirection(layoutDirection());
    lines.setAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading));
    FMemo->document()->setDefaultTextOption(lines);
    FMemo->setPlainText(FromStd(TGame::SponsorListText()));
    // Tab moves to it from the shop's list, as when it was made with the others.
    PlaceOnPage(FInfoPage, FMemo,
                FShop != nullptr ? static_cast<QWidget*>(FShop) : FPlayers->header());
    return FMemo;
}

TTvListView* TFormGoalvanta::BLVShop() {
    if (FShop != nullptr)
        return FShop;
    FShop = MakeListView(FShopPage, FShopModel, "BLVShop");
    FShop->setSelectionMode(QAbstractItemView::SingleSelection);
    FShop->SetColumnInfos(&FTvColumnInfos2);
    FShop->SortState().SortMarkUse = false; // never sorted: no mark in its header
    FShop->ApplyColumnInfos();
    FShop->setAccessibleName(QTr("Shop"));
    FShop->installEventFilter(this);
    FShop->viewport()->installEventFilter(this);
    ConnectPopupMenu(FShop, FShopMenu);
    // The offers the game has shown so far, laid out at once (see ShowShopProducts).
    FShop->doItemsLayout();
    PlaceOnPage(FShopPage, FShop, FPlayers->header());
    if (FMemo != nullptr)
        QWidget::setTabOrder(FShop, FMemo);
    return FShop;
}

void TFormGoalvanta::PlaceOnPage(QWidget* page, QWidget* widget, QWidget* before) {
    page->layout()->addWidget(widget);
    // The page stands for the widget in focus matters, as the widget did when it was
    // the page: leaving the page takes the focus from it at once, rather than hiding
    // it and so handing the focus on to the next widget in the window first.
    page->setFocusProxy(widget);
    QWidget::setTabOrder(before, widget);
    if (page->isVisible()) {
        widget->show();
        page->layout()->activate(); // in place before the page is painted
    }
}

// --- Sizes in the window's font ---------------------------------------------------------

qreal TFormGoalvanta::FontScale() const {
    return QFontInfo(font()).pixelSize() / DesignedFontPixels;
}

void TFormGoalvanta::FitToFont() {
    const qreal scale = FontScale();
    const auto designed = [scale](int pixels) { return qRound(pixels * scale); };
    const auto strings = [](std::initializer_list<const TStringTable*> tables) {
        QStringList texts;
        for (const TStringTable* table : tables)
            for (const std::string& text : *table)
                texts << FromStd(text);
        return texts;
    };
    const TGameTables& tables = GameTables();
    // A caption is measured with a sort mark before it in the roster only, the one
    // list that is sorted; the others are measured in the roster's font and style
    // where they share them.
    const auto widest = [](TTvListView* view, bool sorted, int designedWidth,
                           const std::string& caption, const QStringList& texts,
                           bool withIcon = false) {
        return std::max({designedWidth, view->HeaderWidthFor(FromStd(caption), sorted),
                         view->ColumnWidthFor(texts, withIcon)});
    };

    // The roster: results beside their marks, and any number of points.
    TTvListColumnInfos& roster = FTvColumnInfos1.ColumnInfos();
    roster.Items(0).Width = widest(FPlayers, true, designed(DesignedRosterColumnWidth),
                                   roster.Items(0).Caption, strings({&tables.ResultNames}), true);
    roster.Items(1).Width =
        widest(FPlayers, true, designed(DesignedRosterColumnWidth), roster.Items(1).Caption,
               {FromStd(TGame::SoccerPointText({std::numeric_limits<std::int32_t>::min(), false})),
                FromStd(TGame::SoccerPointText({0, true}))});
    FPlayers->ApplyColumnInfos();

    // The shop: every offer it can make. Its list, made when first shown, has the
    // roster's font and style; it is measured in those.
    QStringList items, prices;
    for (const TShopProduct& offer : TGame::EveryShopProduct()) {
        items << FromStd(offer.Item);
        prices << FromStd(offer.Price);
    }
    TTvListColumnInfos& shop = FTvColumnInfos2.ColumnInfos();
    shop.Items(0).Width =
        widest(FPlayers, false, designed(DesignedItemWidth), shop.Items(0).Caption, items);
    shop.Items(1).Width =
        widest(FPlayers, false, designed(DesignedPriceWidth), shop.Items(1).Caption, prices);
    if (FShop != nullptr)
        FShop->ApplyColumnInfos();

    // The main player panel: its six names and the widest values they can show, every
    // row in view.
    TMainPlayer strongest;
    strongest.FPoint = strongest.FMaxPoint = TMainPlayer::MaxPointCap;
    strongest.FWins = strongest.FMaxWins = std::numeric_limits<std::int32_t>::max();
    strongest.FMoney = std::numeric_limits<std::int32_t>::max();
    QStringList values = strings({&tables.ShoesNames, &tables.SponsorNames});
    for (const TMainPlayerView::TRow& row : TGame::MainPlayerView(strongest).Rows)
        values << FromStd(row.Value);
    const std::vector<TTvListColumn>& panelColumns = FMainPlayerModel->Columns();
    const int nameWidth = widest(FMainPlayer, false, designed(DesignedNameWidth),
                                 panelColumns[0].Caption, TMainPlayerModel::RowNames());
    const int valueWidth =
        widest(FMainPlayer, false, designed(DesignedValueWidth), panelColumns[1].Caption, values);
    FMainPlayer->header()->resizeSection(0, nameWidth);
    FMainPlayer->header()->resizeSection(1, valueWidth);
    FMainPlayer->setFixedHeight(
        std::max(designed(DesignedPanelListHeight),
                 FMainPlayer->header()->sizeHint().height() +
                     static_cast<int>(TMainPlayerView{}.Rows.size()) * FMainPlayer->RowHeight() +
                     2 * FMainPlayer->frameWidth()));
    FComboBoxWeight->setFixedWidth(
        std::max(designed(DesignedWeightBoxWidth),
                 ComboBoxWidthFor(*FComboBoxWeight, strings({&tables.WeightNames}))));

    // The status bar's panels: each as wide as the longest text it shows (the counts
    // of the whole roster, the menu hints).
    constexpr std::int32_t all = TPlayerList::RosterSize;
    const QStringList longest[] = {{FromStd(TGame::StatusCountsText(all, all)),
                                    QTr("Open html of help"), QTr("Open application folder")},
                                   {FromStd(TGame::StatusPositionText(all - 1, all))}};
    for (std::size_t i = 0; i < FStatusPanels.size(); ++i) {
        int width = designed(DesignedStatusWidths[i]);
        for (const QString& text : longest[i])
            width = std::max(width, FStatusPanels[i]->fontMetrics().horizontalAdvance(text) + 8);
        FStatusPanels[i]->setFixedWidth(width);
    }
    FEmptyStatusPanel->setFixedWidth(designed(DesignedStatusWidths[2]));

    // The divider starts where the panel's columns and controls fit; the tabs get
    // the rest, at least what the roster's and the shop's columns and the tabs'
    // names need.
    FSplitter->setHandleWidth(std::max(designed(DesignedSplitterWidth), 2));
    const int panelWidth = std::max({designed(DesignedPanelWidth),
                                     nameWidth + valueWidth + 2 * FMainPlayer->frameWidth(),
                                     FSplitter->widget(0)->minimumSizeHint().width()});
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FPlayers);
    const int tabsFrame = FPageControl->sizeHint().width() - FPlayers->sizeHint().width();
    const auto listWidth = [barWidth](const TTvListView* view, const TTvColumnInfos& infos) {
        int width = 2 * view->frameWidth() + barWidth;
        for (int i = 0; i < infos.ColumnInfos().Count(); ++i)
            width += infos.ColumnInfos().Items(i).Width;
        return width;
    };
    // Every tab shows its name whole, side by side with the others.
    const int tabBarWidth = tabsFrame + FPageControl->tabBar()->sizeHint().width();
    int tabsWidth =
        std::max({designed(DesignedWidth) - designed(DesignedPanelWidth) - FSplitter->handleWidth(),
                  tabsFrame + listWidth(FPlayers, FTvColumnInfos1),
                  tabsFrame + listWidth(FPlayers, FTvColumnInfos2), tabBarWidth});
    // The window is at least as wide as the menu bar's menus in one row and the
    // status bar's panels side by side, at the widths just set; the tabs get what
    // that adds.
    ForgetSizes(statusBar()->layout());
    int statusWidth = statusBar()->sizeHint().width();
    // Its size grip shows only with the window, and takes its place then.
    if (const auto* grip = statusBar()->findChild<QSizeGrip*>();
        grip != nullptr && grip->isHidden())
        statusWidth += grip->sizeHint().width() + statusBar()->layout()->spacing();
    const int windowWidth = std::max({panelWidth + FSplitter->handleWidth() + tabsWidth,
                                      menuBar()->sizeHint().width(), statusWidth});
    tabsWidth = windowWidth - panelWidth - FSplitter->handleWidth();
    // Never larger than the screen, which a large font on a small screen would ask.
    const QSize screenSize = screen() != nullptr ? screen()->availableSize() : QSize(4096, 4096);
    setMinimumSize(QSize(designed(DesignedMinimumWidth), designed(DesignedMinimumHeight))
                       .boundedTo(screenSize));
    if (!isVisible()) {
        // Before the window is shown: as designed, in the window's font.
        FSplitter->setSizes({panelWidth, tabsWidth});
        resize(QSize(windowWidth, std::max(designed(DesignedHeight), sizeHint().height()))
                   .boundedTo(screenSize));
    } else if (FSplitter->sizes().constFirst() < panelWidth) {
        // A new font while the game is played: the panel grows to hold it.
        const int total = FSplitter->sizes().constFirst() + FSplitter->sizes().constLast();
        FSplitter->setSizes({panelWidth, std::max(total - panelWidth, 0)});
    }
}

void TFormGoalvanta::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitToFont();
}

} // namespace goalvanta
