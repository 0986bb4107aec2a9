/*
 * A four-page import dialog: choose a file, preview the source, map fields, then run. Pages are
 * moved by btnNextClick and btnLastClick, each with its own checks. The source is read through
 * openSource, sourceRow, sourceRowCount and sourceColumnCount. The mapping lives in lvDbCols
 * column 1, as the source column index under MappedColumnRole. An ImportDestination gives the
 * field captions, checks the mapping and runs the import. btnImportClick hands it an ImportRun
 * whose callbacks report progress, poll the stop flag and end the run. MemberImportDestination
 * stores the rows as members on dmSMS->connClient through RunMemberImport.
 */
#include "customers/member_import_wizard.h"

#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Counts source rows read for the preview, the title row included, so with chkFirstRow checked at
// most 99 data rows show.
constexpr int PreviewRows = 100;
// A line of many thousand fields would stall the window; the mapping needs far fewer.
constexpr int PreviewColumns = 200;
// Kept on column 1 of each lvDbCols line; an invalid value means the line is unmapped.
constexpr int MappedColumnRole = Qt::UserRole;

void ShowMissing(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
}

QLabel *PageTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QTableWidget *PreviewTable(const char *name, QWidget *parent)
{
    // Read-only, with no row numbers.
    auto *table = vcl::named(new QTableWidget(parent), name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    FitGridColumns(*table);
    return table;
}

void CopyTable(const QTableWidget &from, QTableWidget &to)
{
    // clear removes the old headers and items first. Each copied item is a clone, so the two
    // tables never share items.
    to.clear();
    to.setColumnCount(from.columnCount());
    to.setRowCount(from.rowCount());
    for (int column = 0; column < from.columnCount(); ++column) {
        if (const QTableWidgetItem *title = from.horizontalHeaderItem(column))
            to.setHorizontalHeaderItem(column, title->clone());
        to.setColumnWidth(column, from.columnWidth(column));
        for (int row = 0; row < from.rowCount(); ++row) {
            if (const QTableWidgetItem *cell = from.item(row, column))
                to.setItem(row, column, cell->clone());
        }
    }
}

// Members, in slices of SliceRows, each committed before the window handles its events.
class MemberImportDestination : public ImportDestination {
public:
    MemberImportDestination()
    {
        // Fields are read only when dmSMS exists and connClient is connected; otherwise the
        // mapping page lists no fields.
        if (dmSMS && dmSMS->connClient.connected())
            m_fields = MemberImportFields(dmSMS->connClient.database());
    }

    QStringList fieldCaptions() const override
    {
        QStringList captions;
        for (const ImportField &field : m_fields)
            captions.append(field.caption);
        return captions;
    }

    QString missingField(const std::vector<std::optional<int>> &mapping) const override
    {
        if (mapping.empty() || !mapping[0])
            return QStringLiteral("姓名不能为空。");
        if (mapping.size() < 2 || !mapping[1])
            return QStringLiteral("手机号码不能为空。");
        return QString();
    }

    // The whole run happens inside this call. Without dmSMS nothing is stored, but finished still
    // runs, so the window leaves its running state.
    void start(ImportRun run) override
    {
        if (dmSMS) {
            // SliceRows is raised to at least 1 before it reaches RunMemberImport.
            const MemberImportRun members{m_fields, run.mapping, run.target,
                                          std::max(1, TMemberImportWizard::SliceRows)};
            RunMemberImport(members, dmSMS->connClient, run.first, run.last, run.rowAt,
                            [&run](int count, const QStringList &log) {
                                run.report(count, log);
                                // The slice is committed: the window may handle its events,
                                // "停止" among them.
                                QCoreApplication::processEvents();
                                // The stop flag is read after events are handled, so a "停止" click
                                // takes effect only once the slice in progress is committed.
                                return !run.stopped();
                            });
        }
        run.finished();
    }

private:
    std::vector<ImportField> m_fields;
};

} // namespace

std::unique_ptr<ImportDestination> TMemberImportWizard::MemberDestination()
{
    return std::make_unique<MemberImportDestination>();
}

