#include "components/TvAccessible.h"

#include "components/TvHeaderView.h"
#include "components/TvLinkLabel.h"

#include <QAccessibleWidget>

namespace goalvanta {

namespace {

// The header while it has the keyboard: the section it is on, by name and sort
// state, with the press that sorts by it.
class TTvHeaderAccessible final : public QAccessibleWidget {
public:
    explicit TTvHeaderAccessible(TTvHeaderView* header)
        : QAccessibleWidget(header, QAccessible::ColumnHeader) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Header()->FocusedSectionName();
        case QAccessible::Description:
            return TTvHeaderView::tr("Left and Right choose a column, Space sorts by it");
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            Header()->ClickFocusedSection();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    TTvHeaderView* Header() const { return static_cast<TTvHeaderView*>(widget()); }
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

QAccessibleInterface* TvAccessibleFactory(const QString&, QObject* object) {
    if (auto* header = qobject_cast<TTvHeaderView*>(object))
        return new TTvHeaderAccessible(header);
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

bool TvAccessibilityActive() {
    return QAccessible::isActive() || Activation().Active;
}

} // namespace goalvanta
