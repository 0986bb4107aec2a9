/*
 * Builds the reminders tab with one sheet per Sheet value, added in enum order so the tab index
 * equals the Sheet. Each sheet gets a count label, a range box or points bounds, the switches and
 * dialog openers taken from the Switches and Openers tables, an import button, "全选" and a grid
 * bound to that sheet's dataset. Range boxes, points bounds and switches write SmsConfig through
 * storeSetting, which restores the key when config.ini cannot be written; the widget is then reset
 * to the stored value with its signals blocked. Refresh buttons go through openList, and a model
 * reset reapplies column order, captions and hiding.
 */
#include "messaging/reminders/TRemindersPage.h"

#include "core/main_window_services.h"
#include "core/sms_config.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "messaging/reminders/TFmBirthdayMSG.h"
#include "messaging/reminders/TFmMobileSetup.h"
#include "messaging/reminders/reminder_sheets.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {


// Five entries whose index is the range code. RangeDaysOfIndex maps it to 0, 3, 7, 15 or 30 days,
// so padded only changes the spacing of two captions.
QComboBox *rangeBox(const char *name, bool padded, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("今天"), padded ? QStringLiteral("3  天内") : QStringLiteral("3天内"),
                   padded ? QStringLiteral("7  天内") : QStringLiteral("7天内"),
                   QStringLiteral("15天内"), QStringLiteral("30天内")});
    return box;
}

QPushButton *namedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Two decimals are shown, but only the whole part is ever stored or queried (see wholePart).
QDoubleSpinBox *pointsBox(const char *name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setRange(0, 999999999);
    box->setMinimumWidth(90);
    return box;
}

// Truncates toward zero, so 12.99 gives 12. The box range is non-negative, so this works as a
// floor here.
int wholePart(const QDoubleSpinBox *box)
{
    return static_cast<int>(std::trunc(box->value()));
}

// Stores a value in its key of config.ini. A file that cannot be written is reported and the
// key keeps its value; false then, and the caller shows the stored value again.
template <typename Value>
bool storeSetting(Value TSMSConfig::*key, Value value)
{
    // The old value is kept so the key can be rolled back if the save fails.
    const Value before = SmsConfig.*key;
    SmsConfig.*key = value;
    // No SaveSmsConfig service counts as success, and the new value then lives only in memory.
    if (!Services().SaveSmsConfig || Services().SaveSmsConfig())
        return true;
    SmsConfig.*key = before;
    vcl::MessageBox(QStringLiteral("设置保存失败，无法写入 config.ini。"), vcl::CaptionError,
                    vcl::Buttons::Ok, vcl::Icon::Error);
    return false;
}

// Null when there is no Page service or the SMS page holds no TSmsTab, so callers must check the
// result.
TSmsTab *smsTab()
{
    QWidget *smsPage = Services().Page ? Services().Page(MainWindowPage::Sms) : nullptr;
    return smsPage ? smsPage->findChild<TSmsTab *>() : nullptr;
}

} // namespace

