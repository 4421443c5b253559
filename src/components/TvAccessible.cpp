#include "components/TvAccessible.h"

#include "components/TvHeaderView.h"
#include "components/TvLinkLabel.h"
#include "components/TvTranslate.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

namespace goalvanta {

namespace {

const char* const AccessibleNameProperty = "tvAccessibleName";

// One column of a header that the keyboard moves along: a column header of its
// own, named by its caption and sort state, whose press sorts by it. Each is a
// child of the header, so that moving from one to the next is a change of the
// focused object, which readers speak; a new name of one focused object they do
// not (the toolkit's bridge reports it without the name, and Orca then says
// nothing).
class TTvHeaderSectionAccessible final : public QAccessibleInterface,
                                         public QAccessibleActionInterface {
public:
    TTvHeaderSectionAccessible(TTvHeaderView* header, int position)
        : FHeader(header), FPosition(position) {}

    bool isValid() const override { return FHeader != nullptr && FPosition < FHeader->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return FHeader != nullptr ? FHeader->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(FHeader.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return FHeader->SectionName(FPosition);
        case QAccessible::Description:
            // TRANSLATORS: a column header's description for screen readers: how
            // the keyboard sorts. "Left", "Right" and "Space" are keys.
            return QTr("Left and Right choose a column, Space sorts by it");
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const int logical = FHeader->logicalIndex(FPosition);
        const QRect local(FHeader->sectionViewportPosition(logical), 0,
                          FHeader->sectionSize(logical), FHeader->height());
        return QRect(FHeader->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = isValid() && FHeader->hasFocus() && FHeader->FocusedSection() == FPosition;
        state.invisible = !isValid() || !FHeader->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid())
            return;
        FHeader->SetFocusedSection(FPosition);
        FHeader->ClickFocusedSection();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList();
    }

private:
    QPointer<TTvHeaderView> FHeader;
    int FPosition;
};

// The header a keyboard can be on: the group of its columns' headers, each a child
// (see above), the focused one its focus child.
class TTvHeaderAccessible final : public QAccessibleWidget {
public:
    explicit TTvHeaderAccessible(TTvHeaderView* header)
        : QAccessibleWidget(header, QAccessible::Row) {}
    ~TTvHeaderAccessible() override {
        for (QAccessible::Id id : std::as_const(FSections))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QTr("Column headers");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return Header()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= Header()->count())
            return nullptr;
        auto known = FSections.constFind(index);
        if (known != FSections.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* section = new TTvHeaderSectionAccessible(Header(), index);
        FSections.insert(index, QAccessible::registerAccessibleInterface(section));
        return section;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = FSections.constBegin(); it != FSections.constEnd(); ++it)
            if (QAccessible::accessibleInterface(*it) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        return Header()->hasFocus() ? child(Header()->FocusedSection()) : nullptr;
    }

private:
    TTvHeaderView* Header() const { return static_cast<TTvHeaderView*>(widget()); }
    mutable QHash<int, QAccessible::Id> FSections;
};

// A link label: named by its address, followed by its press.
class TTvLinkAccessible final : public QAccessibleWidget {
public:
    explicit TTvLinkAccessible(TTvLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Link()->accessibleName().isEmpty())
            return Link()->text();
        if (t == QAccessible::Value)
            return Link()->Target().toString();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            Link()->Activate();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction())
            return {QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    TTvLinkLabel* Link() const { return static_cast<TTvLinkLabel*>(widget()); }
};

// A menu's item whose name for readers is not its caption (TvSetAccessibleName):
// the same as the toolkit's own menu item otherwise.
class TTvMenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TTvMenuItemAccessible(QAction* action) : FAction(action) {}

    bool isValid() const override { return FAction != nullptr && Menu() != nullptr; }
    QObject* object() const override { return FAction; }
    QWindow* window() const override {
        const QMenu* menu = Menu();
        return menu != nullptr ? menu->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Menu());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (FAction == nullptr)
            return {};
        switch (t) {
        case QAccessible::Name:
            return FAction->property(AccessibleNameProperty).toString();
        case QAccessible::Accelerator:
            return FAction->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QMenu* menu = Menu();
        if (menu == nullptr)
            return {};
        const QRect local = menu->actionGeometry(FAction);
        return QRect(menu->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QMenu* menu = Menu();
        if (FAction == nullptr || menu == nullptr) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = menu->isVisible() && menu->activeAction() == FAction;
        state.disabled = !FAction->isEnabled();
        state.invisible = !FAction->isVisible() || !menu->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return FAction != nullptr && FAction->isEnabled() ? QStringList{pressAction()}
                                                          : QStringList();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && FAction != nullptr && FAction->isEnabled())
            FAction->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* Menu() const {
        if (FAction == nullptr)
            return nullptr;
        for (QObject* shown : FAction->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(shown))
                return menu;
        return nullptr;
    }

    QPointer<QAction> FAction;
};

// A drop-down list whose chosen entry readers can read. The toolkit names a closed
// list by its entry, but Orca takes the entry of a list that has no text of its own
// from its selected item, which the toolkit (before 6.5) does not expose; with the
// entry as the text of the box itself, a reader says "Weight combo box, x2 weight".
class TTvComboBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TTvComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value ||
            (t == QAccessible::Name && Box()->accessibleName().isEmpty()))
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Box()->view()->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

    // The entry as a text without a caret or selection.
    QString text(int start, int end) const override {
        return Box()->currentText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Box()->currentText().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* TvAccessibleFactory(const QString&, QObject* object) {
    if (auto* box = qobject_cast<QComboBox*>(object); box != nullptr && !box->isEditable())
        return new TTvComboBoxAccessible(box);
    if (auto* header = qobject_cast<TTvHeaderView*>(object))
        return new TTvHeaderAccessible(header);
    if (auto* action = qobject_cast<QAction*>(object);
        action != nullptr && action->property(AccessibleNameProperty).isValid())
        return new TTvMenuItemAccessible(action);
    if (auto* link = qobject_cast<TTvLinkLabel*>(object))
        return new TTvLinkAccessible(link);
    return nullptr;
}

// The toolkit's notices of assistive technology coming and going.
class TActivation final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override { Active = active; }
    bool Active = false;
};

TActivation& Activation() {
    static TActivation activation;
    return activation;
}

} // namespace

void InstallTvAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(TvAccessibleFactory);
        QAccessible::installActivationObserver(&Activation());
        return true;
    }();
    (void)installed;
}

void TvSetAccessibleName(QAction& item, const QString& name) {
    InstallTvAccessibility();
    item.setProperty(AccessibleNameProperty, name);
}

namespace {

// The application's style, except that the keyboard may stop on a greyed item, as
// it does in Windows' menus: a reader then says the item is there and unavailable,
// where otherwise a menu of greyed items would say nothing at all.
class TReachableItemsStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void TvReachDisabledItems(QMenu& menu) {
    auto* style = new TReachableItemsStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

bool TvAccessibilityActive() {
    return QAccessible::isActive() || Activation().Active;
}

} // namespace goalvanta
