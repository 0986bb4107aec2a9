// The employee editor's filling for a change, its photo and its save.
#include "sales/TFE_Emp_Data.h"

#include "core/datetime_text.h"
#include "customers/member_photo.h"
#include "customers/photo_picker.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/money.h"
#include "data/schema/database_schema.h"
#include "data/schema/field_text.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/optional_date_edit.h"
#include "sales/employee_store.h"
#include "sales/uE_Emp_Dataado_NET.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Every notice in this editor uses this one information box with only an Ok button, for both check
// failures and the save result.
void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

// A stored value as the editor shows it, through the column's kind (money reads "3500.5").
QString employeeText(const QSqlRecord &employee, const char *column)
{
    // The column name is needed twice, to read the value and to find the column's kind that
    // formats it, so it is converted once.
    const QString name = QString::fromLatin1(column);
    return ColumnFieldText(DatabaseFile::Main, TE_Emp_Data::TableName, name,
                           employee.value(name));
}

// An empty date box gives a null QDateTime, which is stored as "no date". A set day becomes
// midnight of that day; for example, 2020-03-05 becomes 2020-03-05 00:00.
QDateTime dayOf(const OptionalDateEdit *box)
{
    const QDate date = box->optionalDate();
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace

TFE_Emp_Data::TFE_Emp_Data(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    // A QLabel has no click signal, so the dialog watches its events. eventFilter turns a double
    // click into Image1DblClick.
    Image1->installEventFilter(this);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFE_Emp_Data::bsSkinButton1Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &TFE_Emp_Data::bsSkinButton3Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFE_Emp_Data::bsSkinButton2Click);
}

bool TFE_Emp_Data::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the picture is consumed, by returning true. Every other event goes on
    // to the base filter.
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFE_Emp_Data::prepareChange(int employeeId)
{
    // The ID is stored and 修改 is shown even when there is no data module. In that case the
    // controls keep their defaults, and save reports failure because it also checks dmSMS.
    m_employeeId = employeeId;
    bsSkinButton3->show();
    if (!dmSMS)
        return;
    std::optional<QSqlRecord> employee;
    // A database error while loading is ignored. The editor then opens with its default values and
    // shows no error.
    try {
        employee = LoadEmployee(*dmSMS, employeeId);
    } catch (const DatabaseError &) {
    }
    if (employee)
        fillFromEmployee(*employee);
}

void TFE_Emp_Data::fillFromEmployee(const QSqlRecord &employee)
{
    const std::pair<QLineEdit *, const char *> texts[] = {
        {edt_Emp_Code, "Emp_Code"}, {edt_Emp_Name, "Emp_Name"},
        {edt_ID_Number, "ID_Number"}, {edt_Home, "Home"},
        {edt_E_Mail, "E_Mail"},     {edt_Tel, "Tel"},
        {edt_Addr, "Addr"},         {edt_Dept, "Dept"},
        {edt_Job, "Job"},           {edt_Place, "Place"},
        {edt_Bas_Wage, "Bas_Wage"}, {edt_Spec, "Spec"},
        {edt_Schools, "Schools"},   {edt_bank_number, "bank_number"},
        {edt_bank, "bank"},         {bsSkinEdit1, "xstcl"},
        {edt_Photo, "Photo"}};
    // For each pair, the control gets its column's value as formatted text, through employeeText.
    for (const auto &[edit, column] : texts)
        edit->setText(employeeText(employee, column));
    const std::pair<QComboBox *, const char *> lists[] = {
        {edt_Emp_Sex, "Emp_Sex"}, {edt_Marr, "Marr"},         {edt_People, "People"},
        {edt_Pol, "Pol"},         {edt_Emp_Type, "Emp_Type"}, {edt_Edu, "Edu"},
        {edt_howtocome, "howtocome"}};
    for (const auto &[box, column] : lists)
        box->setEditText(employeeText(employee, column));
    const std::pair<QPlainTextEdit *, const char *> memos[] = {
        {edt_ztext, "ztext"}, {edt_zMemo, "zMemo"}, {edt_Other, "Other"}};
    for (const auto &[box, column] : memos)
        box->setPlainText(employeeText(employee, column));
    // A date column left empty keeps its box empty.
    const std::pair<OptionalDateEdit *, const char *> dates[] = {
        {edt_BirthDay, "BirthDay"},       {edt_In_Date, "In_Date"},
        {edt_Normal_Date, "Normal_Date"}, {edt_Out_Date, "Out_Date"},
        {edt_AwokeDate, "AwokeDate"},     {edt_AwokeMonth, "AwokeMonth"}};
    for (const auto &[box, column] : dates) {
        const std::optional<QDate> date = datetime::ParseDate(employeeText(employee, column));
        // An unreadable or empty date text gives no value, and value_or turns it into a null
        // QDate.
        box->setOptionalDate(date.value_or(QDate()));
    }
    // inorout is read from the raw value through StoredYesNo, not as text, because the check box
    // needs a bool.
    edt_inorout->setChecked(StoredYesNo(employee.value(QStringLiteral("inorout"))));
    // Must run after the loop above, because it reads the photo path that the loop has just put
    // into edt_Photo.
    showPhoto(edt_Photo->text());
}

