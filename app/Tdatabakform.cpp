/*
 * Lets the operator pick a backup folder, edit the schedule of backups taken on leaving, back up
 * by hand or restore a .ddat file. The constructor only builds the controls, so FormShow must be
 * called next. FormShow loads the stored schedule from the account's config file into the controls
 * and into the global BackupSchedule. Saving writes the controls back as a TelvoroBackupSchedule
 * and refreshes that global. A hand backup ends the dialog with BackedUp and any other close gives
 * Closed, while a successful restore ends the whole process.
 */
#include "app/Tdatabakform.h"

#include "app/process_end.h"
#include "core/backup_schedule.h"
#include "data/TdmSMS.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Auto-default is off, so pressing Enter in the folder field does not click one of these buttons.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

Tdatabakform::Tdatabakform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("databakform"));
    setWindowTitle(QStringLiteral("数据库备份-请选择备份路径"));

    auto *folderLabel = new QLabel(QStringLiteral("数据库备份到："), this);
    edtCardNo = new QLineEdit(this);
    edtCardNo->setObjectName(QStringLiteral("edtCardNo"));
    btnChooseFolder = makeButton(this, "btnChooseFolder", QStringLiteral("..."));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edtCardNo, 1);
    folderRow->addWidget(btnChooseFolder);

    bsSkinRadioGroup1 = new QGroupBox(QStringLiteral("退出系统自动备份-方式"), this);
    bsSkinRadioGroup1->setObjectName(QStringLiteral("bsSkinRadioGroup1"));
    modeButtons = new QButtonGroup(this);
    auto *modeLayout = new QVBoxLayout(bsSkinRadioGroup1);
    // The radio ids 0 to 3 follow this order and are the stored mode values dbfs, so FormShow and
    // saving map a mode to its button by id alone.
    const QString modes[] = {QStringLiteral("自动备份"), QStringLiteral("按照星期备份"),
                             QStringLiteral("按照日期备份"), QStringLiteral("默认手动备份")};
    for (int index = 0; index < 4; ++index) {
        auto *radio = new QRadioButton(modes[index], bsSkinRadioGroup1);
        radio->setObjectName(QStringLiteral("rbMode%1").arg(index));
        modeButtons->addButton(radio, index);
        modeLayout->addWidget(radio);
    }

    auto *weekdayGroup = new QGroupBox(QStringLiteral("按照星期备份：（每个星期几就备份）"), this);
    auto *weekdayLayout = new QGridLayout(weekdayGroup);
    const QString weekdays[] = {QStringLiteral("星期一"), QStringLiteral("星期二"),
                                QStringLiteral("星期三"), QStringLiteral("星期四"),
                                QStringLiteral("星期五"), QStringLiteral("星期六"),
                                QStringLiteral("星期天")};
    for (int day = 0; day < 7; ++day) {
        chkWeekdays[day] = new QCheckBox(weekdays[day], weekdayGroup);
        chkWeekdays[day]->setObjectName(QStringLiteral("chkWeekday%1").arg(day + 1));
        // There are four boxes per row: day / 4 gives the row and day % 4 the column, so Monday to
        // Thursday fill row 0 and Friday to Sunday row 1; index 5 (星期六) lands at row 1, column 1.
        weekdayLayout->addWidget(chkWeekdays[day], day / 4, day % 4);
    }

    auto *dayGroup = new QGroupBox(QStringLiteral("按照日备份：（每个月的这天就备份）"), this);
    auto *dayLayout = new QVBoxLayout(dayGroup);
    lstDays = new QListWidget(dayGroup);
    lstDays->setObjectName(QStringLiteral("lstDays"));
    // Row r holds day r + 1, so the stored day value dbhs is the row index: 14 means the 15th.
    for (int day = 1; day <= 31; ++day)
        lstDays->addItem(QStringLiteral("%1\t号").arg(day));
    dayLayout->addWidget(lstDays);

    chkDoubleBackup = new QCheckBox(QStringLiteral("开启双重备份"), this);
    chkDoubleBackup->setObjectName(QStringLiteral("chkDoubleBackup"));
    lblDoubleBackupHint =
        new QLabel(QStringLiteral("双重备份：在您选择的备份路径，和系统路径两处备份"), this);
    lblDoubleBackupHint->setObjectName(QStringLiteral("lblDoubleBackupHint"));
    // The hint label has no click signal of its own, so eventFilter catches its mouse release
    // instead.
    lblDoubleBackupHint->installEventFilter(this);
    // This hidden field holds the fixed system backup folder, so btnSaveScheduleClick can compare
    // it with the chosen folder.
    bsSkinEdit1 = new QLineEdit(database_backup::FixedBackupFolder(), this);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    bsSkinEdit1->setVisible(false);

    btnBackupNow = makeButton(this, "btnBackupNow", QStringLiteral("手动直接备份"));
    btnSaveSchedule = makeButton(this, "btnSaveSchedule", QStringLiteral("保存配置"));
    btnRestore = makeButton(this, "btnRestore", QStringLiteral("手动恢复数据库"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBackupNow);
    buttons->addWidget(btnSaveSchedule);
    buttons->addWidget(btnRestore);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto *scheduleRow = new QHBoxLayout;
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(bsSkinRadioGroup1);
    leftColumn->addWidget(weekdayGroup);
    scheduleRow->addLayout(leftColumn, 2);
    scheduleRow->addWidget(dayGroup, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel);
    layout->addLayout(folderRow);
    layout->addLayout(scheduleRow);
    layout->addWidget(chkDoubleBackup);
    layout->addWidget(lblDoubleBackupHint);
    layout->addWidget(bsSkinEdit1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(btnChooseFolder, &QPushButton::clicked, this, &Tdatabakform::btnChooseFolderClick);
    connect(btnBackupNow, &QPushButton::clicked, this, &Tdatabakform::btnBackupNowClick);
    connect(btnSaveSchedule, &QPushButton::clicked, this, &Tdatabakform::btnSaveScheduleClick);
    connect(btnRestore, &QPushButton::clicked, this, &Tdatabakform::btnRestoreClick);
    // Esc rejects the dialog, which closes it with the same result as "关闭".
    connect(btnClose, &QPushButton::clicked, this, [this] { done(Closed); });
    // Rejecting sets the result to 0 before rejected() is emitted; overwriting it here is what
    // turns that into Closed.
    connect(this, &QDialog::rejected, this, [this] { setResult(Closed); });
}

void Tdatabakform::FormShow()
{
    const TelvoroBackupSchedule stored =
        database_backup::ReadBackupSchedule(database_backup::AccountConfigFile());
    // button() returns null for an id that no radio has, such as -1 when no mode was stored, and
    // then every radio is cleared. An exclusive group refuses to uncheck its last checked button,
    // so exclusivity is switched off for the loop and back on after it.
    if (QAbstractButton *mode = modeButtons->button(stored.dbfs)) {
        mode->setChecked(true);
    } else {
        modeButtons->setExclusive(false);
        for (QAbstractButton *button : modeButtons->buttons())
            button->setChecked(false);
        modeButtons->setExclusive(true);
    }
    const bool days[] = {stored.dbz1, stored.dbz2, stored.dbz3, stored.dbz4,
                         stored.dbz5, stored.dbz6, stored.dbz7};
    for (int day = 0; day < 7; ++day)
        chkWeekdays[day]->setChecked(days[day]);
    // Only 0 to 30 are rows; any other value makes no row current, and the selection is cleared so
    // no highlight from an earlier show remains.
    lstDays->setCurrentRow(stored.dbhs >= 0 && stored.dbhs < 31 ? stored.dbhs : -1);
    if (stored.dbhs < 0 || stored.dbhs >= 31)
        lstDays->clearSelection();
    // An empty stored folder falls back to the fixed backup folder.
    edtCardNo->setText(stored.dbps.isEmpty() ? database_backup::FixedBackupFolder()
                                             : stored.dbps);
    chkDoubleBackup->setChecked(stored.zscbf);

    BackupSchedule = database_backup::ReadBackupSchedule(database_backup::AccountConfigFile(), 3);
}

void Tdatabakform::btnChooseFolderClick()
{
    const QString folder =
        vcl::FolderName(QStringLiteral("请选择备份到那个文件夹："), edtCardNo->text());
    // A cancelled chooser gives an empty string; that, or a path that is not an existing folder,
    // leaves the field unchanged.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // A chosen folder is written with a trailing separator.
    edtCardNo->setText(database_backup::WithTrailingSeparator(folder));
}

void Tdatabakform::btnBackupNowClick()
{
    // On a failed backup the error is shown and the dialog stays open; only success ends it with
    // BackedUp, which ShowBackupDialog turns into its success message.
    try {
        database_backup::BackupAccountDatabase(edtCardNo->text());
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("数据库备份失败：") + error.message());
        return;
    }
    done(BackedUp);
}

