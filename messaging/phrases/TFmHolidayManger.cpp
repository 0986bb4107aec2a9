/*
 * Builds the holiday editor and saves its fields as a HolidayRow through SaveHoliday. The
 * constructor fills the name, the kind combo and the month and day combos from the given row. The
 * OK handler checks each field, turns the combo indexes back into numbers and saves with the held
 * ID. It then keeps the returned ID and accepts; a database error is shown and the dialog stays
 * open.
 */
#include "messaging/phrases/TFmHolidayManger.h"

#include "data/database_error.h"
#include "messaging/phrases/phrase_dialog_frame.h"
#include "platform/vcl/dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A combo holding 1..last, where the index is the number minus one. A value of 5 selects index 4,
// and any value outside 1..last, such as 0, leaves no selection (index -1).
QComboBox *numberBox(const QString &name, int last, int value, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (int number = 1; number <= last; ++number)
        box->addItem(QString::number(number));
    box->setCurrentIndex(value >= 1 && value <= last ? value - 1 : -1);
    return box;
}

} // namespace

TFmHolidayManger::TFmHolidayManger(TdmSMS &module, qint64 id, const HolidayRow &row,
                                   QWidget *parent)
    : QDialog(parent), m_module(module), m_id(id)
{
    SetUpFixedDialog(*this, QStringLiteral("FmHolidayManger"), QStringLiteral("节日管理"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtHolidayName = new QLineEdit(row.name, this);
    edtHolidayName->setObjectName(QStringLiteral("edtHolidayName"));
    cboFeastType = new QComboBox(this);
    cboFeastType->setObjectName(QStringLiteral("cboFeastType"));
    cboFeastType->addItems({QStringLiteral("阳历"), QStringLiteral("阴历"), QStringLiteral("西方")});
    // findText gives -1 for a kind that is not one of the three entries, so the combo starts empty
    // and the OK check then asks for a kind.
    cboFeastType->setCurrentIndex(cboFeastType->findText(row.kind));
    cboFeastMonth = numberBox(QStringLiteral("cboFeastMonth"), 12, row.month, this);
    cboFeastDate = numberBox(QStringLiteral("cboFeastDate"), 31, row.day, this);
    auto *date = new QHBoxLayout;
    date->addWidget(cboFeastMonth);
    date->addWidget(new QLabel(QStringLiteral("月"), this));
    date->addWidget(cboFeastDate);
    date->addWidget(new QLabel(QStringLiteral("日"), this));
    date->addStretch();
    form->addRow(QStringLiteral("节日名称"), edtHolidayName);
    form->addRow(QStringLiteral("节日类型"), cboFeastType);
    form->addRow(QStringLiteral("日期"), date);
    layout->addLayout(form);
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    layout->addLayout(ButtonRow({bsSkinButton1, bsSkinButton2}));
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmHolidayManger::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmHolidayManger::bsSkinButton2Click);
}

void TFmHolidayManger::bsSkinButton1Click()
{
    // The checks are tested in this order, and only the first failing one is reported.
    const std::pair<bool, const char16_t *> checks[] = {
        {edtHolidayName->text().trimmed().isEmpty(), u"节日名称不能为空。"},
        {cboFeastType->currentIndex() < 0, u"请选择节日类型。"},
        {cboFeastMonth->currentIndex() < 0, u"请选择节日月份。"},
        {cboFeastDate->currentIndex() < 0, u"请选择节日日期。"},
    };
    for (const auto &[failed, message] : checks) {
        if (failed) {
            vcl::MessageBox(QString::fromUtf16(message), vcl::CaptionNotice, vcl::Buttons::Ok,
                            vcl::Icon::Warning);
            return;
        }
    }
    // The indexes go back to numbers: month index 11 becomes 12 and day index 0 becomes 1. The
    // kind is stored as the combo's visible text.
    const HolidayRow row{edtHolidayName->text(), cboFeastType->currentText(),
                         cboFeastMonth->currentIndex() + 1, cboFeastDate->currentIndex() + 1};
    try {
        // An id of 0 comes back as the saved holiday's ID, which id() then reports.
        m_id = SaveHoliday(m_module, m_id, row);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    accept();
}

void TFmHolidayManger::bsSkinButton2Click()
{
    reject();
}
