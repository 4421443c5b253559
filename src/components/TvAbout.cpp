#include "components/TvAbout.h"

#include "components/TvActns.h"
#include "components/TvLinkLabel.h"
#include "components/TvTranslate.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace goalvanta {

namespace {

// The designed box, in pixels of a 9-point font 12 pixels high (as the main
// window's), for a language written from left to right.
constexpr qreal DesignedFontPixels = 12;
constexpr int BoxWidth = 480;
constexpr int IconLeft = 32;
constexpr int IconTop = 32;
constexpr int IconSize = 32;
constexpr int LabelLeft = 96;
constexpr int LabelHeight = 16;
constexpr int RightMargin = 8;
constexpr int MemoLeft = 8;
constexpr int MemoTop = 96;
constexpr int MemoHeight = 145;
constexpr int ButtonWidth = 81;
constexpr int ButtonHeight = 25;
constexpr int Gap = 7; // between the note and the button, and below the button

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

TTvLinkLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& caption,
                            const QUrl& target) {
    auto* label = new TTvLinkLabel(caption, target, parent);
    label->setObjectName(QString::fromLatin1(name));
    QObject::connect(label, &TTvLinkLabel::activated, parent,
                     [](const QUrl& url) { OpenUrl(url); });
    return label;
}

} // namespace

TTvAboutBox::TTvAboutBox(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setSizeGripEnabled(false);

    FProgramIcon = new QLabel(this);
    FProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));

    FProductName = MakeLabel(this, "ProductName");
    FProductName->setTextFormat(Qt::PlainText);
    FCopyright = MakeLabel(this, "Copyright");
    FCopyright->setTextFormat(Qt::PlainText);
    FUrl = MakeLinkLabel(this, "Url", HomePage(), QUrl(HomePage()));
    FEmail = MakeLinkLabel(this, "Email", EmailAddress(),
                           QUrl(QStringLiteral("mailto:") + EmailAddress()));

    FMemo1 = new QPlainTextEdit(this);
    FMemo1->setObjectName(QStringLiteral("Memo1"));
    FMemo1->setReadOnly(true);
    FMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo1->setPlainText(HomePage() + QLatin1Char('\n') + EmailAddress() + QLatin1Char('\n'));

    // TRANSLATORS: the About box's one button, which closes it.
    FOkButton = new QPushButton(QTrC("button", "OK"), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FOkButton->setDefault(true);
    FOkButton->setFocus();
    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Tab goes from OK to the two links and back.
    setTabOrder(FOkButton, FUrl);
    setTabOrder(FUrl, FEmail);

    SetLinkHints(HomePageHint(), EmailHint());
    SetProgramIcon(QGuiApplication::windowIcon());
    LayOut();
}

void TTvAboutBox::LayOut() {
    // As designed in the designed font, every size grown or shrunk with the box's
    // font, as the main window's are; wider where a text does not fit: each label
    // as wide as its text, the box as wide as the widest. In a language written from
    // right to left, mirrored.
    const qreal scale = QFontInfo(font()).pixelSize() / DesignedFontPixels;
    const auto designed = [scale](int pixels) { return qRound(pixels * scale); };
    QLabel* const labels[] = {FProductName, FCopyright, FUrl, FEmail};
    const int designedTops[] = {16, 32, 56, 72};
    int textWidth = 0;
    for (const QLabel* label : labels)
        textWidth = std::max(textWidth, label->sizeHint().width());
    const int labelLeft = designed(LabelLeft);
    const int width = std::max(designed(BoxWidth), labelLeft + textWidth + designed(RightMargin));
    const QRect memo(designed(MemoLeft), designed(MemoTop),
                     width - designed(MemoLeft) - designed(RightMargin) + 1, designed(MemoHeight));
    const QSize button(std::max(designed(ButtonWidth), FOkButton->sizeHint().width()),
                       std::max(designed(ButtonHeight), FOkButton->sizeHint().height()));
    const QRect ok((width - button.width()) / 2, memo.bottom() + 1 + designed(Gap), button.width(),
                   button.height());
    const QRect box(0, 0, width, ok.bottom() + 1 + designed(Gap));
    const auto place = [this, &box](QWidget* widget, const QRect& rect) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), box, rect));
    };
    place(FProgramIcon, QRect(designed(IconLeft), designed(IconTop), IconSize, IconSize));
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        const QSize text = labels[i]->sizeHint();
        place(labels[i], QRect(labelLeft, designed(designedTops[i]), text.width(),
                               std::max(designed(LabelHeight), text.height())));
    }
    place(FMemo1, memo);
    place(FOkButton, ok);
    setFixedSize(box.size());
}

void TTvAboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange ||
        event->type() == QEvent::StyleChange)
        LayOut();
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
    LayOut();
}

void TTvAboutBox::SetCopyright(const QString& copyright) {
    FCopyright->setText(copyright);
    LayOut();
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
