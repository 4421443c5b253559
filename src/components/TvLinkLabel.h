#pragma once

#include <QLabel>
#include <QUrl>

namespace goalvanta {

// A link on a form: its caption underlined in the link colour, followed by a left
// click released over it, or by Enter or Space when Tab has brought the keyboard to
// it. A screen reader meets it as a link, named by its caption, whose action follows
// it.
class TTvLinkLabel final : public QLabel {
    Q_OBJECT
public:
    TTvLinkLabel(const QString& caption, QUrl target, QWidget* parent = nullptr);

    const QUrl& Target() const noexcept { return FTarget; }
    // Follows the link: announces its target.
    void Activate();

signals:
    void activated(const QUrl& target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl FTarget;
};

} // namespace goalvanta