TRemindersPage::TRemindersPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RemindersPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pmImport = new QMenu(this);
    pmImport->setObjectName(QStringLiteral("pmImport"));
    MenuItem25 = pmImport->addAction(QStringLiteral("导入到普通短信"));
    MenuItem25->setObjectName(QStringLiteral("MenuItem25"));
    MenuItem27 = pmImport->addAction(QStringLiteral("导入到个性短信"));
    MenuItem27->setObjectName(QStringLiteral("MenuItem27"));
    connect(MenuItem25, &QAction::triggered, this, &TRemindersPage::MenuItem25Click);
    connect(MenuItem27, &QAction::triggered, this, &TRemindersPage::MenuItem27Click);

    pcAutoSend = new QTabWidget(this);
    pcAutoSend->setObjectName(QStringLiteral("pcAutoSend"));
    // Sheets are added in enum order, so pcAutoSend->currentIndex() can be cast back to a Sheet in
    // importSelected and ExpiryLinkClick.
    for (int sheet = 0; sheet < SheetCount; ++sheet)
        pcAutoSend->addTab(buildSheet(static_cast<Sheet>(sheet)),
                           QString::fromUtf16(Definition(static_cast<Sheet>(sheet)).caption));
    layout->addWidget(pcAutoSend);

    // Every member connected here is created inside buildSheet, so the connections must come after
    // the loop. The birthday box uses activated, so only a user choice reopens the list; the other
    // boxes store their days on any index change.
    connect(cboBirthdayRange, &QComboBox::activated, this, &TRemindersPage::cboBirthdayRangeClick);
    connect(bsSkinComboBox4, &QComboBox::currentIndexChanged, this,
            &TRemindersPage::bsSkinComboBox4Change);
    connect(cboCustomdateBeforeXDay, &QComboBox::currentIndexChanged, this,
            &TRemindersPage::cboCustomdateBeforeXDayClick);
    connect(bsSkinComboBox1, &QComboBox::currentIndexChanged, this,
            &TRemindersPage::bsSkinComboBox1Change);
    connect(bsSkinComboBox2, &QComboBox::currentIndexChanged, this,
            &TRemindersPage::bsSkinComboBox2Change);
    connect(bsSkinButton77, &QPushButton::clicked, this, &TRemindersPage::bsSkinButton77Click);
    connect(btnRefreshCustomDate, &QPushButton::clicked, this,
            &TRemindersPage::btnRefreshCustomDateClick);
    connect(bsSkinButton69, &QPushButton::clicked, this, &TRemindersPage::bsSkinButton69Click);
    connect(bsSkinButton72, &QPushButton::clicked, this, &TRemindersPage::bsSkinButton72Click);
    connect(edtjifen, &QDoubleSpinBox::valueChanged, this, &TRemindersPage::edtjifenChange);
    connect(edtjifen1, &QDoubleSpinBox::valueChanged, this, &TRemindersPage::edtjifen1Change);
    connect(btnRefreshJifen, &QPushButton::clicked, this, &TRemindersPage::btnRefreshJifenClick);
    // Called last, when every grid exists. Without a data module the grids stay unbound until
    // openList calls it again.
    BindLists();
}