void Tdatabakform::btnSaveScheduleClick()
{
    // Double backup writes to the chosen folder and to the system folder, so the two texts must
    // differ; when they match, the box is unchecked and nothing is saved.
    if (edtCardNo->text() == bsSkinEdit1->text() && chkDoubleBackup->isChecked()) {
        chkDoubleBackup->setChecked(false);
        vcl::MessageBox(QStringLiteral("开始双重备份，两个备份路径不能相同。"), vcl::CaptionNotice);
        return;
    }
    TelvoroBackupSchedule schedule;
    // checkedId() is -1 when no radio is checked, and FormShow later reads that back as no mode.
    schedule.dbfs = modeButtons->checkedId();
    bool *days[] = {&schedule.dbz1, &schedule.dbz2, &schedule.dbz3, &schedule.dbz4,
                    &schedule.dbz5, &schedule.dbz6, &schedule.dbz7};
    for (int day = 0; day < 7; ++day)
        *days[day] = chkWeekdays[day]->isChecked();
    // A day counts only when a row is selected, because currentRow can stay set after the
    // selection has been cleared.
    schedule.dbhs = lstDays->selectedItems().isEmpty() ? -1 : lstDays->currentRow();
    schedule.dbps = edtCardNo->text();
    schedule.zscbf = chkDoubleBackup->isChecked();
    try {
        database_backup::SaveBackupSchedule(schedule);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("保存失败：") + error.message());
        return;
    }
    // The global changes only after the file was written, so a failed save leaves both the stored
    // and the in-memory schedule as they were.
    BackupSchedule = schedule;
    try {
        // A failing log entry is reported but does not undo the saved schedule, and the dialog
        // closes either way; without the data module no entry is written.
        if (dmSMS)
            dmSMS->WriteOperationLog(QStringLiteral("数据库备份设置。"));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    done(Closed);
}

void Tdatabakform::btnRestoreClick()
{
    // The file chooser opens in the folder field's directory, made to end with a separator.
    const QString folder = database_backup::WithTrailingSeparator(edtCardNo->text());
    const QString path =
        vcl::OpenFileName(QStringLiteral("打开"), QStringLiteral("*.ddat (*.ddat)"), folder);
    if (path.isEmpty())
        return;
    // Cancelling the file chooser or the confirmation leaves everything untouched.
    if (!vcl::Confirm(QStringLiteral("数据恢复需要重启软件，确认恢复吗？")))
        return;
    try {
        database_backup::RestoreDatabase(path);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("数据恢复失败：") + error.message());
        return;
    }
    // As the confirmation warned, the program has to start again after a restore; a failed restore
    // keeps it running.
    EndProcessNow();
}

bool Tdatabakform::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse release on the hint label is handled and consumed; every other event goes on to
    // the default handling.
    if (watched == lblDoubleBackupHint && event->type() == QEvent::MouseButtonRelease) {
        vcl::MessageBox(QStringLiteral("什么时候备份是统一的。"), vcl::CaptionNotice);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