void TFE_Emp_Data::showPhoto(const QString &storedPath)
{
    // Only a file under "photo" is read; a missing or unreadable one leaves the box empty.
    QPixmap picture;
    const QString file = SafeMemberPhotoFile(storedPath);
    // A refused path and a failed load are handled the same way. Either one clears any picture
    // left over from an earlier employee.
    if (file.isEmpty() || !picture.load(file)) {
        Image1->clear();
        return;
    }
    // The picture is scaled to fit the label's fixed 150x180 size while keeping its proportions.
    // For example, 300x300 becomes 150x150.
    Image1->setPixmap(
        picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFE_Emp_Data::Image1DblClick()
{
    // Only the hidden path field is set here, and save later writes that path as Photo. When
    // PickPhoto returns no value, the old path stays.
    if (const std::optional<QString> stored = PickPhoto(*Image1))
        edt_Photo->setText(*stored);
}

void TFE_Emp_Data::fillRecord(TtempE_Emp_Data &record, bool inPostOnly) const
{
    // bsSkinEdit1 is the field captioned 销售提成率, and its text is stored as xstcl.
    record.xstcl = bsSkinEdit1->text();
    record.Emp_Code = edt_Emp_Code->text();
    record.Emp_Name = edt_Emp_Name->text();
    record.Emp_Sex = edt_Emp_Sex->currentText();
    record.BirthDay = dayOf(edt_BirthDay);
    record.ID_Number = edt_ID_Number->text();
    record.Marr = edt_Marr->currentText();
    record.People = edt_People->currentText();
    record.Home = edt_Home->text();
    record.Pol = edt_Pol->currentText();
    record.E_Mail = edt_E_Mail->text();
    record.Tel = edt_Tel->text();
    record.Addr = edt_Addr->text();
    record.Dept = edt_Dept->text();
    record.Job = edt_Job->text();
    record.Place = edt_Place->text();
    // Depends on save having checked this text with Money::tryParse first; fillRecord itself
    // checks nothing.
    record.Bas_Wage = Money::parse(edt_Bas_Wage->text());
    record.Emp_Type = edt_Emp_Type->currentText();
    record.Edu = edt_Edu->currentText();
    record.Spec = edt_Spec->text();
    record.Schools = edt_Schools->text();
    record.In_Date = dayOf(edt_In_Date);
    record.Normal_Date = dayOf(edt_Normal_Date);
    record.Out_Date = dayOf(edt_Out_Date);
    record.howtocome = edt_howtocome->currentText();
    // A new employee is always stored with inorout false. Only a change writes the check box
    // state.
    record.inorout = inPostOnly ? false : edt_inorout->isChecked();
    record.ztext = edt_ztext->toPlainText();
    record.zMemo = edt_zMemo->toPlainText();
    record.Other = edt_Other->toPlainText();
    record.Photo = edt_Photo->text();
    record.AwokeDate = dayOf(edt_AwokeDate);
    record.AwokeMonth = dayOf(edt_AwokeMonth);
    record.bank_number = edt_bank_number->text();
    record.bank = edt_bank->text();
}

void TFE_Emp_Data::save(bool change)
{
    // The name is the only required field. An empty name stops the save before anything is
    // written.
    if (edt_Emp_Name->text().isEmpty()) {
        notice(QStringLiteral("员工姓名必须填写。"));
        edt_Emp_Name->setFocus();
        return;
    }
    // An empty wage is set to "0" in the box itself, so it passes the number check and the box
    // shows the value that gets stored.
    if (edt_Bas_Wage->text().isEmpty())
        edt_Bas_Wage->setText(QStringLiteral("0"));
    // Checked before anything is written, so the editor keeps what was typed.
    if (!Money::tryParse(edt_Bas_Wage->text())) {
        notice(QStringLiteral("基础工资必须是数字！"));
        edt_Bas_Wage->setFocus();
        return;
    }
    bool saved = false;
    // A change needs a loaded ID. Without dmSMS, or without m_employeeId for a change, saved stays
    // false and the failure notice shows.
    if (dmSMS && (!change || m_employeeId)) {
        TtempE_Emp_Data record(dmSMS->adoyg);
        fillRecord(record, !change);
        // A false result keeps the dialog open with everything the user typed.
        saved = change ? record.UpdateById(*m_employeeId) : record.Append();
    }
    if (!saved) {
        notice(QStringLiteral("保存失败，请重试。"));
        return;
    }
    notice(QStringLiteral("员工资料保存成功。"));
    accept();
}

void TFE_Emp_Data::bsSkinButton1Click()
{
    // 保存 always appends a new employee, even after prepareChange has loaded one.
    save(false);
}

void TFE_Emp_Data::bsSkinButton3Click()
{
    save(true);
}

void TFE_Emp_Data::bsSkinButton2Click()
{
    reject();
}
