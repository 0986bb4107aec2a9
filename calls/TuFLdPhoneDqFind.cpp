/*
 * Builds a lookup dialog that finds the region of a phone number. The edit starts with a grey
 * hint, and an event filter clears that hint on the first mouse press and drops printable keys
 * other than digits. The search reads dmSMS->quyADOQuery against zphone, by a seven-digit prefix
 * for a mobile number or by the part before the first '-' otherwise. A found row fills the result
 * panel. Emptying the edit hides the panel, and only a new successful search shows it again.
 */
#include "calls/TuFLdPhoneDqFind.h"

#include "data/TdmSMS.h"
#include "data/dataset.h"
#include "data/mobile_numbers.h"
#include "platform/vcl/named_widget.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using vcl::named;

// The hint is real text in the edit, not a placeholder, so the search and the mouse handler check
// showsHint to tell it from input.
const QString Hint = QStringLiteral("在此处输入手机号码");

void setTextColour(QLineEdit *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

} // namespace

TuFLdPhoneDqFind::TuFLdPhoneDqFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("uFLdPhoneDqFind"));
    setWindowTitle(QStringLiteral("手机号码归属地查询"));
    // A caption without the system's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    Label8 = named(new QLabel(QStringLiteral("注：只能查询手机"), this), "Label8");
    layout->addWidget(Label8);
    auto *search = new QHBoxLayout;
    Edit1 = named(new QLineEdit(Hint, this), "Edit1");
    setTextColour(Edit1, Qt::gray);
    search->addWidget(Edit1, 1);
    bsSkinButton1 = vcl::button(QStringLiteral("搜索一下"), "bsSkinButton1", this);
    bsSkinButton1->setAutoDefault(false);
    search->addWidget(bsSkinButton1);
    layout->addLayout(search);

    Panel1 = named(new QWidget(this), "Panel1");
    auto *result = new QFormLayout(Panel1);
    Label1 = named(new QLabel(Panel1), "Label1");
    Label3 = named(new QLabel(Panel1), "Label3");
    Label5 = named(new QLabel(Panel1), "Label5");
    Label7 = named(new QLabel(Panel1), "Label7");
    result->addRow(QStringLiteral("查询号码："), Label1);
    result->addRow(QStringLiteral("所属省份地区："), Label3);
    result->addRow(QStringLiteral("手机号码类型："), Label5);
    result->addRow(QStringLiteral("手机号码区号："), Label7);
    layout->addWidget(Panel1);
    // Stays hidden until a search finds a row.
    Panel1->hide();

    // Lets eventFilter see the edit's mouse presses and key presses before the edit handles them.
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TuFLdPhoneDqFind::Edit1Change);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TuFLdPhoneDqFind::bsSkinButton1Click);
}

bool TuFLdPhoneDqFind::showsHint() const
{
    return Edit1->text() == Hint;
}

bool TuFLdPhoneDqFind::Edit1KeyPress(int key, const QString &text)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    // Any other key passes only when its text is exactly one ASCII digit.
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

bool TuFLdPhoneDqFind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::MouseButtonPress) {
            Edit1MouseDown();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Moving about and the editing shortcuts keep working; other text is dropped.
            const bool typesText = !key->text().isEmpty() && key->text()[0].isPrint();
            if (typesText && !Edit1KeyPress(key->key(), key->text()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TuFLdPhoneDqFind::Edit1MouseDown()
{
    // Acts only while the hint is shown. It clears the edit and sets the text back to the window's
    // normal colour.
    if (!showsHint())
        return;
    Edit1->clear();
    setTextColour(Edit1, palette().color(QPalette::WindowText));
}

void TuFLdPhoneDqFind::Edit1Change()
{
    // This only hides the panel. Showing it again is left to bsSkinButton1Click.
    if (Edit1->text().isEmpty())
        Panel1->hide();
}

void TuFLdPhoneDqFind::bsSkinButton1Click()
{
    const QString text = Edit1->text();
    // Does nothing when the edit holds the hint, is empty, or there is no data module.
    if (showsHint() || text.isEmpty() || !dmSMS)
        return;
    Label1->setText(text);
    const QString trimmed = text.trimmed();
    TDataset &regions = dmSMS->quyADOQuery;
    if (IsMobileNumberLoose(trimmed)) {
        // Example: "013912345678" and "13912345678" both give "1391234", since a leading 0 is
        // skipped before the seven digits are taken.
        const QString prefix = trimmed.startsWith(u'0') ? trimmed.mid(1, 7) : trimmed.left(7);
        regions.open(QStringLiteral("SELECT * FROM zphone WHERE phone = ?"), {prefix});
    } else {
        // Uses the untrimmed text. For example, "010-12345678" searches code "010".
        regions.open(QStringLiteral("SELECT * FROM zphone WHERE code = ?"),
                     {text.section(u'-', 0, 0)});
    }
    // When no row matches, the result labels other than Label1 and the panel are left as they
    // were.
    if (regions.isEmpty())
        return;
    Label3->setText(regions.text(QStringLiteral("province")) + regions.text(QStringLiteral("city")));
    Label5->setText(regions.text(QStringLiteral("cardtype")));
    Label7->setText(regions.text(QStringLiteral("code")));
    Panel1->show();
}