// destination must not be null, since it is used below for the field list and later for every
// check and run.
TMemberImportWizard::TMemberImportWizard(const QString &mapCaption,
                                         std::unique_ptr<ImportDestination> destination,
                                         QWidget *parent)
    : QDialog(parent), m_destination(std::move(destination))
{
    auto *layout = new QVBoxLayout(this);
    lblPageCaption = vcl::named(PageTitle(QString(), this), "lblPageCaption");
    layout->addWidget(lblPageCaption);
    pages = vcl::named(new QStackedWidget(this), "pcImport");
    // Pages are added in order 0 to 3, which are the indices that btnNextClick switches on.
    pages->addWidget(buildFilePage());
    pages->addWidget(buildSourcePage());
    pages->addWidget(buildMappingPage(mapCaption));
    pages->addWidget(buildImportPage());
    layout->addWidget(pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnLast = vcl::button(QStringLiteral("上一步"), "btnLast", this);
    btnNext = vcl::button(QStringLiteral("下一步"), "btnNext", this);
    btnFinish = vcl::button(QStringLiteral("完成"), "btnFinish", this);
    btnCancel = vcl::button(QStringLiteral("取消"), "btnCancel", this);
    for (QPushButton *button : {btnLast, btnNext, btnFinish, btnCancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    btnLast->setEnabled(false);
    // Finish stays off until setRunning(false) turns it on after a run has ended.
    btnFinish->setEnabled(false);
    resize(720, 520);

    using Self = TMemberImportWizard;
    // The connections come after the page builders, which are what create these buttons.
    connect(bsSkinSpeedButton1, &QPushButton::clicked, this, &Self::bsSkinSpeedButton1Click);
    connect(btnNext, &QPushButton::clicked, this, &Self::btnNextClick);
    connect(btnLast, &QPushButton::clicked, this, &Self::btnLastClick);
    connect(chkFirstRow, &QCheckBox::clicked, this, &Self::chkFirstRowClick);
    connect(bsSkinButton3, &QPushButton::clicked, this, &Self::bsSkinButton3Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &Self::bsSkinButton1Click);
    connect(bsSkinButton5, &QPushButton::clicked, this, &Self::bsSkinButton5Click);
    connect(bsSkinButton6, &QPushButton::clicked, this, &Self::bsSkinButton6Click);
    connect(btnImport, &QPushButton::clicked, this, &Self::btnImportClick);
    connect(btnStop, &QPushButton::clicked, this, &Self::btnStopClick);
    connect(btnFinish, &QPushButton::clicked, this, &Self::btnFinishClick);
    connect(btnCancel, &QPushButton::clicked, this, &Self::btnCancelClick);

    // One line per destination field, with column 1 empty until mapped.
    for (const QString &caption : m_destination->fieldCaptions())
        new QTreeWidgetItem(lvDbCols, QStringList{caption, QString()});
}

QWidget *TMemberImportWizard::buildFilePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(PageTitle(QStringLiteral("请选择要导入的文件"), page));
    auto *row = new QHBoxLayout;
    edtExcelFile = vcl::named(new QLineEdit(page), "edtExcelFile");
    // Read-only, so a path can only come from the file dialog.
    edtExcelFile->setReadOnly(true);
    bsSkinSpeedButton1 =
        vcl::button(QStringLiteral("选择要导入的文件"), "bsSkinSpeedButton1", page);
    row->addWidget(edtExcelFile, 1);
    row->addWidget(bsSkinSpeedButton1);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TMemberImportWizard::buildSourcePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_sourceArea = new QVBoxLayout;
    layout->addLayout(m_sourceArea);
    lvSampleData = PreviewTable("lvSampleData", page);
    layout->addWidget(lvSampleData, 1);
    chkFirstRow = vcl::named(new QCheckBox(QStringLiteral("第一行为标题行"), page), "chkFirstRow");
    // Checked by default, so row 0 is taken as the column titles.
    chkFirstRow->setChecked(true);
    layout->addWidget(chkFirstRow);
    return page;
}

QWidget *TMemberImportWizard::buildMappingPage(const QString &mapCaption)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(PageTitle(QStringLiteral("请选择对应字段"), page));
    auto *lists = new QHBoxLayout;
    lvDbCols = vcl::named(new QTreeWidget(page), "lvDbCols");
    lvDbCols->setRootIsDecorated(false);
    lvDbCols->setHeaderLabels({QStringLiteral("字段名"), QStringLiteral("对应源数据字段")});
    lvDbCols->setColumnWidth(0, 160);
    lvExcelCols = vcl::named(new QTreeWidget(page), "lvExcelCols");
    lvExcelCols->setRootIsDecorated(false);
    lvExcelCols->setHeaderLabels({QStringLiteral("目标字段名")});
    auto *buttons = new QVBoxLayout;
    bsSkinButton3 = vcl::button(mapCaption, "bsSkinButton3", page);
    bsSkinButton1 = vcl::button(QStringLiteral("取消对应"), "bsSkinButton1", page);
    bsSkinButton5 = vcl::button(QStringLiteral("自动对应"), "bsSkinButton5", page);
    bsSkinButton6 = vcl::button(QStringLiteral("全部取消"), "bsSkinButton6", page);
    buttons->addStretch();
    for (QPushButton *button : {bsSkinButton3, bsSkinButton1, bsSkinButton5, bsSkinButton6}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    lists->addWidget(lvDbCols, 3);
    lists->addLayout(buttons);
    lists->addWidget(lvExcelCols, 2);
    layout->addLayout(lists, 3);
    lvSampleData2 = PreviewTable("lvSampleData2", page);
    layout->addWidget(lvSampleData2, 2);
    return page;
}

QWidget *TMemberImportWizard::buildImportPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(PageTitle(QStringLiteral("执行导入"), page));
    auto *row = new QHBoxLayout;
    lblImportStatus = vcl::named(new QLabel(QStringLiteral("已导入 0 条。"), page),
                                 "lblImportStatus");
    btnImport = vcl::button(QStringLiteral("执行"), "btnImport", page);
    btnStop = vcl::button(QStringLiteral("停止"), "btnStop", page);
    btnStop->setEnabled(false);
    row->addWidget(lblImportStatus, 1);
    row->addWidget(btnImport);
    row->addWidget(btnStop);
    layout->addLayout(row);
    mmolog = vcl::named(new QPlainTextEdit(page), "mmolog");
    mmolog->setReadOnly(true);
    layout->addWidget(mmolog, 1);
    return page;
}

void TMemberImportWizard::setGroup(const QString &id, const QString &name)
{
    m_target = {id, name};
    m_groupName = name;
}

void TMemberImportWizard::showPage(int index)
{
    // Last is on except on page 0, and Next is off on the final page.
    pages->setCurrentIndex(index);
    btnLast->setEnabled(index > 0);
    btnNext->setEnabled(index < pages->count() - 1);
}

void TMemberImportWizard::bsSkinSpeedButton1Click()
{
    const QString fileName = vcl::OpenFileName(QStringLiteral("选择要导入的文件"), fileFilter());
    if (!fileName.isEmpty())
        edtExcelFile->setText(fileName);
}

void TMemberImportWizard::btnNextClick()
{
    switch (pages->currentIndex()) {
    case 0:
        if (edtExcelFile->text().isEmpty()) {
            vcl::MessageBox(QStringLiteral("请选择要导入的EXCEL文件。"), vcl::CaptionError,
                            vcl::Buttons::Ok, vcl::Icon::Error);
            return;
        }
        // The page changes only when openSource accepts the file.
        if (openSource(edtExcelFile->text()))
            showPage(1);
        return;
    case 1: {
        // sourceReady can keep the wizard on the source page.
        if (!sourceReady())
            return;
        // The mapping page shows its own copy of the preview.
        CopyTable(*lvSampleData, *lvSampleData2);
        lvExcelCols->clear();
        // Source columns are listed in preview order, so a list index is the source column index.
        // Only the first PreviewColumns columns can be mapped.
        for (int column = 0; column < lvSampleData->columnCount(); ++column) {
            const QTableWidgetItem *title = lvSampleData->horizontalHeaderItem(column);
            new QTreeWidgetItem(lvExcelCols, QStringList(title ? title->text() : QString()));
        }
        showPage(2);
        return;
    }
    case 2: {
        // The page changes only when the destination finds no required field missing.
        const QString missing = m_destination->missingField(mapping());
        if (!missing.isEmpty()) {
            ShowMissing(missing);
            return;
        }
        showPage(3);
        return;
    }
    default:
        return;
    }
}

void TMemberImportWizard::btnLastClick()
{
    if (pages->currentIndex() > 0)
        showPage(pages->currentIndex() - 1);
}

void TMemberImportWizard::chkFirstRowClick()
{
    refreshPreview();
}

void TMemberImportWizard::refreshPreview()
{
    lvSampleData->clear();
    const int columns = std::min(sourceColumnCount(), PreviewColumns);
    // With first set to 1, row 0 gives the captions and the data starts at row 1. Unchecked, three
    // columns are titled "列1", "列2" and "列3".
    const int first = chkFirstRow->isChecked() ? 1 : 0;
    const int last = std::min(sourceRowCount(), PreviewRows);
    lvSampleData->setColumnCount(columns);
    // A source with no rows and the title box checked gives last 0 and first 1, which is clamped
    // to 0 rows.
    lvSampleData->setRowCount(std::max(0, last - first));
    const ImportSourceRow titles = first ? sourceRow(0) : ImportSourceRow();
    QStringList captions;
    for (int column = 0; column < columns; ++column) {
        // value gives an empty caption for a title row shorter than the column count.
        captions.append(first ? titles.value(column)
                              : QStringLiteral("列") + QString::number(column + 1));
    }
    lvSampleData->setHorizontalHeaderLabels(captions);
    for (int row = first; row < last; ++row) {
        const ImportSourceRow fields = sourceRow(row);
        // A short row leaves its remaining cells empty.
        for (int column = 0; column < columns && column < fields.size(); ++column)
            lvSampleData->setItem(row - first, column, new QTableWidgetItem(fields[column]));
    }
}

void TMemberImportWizard::bsSkinButton3Click()
{
    QTreeWidgetItem *line = lvDbCols->currentItem();
    QTreeWidgetItem *source = lvExcelCols->currentItem();
    // Both the field line and the source column must be selected. Mapping again overwrites the
    // line, and one source column may feed several lines.
    if (!line || !source)
        return;
    line->setText(1, source->text(0));
    line->setData(1, MappedColumnRole, lvExcelCols->indexOfTopLevelItem(source));
}

void TMemberImportWizard::bsSkinButton1Click()
{
    if (QTreeWidgetItem *line = lvDbCols->currentItem()) {
        line->setText(1, QString());
        line->setData(1, MappedColumnRole, QVariant());
    }
}

void TMemberImportWizard::bsSkinButton5Click()
{
    const int count = std::min(lvDbCols->topLevelItemCount(), lvExcelCols->topLevelItemCount());
    for (int index = 0; index < count; ++index) {
        QTreeWidgetItem *line = lvDbCols->topLevelItem(index);
        line->setText(1, lvExcelCols->topLevelItem(index)->text(0));
        line->setData(1, MappedColumnRole, index);
    }
}

void TMemberImportWizard::bsSkinButton6Click()
{
    for (int index = 0; index < lvDbCols->topLevelItemCount(); ++index) {
        QTreeWidgetItem *line = lvDbCols->topLevelItem(index);
        line->setText(1, QString());
        line->setData(1, MappedColumnRole, QVariant());
    }
}

std::vector<std::optional<int>> TMemberImportWizard::mapping() const
{
    std::vector<std::optional<int>> lines;
    for (int index = 0; index < lvDbCols->topLevelItemCount(); ++index) {
        const QVariant column = lvDbCols->topLevelItem(index)->data(1, MappedColumnRole);
        // One entry per field line, in list order, so entry n belongs to destination field n.
        lines.push_back(column.isValid() ? std::optional<int>(column.toInt()) : std::nullopt);
    }
    return lines;
}

void TMemberImportWizard::setRunning(bool running)
{
    // Next stays off either way, since runs start only from the last page. After a run, Finish
    // becomes available.
    for (QPushButton *button : {btnLast, btnImport, btnFinish, btnCancel})
        button->setEnabled(!running);
    btnNext->setEnabled(false);
    btnStop->setEnabled(running);
}

void TMemberImportWizard::btnImportClick()
{
    // Resetting the flag lets a stopped import be run again.
    m_stop = false;
    setRunning(true);
    mmolog->clear();
    // Notes about the source open the log, ahead of the run's own lines.
    for (const QString &note : sourceNotes())
        mmolog->appendPlainText(note);
    ImportRun run;
    run.mapping = mapping();
    run.target = m_target;
    // The title row is skipped when checked, and last counts every source row, not just the
    // previewed ones.
    run.first = chkFirstRow->isChecked() ? 1 : 0;
    run.last = sourceRowCount();
    // Rows are read one at a time as the run asks for them, rather than loaded up front.
    run.rowAt = [this](int index) { return sourceRow(index); };
    run.report = [this](int count, const QStringList &log) {
        for (const QString &line : log)
            mmolog->appendPlainText(line);
        lblImportStatus->setText(QStringLiteral("已导入 %1 条。").arg(count));
    };
    run.stopped = [this] { return m_stop; };
    run.finished = [this] { runEnded(); };
    // For the member destination the run ends, finished included, before this call returns.
    m_destination->start(std::move(run));
}

void TMemberImportWizard::runEnded()
{
    setRunning(false);
    importEnded();
}

void TMemberImportWizard::btnStopClick()
{
    // Only sets the flag; stopped reads it between slices.
    m_stop = true;
}

void TMemberImportWizard::btnFinishClick()
{
    accept();
}

void TMemberImportWizard::btnCancelClick()
{
    reject();
}

void TMemberImportWizard::reject()
{
    // While a run is going, btnStop is on, so Escape cannot close the dialog in the middle of an
    // import.
    if (!btnStop->isEnabled())
        QDialog::reject();
}