QWidget *TRemindersPage::buildSheet(Sheet sheet)
{
    const SheetDefinition &parts = Definition(sheet);
    auto *page = new QWidget(pcAutoSend);
    auto *layout = new QVBoxLayout(page);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("提醒个数"), page));
    countLabels[sheet] = new QLabel(QStringLiteral("0"), page);
    countLabels[sheet]->setObjectName(QString::fromLatin1(parts.countLabel));
    top->addWidget(countLabels[sheet]);
    top->addWidget(new QLabel(QStringLiteral("个"), page));
    top->addSpacing(20);
    // Birthday and Points have their own filters. Only the four date sheets (values 1 to 4) reach
    // default, so entry 0 of the arrays below is never read.
    switch (sheet) {
    case Birthday:
        cboBirthdayRange = rangeBox("cboBirthdayRange", false, page);
        top->addWidget(cboBirthdayRange);
        break;
    case Points:
        top->addWidget(new QLabel(QStringLiteral("积分"), page));
        edtjifen = pointsBox("edtjifen", page);
        top->addWidget(edtjifen);
        top->addWidget(new QLabel(QStringLiteral("-"), page));
        edtjifen1 = pointsBox("edtjifen1", page);
        top->addWidget(edtjifen1);
        btnRefreshJifen = namedButton("btnRefreshJifen", QStringLiteral("刷新"), page);
        top->addWidget(btnRefreshJifen);
        break;
    default: {
        static const char *const boxes[] = {"", "bsSkinComboBox4", "cboCustomdateBeforeXDay",
                                            "bsSkinComboBox1", "bsSkinComboBox2"};
        static const char *const refreshes[] = {"", "bsSkinButton77", "btnRefreshCustomDate",
                                                "bsSkinButton69", "bsSkinButton72"};
        QComboBox *box = rangeBox(boxes[sheet], true, page);
        QPushButton *refresh = namedButton(refreshes[sheet], QStringLiteral("刷新"), page);
        // Pointers to the members let the widget created for this sheet land in its named member.
        // For example, sheet 2 sets cboCustomdateBeforeXDay and btnRefreshCustomDate.
        QComboBox **boxMembers[] = {nullptr, &bsSkinComboBox4, &cboCustomdateBeforeXDay,
                                    &bsSkinComboBox1, &bsSkinComboBox2};
        QPushButton **refreshMembers[] = {nullptr, &bsSkinButton77, &btnRefreshCustomDate,
                                          &bsSkinButton69, &bsSkinButton72};
        *boxMembers[sheet] = box;
        *refreshMembers[sheet] = refresh;
        top->addWidget(new QLabel(QStringLiteral("提前"), page));
        top->addWidget(box);
        top->addWidget(new QLabel(QStringLiteral("天提醒"), page));
        top->addWidget(refresh);
        auto *systemTime = new QCheckBox(QStringLiteral("系统当前时间"), page);
        systemTime->setObjectName(QStringLiteral("chkSystemTime%1").arg(sheet));
        // It shows the notice type of the options page; it is set there, not here.
        systemTime->setAttribute(Qt::WA_TransparentForMouseEvents);
        systemTime->setFocusPolicy(Qt::NoFocus);
        systemTimeBoxes[sheet] = systemTime;
        top->addSpacing(12);
        top->addWidget(systemTime);
        break;
    }
    }
    top->addStretch();
    layout->addLayout(top);

    auto *commands = new QHBoxLayout;
    // For each switch of this sheet, the checkbox is followed by the openers of the same kind.
    // Greeting openers follow the greeting switch, and the Numbers and Notice openers follow the
    // notice switch. On Birthday this gives chkBirthSMsg, bsSkinButton63, bsSkinButton59, a gap,
    // then bsSkinCheckRadioBox4 and bsSkinButton64. Points has no greeting switch, so its row
    // holds just one checkbox and two buttons.
    for (const SwitchDefinition &entry : Switches) {
        if (entry.sheet != sheet)
            continue;
        auto *box = new QCheckBox(entry.greeting ? QStringLiteral("自动发送祝福")
                                                 : QStringLiteral("短信提醒"),
                                  page);
        box->setObjectName(QString::fromLatin1(entry.name));
        connect(box, &QCheckBox::clicked, this,
                [this, box, key = entry.key] { ReminderSwitchClick(box, key); });
        if (entry.greeting)
            commands->addSpacing(16);
        commands->addWidget(box);
        for (const OpenerDefinition &opener : Openers) {
            if (opener.sheet != sheet || (opener.kind == DialogKind::Greeting) != entry.greeting)
                continue;
            QPushButton *button =
                namedButton(opener.button, DialogButtonCaption(opener.kind), page);
            connect(button, &QPushButton::clicked, this, [this, column = opener.column] {
                OpenReminderDialog(QString::fromLatin1(column));
            });
            commands->addWidget(button);
        }
    }
    commands->addStretch();
    // Every sheet's import button shares pmImport. The menu actions find their sheet from the
    // current tab, not from the button.
    auto *import = new QToolButton(page);
    import->setObjectName(QStringLiteral("btnImport%1").arg(sheet));
    import->setText(sheet == Points ? QStringLiteral("导入号码") : QStringLiteral("导入类别"));
    import->setPopupMode(QToolButton::InstantPopup);
    import->setMenu(pmImport);
    importButtons[sheet] = import;
    commands->addWidget(import);
    selectAllButtons[sheet] = namedButton(parts.selectAll, QStringLiteral("全选"), page);
    connect(selectAllButtons[sheet], &QPushButton::clicked, this,
            [this, sheet] { SelectAllClick(sheet); });
    commands->addWidget(selectAllButtons[sheet]);
    layout->addLayout(commands);

    QTableView *grid = NewGrid(QString::fromLatin1(parts.grid), page);
    AllowSelectingManyRows(*grid);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->show();
    grids[sheet] = grid;
    // Only the expiry grid opens the member editor. bsSkinDBGrid15DblClick reads the row from
    // zdyadycent3, which is the dataset bound to this grid.
    if (sheet == Expiry)
        connect(grid, &QAbstractItemView::doubleClicked, this,
                &TRemindersPage::bsSkinDBGrid15DblClick);
    layout->addWidget(grid, 1);
    return page;
}

