#include "components/TvAbout.h"

#include "components/TvActns.h"
#include "components/TvLinkLabel.h"
#include "components/TvTranslate.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace goalvanta {

namespace {

constexpr int BoxWidth = 480;
constexpr int BoxHeight = 280;
constexpr int IconSize = 32;
constexpr int LabelLeft = 96;
constexpr int RightMargin = 8;

QLabel* MakeLabel(QWidget* parent, const char* name, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Reach the right edge, and be at least one line of the current font high, so
    // long names and large fonts are not cut off.
    const int height = std::max(16, label->fontMetrics().height());
    label->setGeometry(LabelLeft, top, BoxWidth - RightMargin - LabelLeft, height);
    return label;
}

TTvLinkLabel* MakeLinkLabel(QWidget* parent, const char* name, int top, const QString& caption,
                            const QUrl& target) {
    auto* label = new TTvLinkLabel(caption, target, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Reach the right edge, and be at least one line of the current font high.
    const int height = std::max(16, label->fontMetrics().height());
    label->setGeometry(LabelLeft, top, BoxWidth - RightMargin - LabelLeft, height);
    QObject::connect(label, &TTvLinkLabel::activated, parent,
                     [](const QUrl& url) { OpenUrl(url); });
    return label;
}

} // namespace

TTvAboutBox::TTvAboutBox(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setFixedSize(BoxWidth, BoxHeight);
    setSizeGripEnabled(false);

    FProgramIcon = new QLabel(this);
    FProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    FProgramIcon->setGeometry(32, 32, IconSize, IconSize);

    FProductName = MakeLabel(this, "ProductName", 16);
    FProductName->setTextFormat(Qt::PlainText);
    FCopyright = MakeLabel(this, "Copyright", 32);
    FCopyright->setTextFormat(Qt::PlainText);
    FUrl = MakeLinkLabel(this, "Url", 56, HomePage(), QUrl(HomePage()));
    FEmail = MakeLinkLabel(this, "Email", 72, EmailAddress(),
                           QUrl(QStringLiteral("mailto:") + EmailAddress()));

    FMemo1 = new QPlainTextEdit(this);
    FMemo1->setObjectName(QStringLiteral("Memo1"));
    FMemo1->setGeometry(8, 96, 465, 145);
    FMemo1->setReadOnly(true);
    FMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo1->setPlainText(HomePage() + QLatin1Char('\n') + EmailAddress() + QLatin1Char('\n'));

    // TRANSLATORS: the About box's one button, which closes it.
    FOkButton = new QPushButton(QTrC("button", "OK"), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FOkButton->setGeometry(200, 248, 81, 25);
    FOkButton->setDefault(true);
    FOkButton->setFocus();
    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Tab goes from OK to the two links and back.
    setTabOrder(FOkButton, FUrl);
    setTabOrder(FUrl, FEmail);

    SetLinkHints(HomePageHint(), EmailHint());
    SetProgramIcon(QGuiApplication::windowIcon());
}

QString TTvAboutBox::HomePageHint() {
    // TRANSLATORS: the hover hints of the About box's two links.
    return QTr("Home page");
}

QString TTvAboutBox::EmailHint() {
    return QTr("E-mail");
}

void TTvAboutBox::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TTvAboutBox::SetProductLine(const QString& name, const QString& version) {
    // TRANSLATORS: the About box's product line: the game's name, then its version
    // ("Goalvanta  Version 1.00"). English has two blanks before "Version".
    FProductName->setText(QFormat(Tr("%s  Version %s"), {name, version}));
}

void TTvAboutBox::SetCopyright(const QString& copyright) {
    FCopyright->setText(copyright);
}

void TTvAboutBox::AppendComment(const QStringList& lines) {
    for (const QString& line : lines)
        FMemo1->appendPlainText(line);
}

void TTvAboutBox::SetLinkHints(const QString& urlHint, const QString& emailHint) {
    FUrl->setToolTip(urlHint);
    FEmail->setToolTip(emailHint);
}

void TTvAboutBox::SetProgramIcon(const QIcon& icon) {
    if (icon.isNull())
        FProgramIcon->clear();
    else
        FProgramIcon->setPixmap(icon.pixmap(IconSize, IconSize));
}

void TTvAboutBox::keyPressEvent(QKeyEvent* event) {
    // Escape closes the box like OK does: there is nothing in it to cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FOkButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTvAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on its owner's window, frames included. The toolkit places a dialog by
    // a guess of the window frame where the platform does not report it, which puts
    // the box 10 and more pixels off; the frames are known by now.
    if (event->spontaneous() || parentWidget() == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
}

} // namespace goalvanta
