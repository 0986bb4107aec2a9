/*
 * A dialog that adds an operator row to czyb or changes an existing one. Add mode is the default;
 * setChangeMode loads one row, remembers its ID and shows the save button, and changeMode is true
 * from then on. Both save paths run the same input checks and hash the typed password. Each writes
 * the row and an operation log line inside one InTransaction call on dmSMS's client connection.
 * The group box is read-only and is filled either from the stored row or through the rights-group
 * chooser, which puts the group's ID there.
 */
#include "app/TFczyadd.h"

#include "app/operator_accounts.h"
#include "app/operator_names.h"
#include "app/TFchooseqxgroup.h"
#include "app/TFmQxAdmin.h"
#include "core/datetime_text.h"
#include "data/password_hash.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "data/transaction.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the prefix of lblGroup once a group is chosen, so the chosen name follows it.
const QString GroupLabel = QStringLiteral("所属权限组:");

QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

void Notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice);
}

} // namespace

TFczyadd::TFczyadd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fczyadd"));
    setWindowTitle(QStringLiteral("操作员增加"));

    bsSkinEdit1 = MakeEdit(this, QStringLiteral("bsSkinEdit1"));
    bsSkinPasswordEdit1 = MakeEdit(this, QStringLiteral("bsSkinPasswordEdit1"));
    bsSkinPasswordEdit1->setEchoMode(QLineEdit::Password);
    bsSkinPasswordEdit2 = MakeEdit(this, QStringLiteral("bsSkinPasswordEdit2"));
    bsSkinPasswordEdit2->setEchoMode(QLineEdit::Password);
    bsSkinEdit2 = MakeEdit(this, QStringLiteral("bsSkinEdit2"));
    bsSkinEdit3 = MakeEdit(this, QStringLiteral("bsSkinEdit3"));
    bsSkinEdit5 = MakeEdit(this, QStringLiteral("bsSkinEdit5"));
    bsSkinEdit4 = MakeEdit(this, QStringLiteral("bsSkinEdit4"));
    // Read-only: the group is set only from a stored row or through btnChooseGroupClick.
    bsSkinEdit4->setReadOnly(true);
    lblGroup = new QLabel(GroupLabel, this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    btnChooseGroup = MakeButton(this, QStringLiteral("btnChooseGroup"), QStringLiteral("..."));
    btnAdd = MakeButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnCancel = MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    btnRightsAdmin =
        MakeButton(this, QStringLiteral("btnRightsAdmin"), QStringLiteral("权限组管理"));
    btnSave = MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"));
    // Hidden until setChangeMode succeeds, so a fresh dialog offers only adding.
    btnSave->setVisible(false);

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(bsSkinEdit4);
    groupRow->addWidget(btnChooseGroup);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员名称"), bsSkinEdit1);
    form->addRow(QStringLiteral("操作员密码"), bsSkinPasswordEdit1);
    form->addRow(QStringLiteral("确认密码"), bsSkinPasswordEdit2);
    form->addRow(QStringLiteral("联系电话"), bsSkinEdit2);
    form->addRow(QStringLiteral("联系地址"), bsSkinEdit3);
    form->addRow(QStringLiteral("备注"), bsSkinEdit5);
    form->addRow(lblGroup, groupRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRightsAdmin);
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnChooseGroup, &QPushButton::clicked, this, [this] { btnChooseGroupClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnRightsAdmin, &QPushButton::clicked, this, [this] { btnRightsAdminClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

bool TFczyadd::setChangeMode(qint64 operatorId)
{
    const std::optional<OperatorRecord> record = FindOperator(operatorId);
    // A missing row leaves the dialog in add mode with its boxes untouched.
    if (!record)
        return false;
    // changeMode tests this value against 0, so from here the dialog is in change mode.
    m_operatorId = record->id;
    bsSkinEdit1->setText(record->name);
    // Both password boxes start empty; btnSaveClick keeps the stored hash while they stay empty.
    bsSkinPasswordEdit1->clear();
    bsSkinPasswordEdit2->clear();
    bsSkinEdit2->setText(record->phone);
    bsSkinEdit3->setText(record->address);
    bsSkinEdit5->setText(record->remark);
    bsSkinEdit4->setText(record->group);
    // The protected operator's name cannot be edited; protectedOperator depends on this read-only
    // flag.
    bsSkinEdit1->setReadOnly(record->name.trimmed() == ProtectedOperatorName);
    btnSave->setVisible(true);
    return true;
}

bool TFczyadd::protectedOperator() const
{
    // Needs both the read-only flag from setChangeMode and the name, so typing the protected name
    // in add mode does not count.
    return bsSkinEdit1->isReadOnly() && bsSkinEdit1->text().trimmed() == ProtectedOperatorName;
}

void TFczyadd::btnChooseGroupClick()
{
    if (protectedOperator()) {
        Notice(QStringLiteral("系统管理员不能修改权限。"));
        return;
    }
    TFchooseqxgroup chooser(this);
    // A cancelled chooser leaves the box and the label as they were.
    if (vcl::ShowModal(&chooser) != QDialog::Accepted)
        return;
    if (const std::optional<RightsGroupNode> group = chooser.chosenGroup()) {
        // The box holds the group's ID as text, which becomes the qxz column on save; the label
        // shows the name.
        bsSkinEdit4->setText(QString::number(group->id));
        lblGroup->setText(GroupLabel + group->name);
    }
}

// exceptId lets a change keep its own name: add passes 0, save passes the edited operator's ID to
// OperatorNameTaken.
bool TFczyadd::inputAccepted(bool passwordRequired, qint64 exceptId)
{
    if (const std::optional<QString> problem = OperatorNameProblem(bsSkinEdit1->text())) {
        Notice(*problem);
        return false;
    }
    if (OperatorNameTaken(bsSkinEdit1->text(), exceptId)) {
        Notice(QStringLiteral("操作员名称已存在！"));
        return false;
    }
    // In change mode a password is checked only once either box holds text; two empty boxes keep
    // the stored one.
    const bool passwordTyped =
        !bsSkinPasswordEdit1->text().isEmpty() || !bsSkinPasswordEdit2->text().isEmpty();
    // Only the first box is tested for emptiness, so if just the second is filled this message
    // comes before the mismatch one.
    if ((passwordRequired || passwordTyped) && bsSkinPasswordEdit1->text().isEmpty()) {
        Notice(QStringLiteral("密码不能为空！"));
        return false;
    }
    // Compared after trimming, so "abc " and "abc" match, and the trimmed text is what gets
    // hashed.
    if (bsSkinPasswordEdit1->text().trimmed() != bsSkinPasswordEdit2->text().trimmed()) {
        Notice(QStringLiteral("两个输入密码不一致！"));
        return false;
    }
    // Empty group: neither a stored row nor the chooser has filled the box.
    if (bsSkinEdit4->text().trimmed().isEmpty()) {
        Notice(QStringLiteral("请选择操作员权限！"));
        return false;
    }
    return true;
}

void TFczyadd::btnAddClick()
{
    // Add always demands a password and checks the name against every row.
    if (!inputAccepted(true, 0))
        return;
    const QString name = bsSkinEdit1->text().trimmed();
    // The insert and its log line go through one InTransaction call on the client connection.
    InTransaction(dmSMS->connClient, [&] {
        InsertRow(dmSMS->connClient.database(), QStringLiteral("czyb"),
                  {{QStringLiteral("czyname"), name},
                   {QStringLiteral("czymm"), HashPassword(bsSkinPasswordEdit1->text().trimmed())},
                   {QStringLiteral("phone"), bsSkinEdit2->text()},
                   {QStringLiteral("address"), bsSkinEdit3->text()},
                   {QStringLiteral("bz"), bsSkinEdit5->text()},
                   {QStringLiteral("qxz"), bsSkinEdit4->text().trimmed()},
                   {QStringLiteral("ctime"), datetime::StoredDateTime(vcl::Now())}});
        dmSMS->WriteOperationLog(QStringLiteral("增加操作员。") + name);
    });
    Notice(QStringLiteral("增加成功！"));
    accept();
}

void TFczyadd::btnSaveClick()
{
    // Save is ignored in add mode; the checks pass false so empty password boxes are allowed, and
    // the edited row's own name is no clash.
    if (!changeMode() || !inputAccepted(false, m_operatorId))
        return;
    // Re-read so a row deleted meanwhile is reported rather than updated, and so protection
    // follows the stored name, not the box.
    const std::optional<OperatorRecord> stored = FindOperator(m_operatorId);
    if (!stored) {
        Notice(QStringLiteral("该操作员已不存在。"));
        return;
    }
    // The protected operator keeps its name and its group whatever the boxes hold.
    const bool isProtected = stored->name.trimmed() == ProtectedOperatorName;
    const QString name = isProtected ? stored->name.trimmed() : bsSkinEdit1->text().trimmed();
    const QString group = isProtected ? stored->group : bsSkinEdit4->text().trimmed();
    // Values are appended in placeholder order: six fields, then optionally the hash, then the ID
    // last for the where clause.
    QString sql = QStringLiteral("update czyb set czyname = ?, phone = ?, address = ?, bz = ?, "
                                 "qxz = ?, ctime = ?");
    QVariantList values = {name,
                           bsSkinEdit2->text(),
                           bsSkinEdit3->text(),
                           bsSkinEdit5->text(),
                           group,
                           datetime::StoredDateTime(vcl::Now())};
    // Untrimmed emptiness decides whether czymm changes: with a blank first box the statement has
    // seven placeholders, with typed text eight.
    if (!bsSkinPasswordEdit1->text().isEmpty()) {
        sql += QStringLiteral(", czymm = ?");
        values.append(HashPassword(bsSkinPasswordEdit1->text().trimmed()));
    }
    sql += QStringLiteral(" where ID = ?");
    values.append(m_operatorId);
    InTransaction(dmSMS->connClient, [&] {
        RunStatement(dmSMS->connClient.database(), sql, values);
        dmSMS->WriteOperationLog(QStringLiteral("修改操作员。") + name);
    });
    Notice(QStringLiteral("修改成功！"));
    accept();
}

void TFczyadd::btnRightsAdminClick()
{
    // Opens the rights-group editor modally; the group box is not refreshed afterwards.
    TFmQxAdmin rightsEditor(this);
    vcl::ShowModal(&rightsEditor);
}

void TFczyadd::btnCancelClick()
{
    reject();
}