// Safe to call repeatedly: a grid that already shows the dataset's model is skipped. Skipping also
// keeps another modelReset connection from being added on every refresh.
void TRemindersPage::BindLists()
{
    if (!dmSMS)
        return;
    for (int index = 0; index < SheetCount; ++index) {
        const auto sheet = static_cast<Sheet>(index);
        // Each sheet definition names a dataset member of TdmSMS, and the grid shows that
        // dataset's query model.
        QSqlQueryModel *model = (dmSMS->*Definition(sheet).list).model();
        if (grids[sheet]->model() == model)
            continue;
        grids[sheet]->setModel(model);
        connect(model, &QAbstractItemModel::modelReset, grids[sheet],
                [this, sheet] { applyColumns(sheet); });
        // Applied at once as well, because the model may already hold rows from an earlier open
        // and then no reset would come.
        applyColumns(sheet);
        FitGridColumns(*grids[sheet]);
    }
}

void TRemindersPage::applyColumns(Sheet sheet)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grids[sheet]->model());
    if (!model)
        return;
    const std::vector<const char *> &columns = Definition(sheet).columns;
    QHeaderView *header = grids[sheet]->horizontalHeader();
    const QSqlRecord fields = model->record();
    // Counts the columns placed so far. Each listed field is moved to that visual position, so the
    // listed fields end up leftmost in table order. With khmc at logical 3 and hydq at logical 0,
    // khmc goes to position 0 and hydq to position 1.
    int placed = 0;
    for (const char *name : columns) {
        const int logical = fields.indexOf(QLatin1String(name));
        // A listed field that the current query did not return is skipped without taking a
        // position.
        if (logical < 0)
            continue;
        model->setHeaderData(logical, Qt::Horizontal, ColumnCaption(QLatin1String(name)));
        header->moveSection(header->visualIndex(logical), placed++);
    }
    // Every field not in the sheet's list is hidden. The sj field is hidden as well once
    // HideNumbers has run, whether or not it is listed.
    for (int logical = 0; logical < fields.count(); ++logical) {
        const QString name = fields.fieldName(logical);
        const bool listed = std::any_of(columns.begin(), columns.end(), [&](const char *column) {
            return name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
        });
        const bool hiddenNumber = m_numbersHidden && name.compare(u"sj", Qt::CaseInsensitive) == 0;
        grids[sheet]->setColumnHidden(logical, !listed || hiddenNumber);
    }
}

void TRemindersPage::ShowOptions()
{
    // setChecked does not emit clicked, so filling the switches never calls ReminderSwitchClick
    // and never stores anything.
    for (const SwitchDefinition &entry : Switches) {
        if (auto *box = findChild<QCheckBox *>(QString::fromLatin1(entry.name)))
            box->setChecked(SmsConfig.*(entry.key));
    }
    const std::pair<QComboBox *, int TSMSConfig::*> boxes[] = {
        {bsSkinComboBox4, &TSMSConfig::CustomdateBeforeXDay3},
        {cboCustomdateBeforeXDay, &TSMSConfig::CustomdateBeforeXDay},
        {bsSkinComboBox1, &TSMSConfig::CustomdateBeforeXDay1},
        {bsSkinComboBox2, &TSMSConfig::CustomdateBeforeXDay2},
    };
    for (const auto &[box, key] : boxes) {
        // Blocked so the new index does not reach the change slots, which would write the same
        // value back to config.ini.
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(RangeIndexOfDays(SmsConfig.*key));
    }
    for (QDoubleSpinBox *box : {edtjifen, edtjifen1}) {
        const QSignalBlocker blocker(box);
        box->setValue(box == edtjifen ? SmsConfig.JiFen : SmsConfig.JiFen1);
    }
    // A type of 0 shows as ticked. These boxes ignore mouse and focus, so they only show the
    // value.
    systemTimeBoxes[Expiry]->setChecked(SmsConfig.CustomdateType3 == 0);
    systemTimeBoxes[CustomDate]->setChecked(SmsConfig.CustomdateType == 0);
    systemTimeBoxes[CustomDate1]->setChecked(SmsConfig.CustomdateType1 == 0);
    systemTimeBoxes[CustomDate2]->setChecked(SmsConfig.CustomdateType2 == 0);
}

// Nothing resets m_numbersHidden, so numbers stay hidden for the page's lifetime. Import is
// disabled too, because it copies the sj values.
void TRemindersPage::HideNumbers()
{
    m_numbersHidden = true;
    for (int sheet = 0; sheet < SheetCount; ++sheet) {
        applyColumns(static_cast<Sheet>(sheet));
        importButtons[sheet]->setEnabled(false);
    }
}

void TRemindersPage::openList(Sheet sheet, int rangeCode)
{
    if (!dmSMS)
        return;
    // Rebinds first, in case the data module appeared after construction or a dataset now has
    // another model.
    BindLists();
    try {
        switch (sheet) {
        case Birthday:
            dmSMS->OpenBirthdayList(rangeCode);
            break;
        case Expiry:
            dmSMS->OpenExpiryList(rangeCode);
            break;
        case CustomDate:
            dmSMS->OpenCustomDateList(rangeCode);
            break;
        case CustomDate1:
            dmSMS->OpenCustomDate1List(rangeCode);
            break;
        case CustomDate2:
            dmSMS->OpenCustomDate2List(rangeCode);
            break;
        case Points:
            // Points ignores rangeCode and queries between the whole parts of the two bounds, in
            // the order the boxes hold them.
            dmSMS->OpenPointsListBetween(wholePart(edtjifen), wholePart(edtjifen1));
            break;
        case SheetCount:
            break;
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TRemindersPage::cboBirthdayRangeClick()
{
    openList(Birthday, cboBirthdayRange->currentIndex());
}

void TRemindersPage::storeRangeDays(QComboBox *box, int TSMSConfig::*key)
{
    // The index becomes days, so index 2 stores 7. On failure the box goes back to the stored days
    // with its signals blocked, so the slot does not run again.
    if (!storeSetting(key, RangeDaysOfIndex(box->currentIndex()))) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(RangeIndexOfDays(SmsConfig.*key));
    }
}

void TRemindersPage::bsSkinComboBox4Change()
{
    storeRangeDays(bsSkinComboBox4, &TSMSConfig::CustomdateBeforeXDay3);
}

void TRemindersPage::cboCustomdateBeforeXDayClick()
{
    storeRangeDays(cboCustomdateBeforeXDay, &TSMSConfig::CustomdateBeforeXDay);
    // Only this range box also reloads its list after storing. The other three wait for their own
    // "刷新".
    btnRefreshCustomDate->click();
}

void TRemindersPage::bsSkinComboBox1Change()
{
    storeRangeDays(bsSkinComboBox1, &TSMSConfig::CustomdateBeforeXDay1);
}

void TRemindersPage::bsSkinComboBox2Change()
{
    storeRangeDays(bsSkinComboBox2, &TSMSConfig::CustomdateBeforeXDay2);
}

void TRemindersPage::bsSkinButton77Click()
{
    openList(Expiry, bsSkinComboBox4->currentIndex());
}

void TRemindersPage::btnRefreshCustomDateClick()
{
    openList(CustomDate, cboCustomdateBeforeXDay->currentIndex());
}

void TRemindersPage::bsSkinButton69Click()
{
    openList(CustomDate1, bsSkinComboBox1->currentIndex());
}

void TRemindersPage::bsSkinButton72Click()
{
    openList(CustomDate2, bsSkinComboBox2->currentIndex());
}

void TRemindersPage::edtjifenChange()
{
    storePoints(edtjifen, &TSMSConfig::JiFen);
}

void TRemindersPage::edtjifen1Change()
{
    storePoints(edtjifen1, &TSMSConfig::JiFen1);
}

void TRemindersPage::storePoints(QDoubleSpinBox *box, int TSMSConfig::*key)
{
    // The whole part is stored, so 50.7 stores 50. On failure the box shows the stored int again
    // and its signal stays blocked.
    if (!storeSetting(key, wholePart(box))) {
        const QSignalBlocker blocker(box);
        box->setValue(SmsConfig.*key);
    }
}

void TRemindersPage::btnRefreshJifenClick()
{
    // The range code is unused for Points; openList reads the bounds from the boxes.
    openList(Points, 0);
}

void TRemindersPage::SelectAllClick(Sheet sheet)
{
    SelectAllGridRows(*grids[sheet]);
}

void TRemindersPage::ReminderSwitchClick(QCheckBox *box, bool TSMSConfig::*key)
{
    // clicked has already flipped the tick, so a refused right must put back the stored value.
    if (!Services().CheckRight(Right::ReminderSmsAndPoints,
                               QStringLiteral("您没有权限开启事件提醒短信，请联系管理。"))) {
        box->setChecked(SmsConfig.*key);
        return;
    }
    if (!storeSetting(key, box->isChecked()))
        box->setChecked(SmsConfig.*key);
}

void TRemindersPage::OpenReminderDialog(const QString &column)
{
    // The column is looked up in Openers, and an unknown column opens nothing.
    const OpenerDefinition *opener = FindOpener(column);
    if (!opener)
        return;
    QWidget *owner = window();
    if (opener->kind == DialogKind::Numbers) {
        TFmMobileSetup dialog(column, owner);
        vcl::ShowModal(&dialog);
        return;
    }
    const QString menu = QString::fromLatin1(opener->menu);
    QStringList items;
    QString prefix = QStringLiteral("<%");
    // Greeting texts insert contact fields, for example "<%联系人.姓名%>". Notice texts insert counts
    // and the date, and only the points notice menu adds "设定积分值".
    if (opener->kind == DialogKind::Greeting) {
        items = {QStringLiteral("姓名"), QStringLiteral("姓"), QStringLiteral("名"),
                 QStringLiteral("职位"), QStringLiteral("称呼")};
        prefix = QStringLiteral("<%联系人.");
    } else {
        if (menu == u"pmJiFen")
            items << QStringLiteral("设定积分值");
        items << QStringLiteral("个数") << QStringLiteral("系统当前日期");
    }
    TFmBirthdayMSG dialog(column, menu, items, prefix, owner);
    vcl::ShowModal(&dialog);
}

void TRemindersPage::MenuItem25Click()
{
    importSelected(false);
}

void TRemindersPage::MenuItem27Click()
{
    importSelected(true);
}

void TRemindersPage::importSelected(bool personalised)
{
    const auto sheet = static_cast<Sheet>(pcAutoSend->currentIndex());
    QTableView *grid = grids[sheet];
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    QModelIndexList selected = grid->selectionModel() ? grid->selectionModel()->selectedRows()
                                                      : QModelIndexList();
    // Needs a bound model and at least one selected row. Otherwise a hint is shown and nothing
    // changes on the SMS page.
    if (!model || selected.isEmpty()) {
        vcl::ShowMessage(QStringLiteral("你没有选择要导入的客户资料，可以右键全选！"));
        return;
    }
    TSmsTab *tab = smsTab();
    if (!tab)
        return;
    if (Services().ShowPage)
        Services().ShowPage(MainWindowPage::Sms);
    // The mode switches first, so its question can never empty the numbers added below.
    if (personalised)
        tab->bsSkinXFormButton15Click();
    else
        tab->bsSkinXFormButton1Click();
    TSmsSendPage *page = tab->sendPage;
    // If the mode did not change (for example, its question was declined), nothing is added.
    if (page->PersonalisedMode != personalised)
        return;
    // Sorted by row, so the numbers go in as the grid lists them rather than in click order.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // The stored number, never the text a hidden column would show.
    for (const QModelIndex &index : selected)
        page->lbTelphone->addItem(model->record(index.row()).value(QStringLiteral("sj")).toString());
    // Refreshes the number count shown on the send page after the additions.
    page->ShowTelCount();
}

void TRemindersPage::bsSkinDBGrid15DblClick(const QModelIndex &index)
{
    // Needs the editor service and an open, non-empty expiry dataset.
    if (!Services().EditExpiryMember || !dmSMS || !dmSMS->zdyadycent3.active()
        || dmSMS->zdyadycent3.isEmpty())
        return;
    // An invalid index has row -1, which is clamped to the first row.
    const int row = std::max(0, index.row());
    Services().EditExpiryMember(*window(),
                                dmSMS->zdyadycent3.value(row, QStringLiteral("id")).toInt());
}

void TRemindersPage::ExpiryLinkClick(int rangeCode)
{
    if (Services().ShowPage)
        Services().ShowPage(MainWindowPage::Events);
    pcAutoSend->setCurrentIndex(Expiry);
    // The list opens with the link's range even though the box is set afterwards.
    openList(Expiry, rangeCode);
    {
        // Blocked so setting the index does not run the change slot. The explicit call below then
        // stores the days once, even when the box already showed this range.
        const QSignalBlocker blocker(bsSkinComboBox4);
        bsSkinComboBox4->setCurrentIndex(rangeCode);
    }
    bsSkinComboBox4Change();
}
