/*
 * Binds the controls of one number list to its commands and runs filter threads against that list.
 * Each NumberListCommands registers itself by kind so that imports can find their target list. It
 * watches the edit and the import button through an event filter and wires the page's buttons to
 * its handlers. Starting a filter sets the busy flag of its family and disables the page. The
 * thread's queued signals then remove items by index and report the removed numbers, and its
 * finished signal clears the flag and restores the page.
 */
#include "messaging/number_lists/number_list_commands.h"

#include "core/main_window_state.h"
#include "messaging/number_lists/TFmInvalidPhone.h"
#include "messaging/number_lists/number_filters.h"
#include "platform/vcl/dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

#include <algorithm>

namespace {

const QString NotFoundText = QStringLiteral("未发现任何号码。");
const QString OfferDeleteText = QStringLiteral("此号码在号码列表里面，你想删除这个号码吗？");

// Maps each kind to its live list; a QPointer turns null once its object is deleted, so
// NumberListOfKind then returns null.
QHash<int, QPointer<NumberListCommands>> &ListsByKind()
{
    static QHash<int, QPointer<NumberListCommands>> lists;
    return lists;
}

// Holds the threads started by startFilter; entries go null after deleteLater and are pruned on
// the next start or stop.
QList<QPointer<TNumberFilterThread>> &RunningFilters()
{
    static QList<QPointer<TNumberFilterThread>> threads;
    return threads;
}

// Row of the item whose whole text is the number, letter case ignored; -1 when none.
int RowOf(const QListWidget *list, const QString &number)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().compare(number, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void Warn(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Warning);
}

} // namespace

NumberListCommands::NumberListCommands(const NumberListControls &controls, QObject *parent)
    : QObject(parent), m_controls(controls)
{
    // A later list of the same kind replaces the earlier one in the registry.
    ListsByKind().insert(m_controls.kind, this);
    connectControls();
}

NumberListCommands::~NumberListCommands()
{
    // Removes the entry only if it still points here, so deleting an older list of a kind does not
    // unregister a newer one.
    if (ListsByKind().value(m_controls.kind) == this)
        ListsByKind().remove(m_controls.kind);
}

NumberListCommands *NumberListOfKind(int kind)
{
    return ListsByKind().value(kind);
}

void NumberListCommands::connectControls()
{
    // Every control is optional; a null one is simply not wired.
    if (m_controls.edit)
        m_controls.edit->installEventFilter(this);
    if (m_controls.importButton)
        m_controls.importButton->installEventFilter(this);
    if (m_controls.inputButton)
        connect(m_controls.inputButton, &QAbstractButton::clicked, this,
                &NumberListCommands::InputClick);
    if (m_controls.deleteButton)
        connect(m_controls.deleteButton, &QAbstractButton::clicked, this,
                &NumberListCommands::DeleteClick);
    if (m_controls.clearButton)
        connect(m_controls.clearButton, &QAbstractButton::clicked, this,
                &NumberListCommands::ClearClick);
    if (m_controls.duplicateFilterButton)
        connect(m_controls.duplicateFilterButton, &QAbstractButton::clicked, this,
                &NumberListCommands::FilterDuplicateClick);
    if (m_controls.exportButton)
        connect(m_controls.exportButton, &QAbstractButton::clicked, this,
                &NumberListCommands::ExportClick);
}

bool NumberListCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Records this list as the target of the next import; the filter returns false below, so the
    // button still handles the event.
    if (watched == m_controls.importButton && event->type() == QEvent::FocusIn)
        MainWindowState.ImportTargetList = m_controls.kind;
    // A press of the menu button opens its menu without moving the focus by itself.
    if (watched == m_controls.importButton && event->type() == QEvent::MouseButtonPress)
        MainWindowState.ImportTargetList = m_controls.kind;
    if (watched != m_controls.edit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The return value decides whether the edit sees the key at all.
        return EditKeyPress(key->key(), key->text());
    }
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        EditKeyUp();
    return false;
}

bool NumberListCommands::EditKeyPress(int key, const QString &text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        InputClick();
        return true;
    }
    // Example: with 10 digits present the eleventh key passes; with 11 present every key but Enter
    // is swallowed until key release moves the number out.
    if (m_controls.edit->text().size() > 10)
        return true;
    if (key == Qt::Key_Backspace)
        return false;
    const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    return !digit;
}

void NumberListCommands::EditKeyUp()
{
    QLineEdit *edit = m_controls.edit;
    QCheckBox *query = m_controls.queryBox;
    // On release, an 11-character text is looked up when the query box is shown and ticked (the
    // box is then unticked); otherwise it is appended to the list as it stands and the edit is
    // cleared.
    if (query && !query->isHidden() && query->isChecked() && edit->text().size() == 11) {
        LookUp(edit);
        query->setChecked(false);
    } else if (edit->text().size() == 11) {
        m_controls.list->addItem(edit->text());
        edit->clear();
    }
    ShowCount();
}

void NumberListCommands::InputClick()
{
    QLineEdit *edit = m_controls.edit;
    const QString number = edit->text().trimmed();
    if (number.isEmpty()) {
        Warn(QStringLiteral("手机号码为空。"));
        return;
    }
    // Duplicates are matched on the whole text, case ignored, against every row.
    if (RowOf(m_controls.list, number) >= 0) {
        Warn(QStringLiteral("该号码已存在。"));
        return;
    }
    m_controls.list->addItem(edit->text());
    edit->clear();
    // Focus returns to the edit, ready for the next number.
    edit->setFocus();
    ShowCount();
}

void NumberListCommands::LookUp(QLineEdit *searchEdit)
{
    const int row = RowOf(m_controls.list, searchEdit->text());
    if (row < 0) {
        Warn(NotFoundText);
        return;
    }
    // Only an explicit Yes deletes; No leaves both the list and the edit unchanged.
    if (vcl::MessageBox(OfferDeleteText, vcl::CaptionQuestion, vcl::Buttons::YesNo,
                        vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    delete m_controls.list->takeItem(row);
    searchEdit->clear();
    ShowCount();
}

void NumberListCommands::DeleteClick()
{
    QListWidget *list = m_controls.list;
    QList<int> rows;
    // Collects the rows of all selected items in selection order, which need not be ascending.
    for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty()) {
        Warn(QStringLiteral("未选择任何号码。"));
        return;
    }
    // From the last index down, so the rows still to go keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // E.g. with rows 1 and 4 selected, row 4 goes first, so row 1 still names the same item.
    for (int row : rows)
        delete list->takeItem(row);
    ShowCount();
}

void NumberListCommands::ClearClick()
{
    // Only Yes clears the list.
    if (vcl::MessageBox(QStringLiteral("确定要清空吗？"), vcl::CaptionNotice, vcl::Buttons::YesNo,
                        vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    m_controls.list->clear();
    ShowCount();
}

void NumberListCommands::FilterChineseClick()
{
    QStringList kept;
    for (int row = 0; row < m_controls.list->count(); ++row) {
        QString number;
        // Example: "138-0013 8000a" becomes "1380013 8000"; the kept characters keep their order.
        for (QChar character : m_controls.list->item(row)->text()) {
            if ((character >= u'0' && character <= u'9') || character == u' '
                || character == u'.' || character == u'\b')
                number.append(character);
        }
        kept.append(number);
    }
    // The list is rebuilt from the stripped texts, so the selection is lost and an item stripped
    // to nothing stays as an empty row.
    m_controls.list->clear();
    m_controls.list->addItems(kept);
    ShowCount();
}

void NumberListCommands::ExportClick()
{
    QString fileName = vcl::SaveFileName(QStringLiteral("导出当前号码到文本"), QString(),
                                         QStringLiteral("文本文件(*.txt)"));
    if (fileName.isEmpty())
        return;
    // A name without an extension gets ".txt"; a dot in a folder's name does not count.
    if (!QFileInfo(fileName).fileName().contains(u'.'))
        fileName += QStringLiteral(".txt");
    // Each item becomes one UTF-8 line ending in a newline, the last item included.
    QByteArray content;
    for (int row = 0; row < m_controls.list->count(); ++row)
        content += m_controls.list->item(row)->text().toUtf8() + '\n';
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        vcl::MessageBox(QStringLiteral("导出失败，无法写入文件：%1").arg(fileName),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
    }
}

void NumberListCommands::AppendNumbers(const QStringList &numbers)
{
    m_controls.list->addItems(numbers);
    ShowCount();
}

void NumberListCommands::ShowCount()
{
    // Without a count panel, the count is simply not shown.
    if (m_controls.countPanel)
        m_controls.countPanel->setText(
            QStringLiteral("共 %1 条。").arg(m_controls.list->count()));
}

static QStringList ListTexts(const QListWidget *list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

void NumberListCommands::FilterDuplicateClick()
{
    // The thread gets a copy of the texts, so the list itself is touched only by the queued
    // callbacks.
    startFilter(new TFilterDuplicateObj(ListTexts(m_controls.list)),
                MainWindowState.FilterDuplicateBusy, [this] { FilterDuplicateTerminate(); });
}

void NumberListCommands::FilterInvalidClick(InvalidNumberRule rule, bool &busy)
{
    const QStringList numbers = ListTexts(m_controls.list);
    // If the family is busy, this returns without starting anything.
    if (busy)
        return;
    // busy is captured by reference, so the flag must outlive the thread.
    const auto terminate = [this, &busy] { FilterInvalidTerminate(busy); };
    if (rule == InvalidNumberRule::Voice)
        startFilter(new TFilterInValidObjyydx(1, numbers), busy, terminate);
    else
        startFilter(new TFilterInValidObj(1, numbers), busy, terminate);
}

void NumberListCommands::startFilter(TNumberFilterThread *thread, bool &busy,
                                     std::function<void()> terminate)
{
    // A refused start deletes the thread it was given, so callers can always pass a new one.
    if (busy) {
        delete thread;
        return;
    }
    busy = true;
    // The page stays disabled until the thread's finished signal runs terminate.
    if (m_controls.enableControls)
        m_controls.enableControls(false);
    // Only a record of the last start: each filter removes from the list it was started on.
    MainWindowState.FilterListKind = m_controls.kind;
    QWidget *owner = m_controls.list->window();
    // The thread emits from its own thread while this object lives in the user-interface thread,
    // so these connections are queued and run in emit order: the removals first, then the report.
    connect(thread, &TNumberFilterThread::OnItemFound, this,
            &NumberListCommands::RemoveFilteredPhone);
    connect(thread, &TNumberFilterThread::OnFilterDone, this,
            [owner = QPointer<QWidget>(owner)](int kind, const QStringList &removed) {
                GetInvalidPhone(owner, kind, removed);
            });
    connect(thread, &QThread::finished, this, std::move(terminate));
    // Both finished slots run on the user-interface thread after run returns, terminate first and
    // then the deletion of the thread object.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Evaluated once per process, on the first start, so the quit hook is connected only once.
    static const bool stopsAtQuit = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &StopNumberFilters);
        return true;
    }();
    Q_UNUSED(stopsAtQuit);
    // Dead entries are dropped before the new thread is recorded.
    RunningFilters().removeAll(nullptr);
    RunningFilters().append(thread);
    thread->start();
}

void NumberListCommands::FilterInvalidTerminate(bool &busy)
{
    // Also reached after an interrupted filter, since finished fires either way.
    busy = false;
    if (m_controls.enableControls)
        m_controls.enableControls(true);
    ShowCount();
}

void NumberListCommands::FilterDuplicateTerminate()
{
    FilterInvalidTerminate(MainWindowState.FilterDuplicateBusy);
}

void NumberListCommands::RemoveFilteredPhone(int index, const QString &number)
{
    // The list is locked while its filter runs; an item that moved anyway is left alone.
    QListWidget *list = m_controls.list;
    // Example: the filter reports index 5 with "13800000000"; if the list now has only 5 items, or
    // row 5 holds another text, nothing is deleted.
    if (index < list->count() && list->item(index)->text() == number)
        delete list->takeItem(index);
}

void NumberListCommands::GetInvalidPhone(QWidget *owner, int kind,
                                         const QStringList &removedNumbers)
{
    // Kind 1 means an invalid-number filter and any other kind the duplicate filter, both here and
    // in the title.
    if (removedNumbers.isEmpty()) {
        vcl::MessageBox(kind == 1 ? QStringLiteral("没有非法的手机号码。")
                                  : QStringLiteral("没有重复的手机号码。"),
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
        return;
    }
    // The shared dialog is reused; owner matters only when the dialog must be created.
    TFmInvalidPhone *form = TFmInvalidPhone::Instance(owner);
    form->setWindowTitle(kind == 1 ? QStringLiteral("过滤掉的非法号码")
                                   : QStringLiteral("过滤掉的重复号码"));
    form->ShowNumbers(removedNumbers);
    vcl::ShowModal(form);
}

void StopNumberFilters()
{
    // wait blocks until each thread's run returns; the threads check for interruption once per
    // item.
    for (const QPointer<TNumberFilterThread> &thread : RunningFilters()) {
        if (thread) {
            thread->requestInterruption();
            thread->wait();
        }
    }
    // Threads already deleted leave null entries, which are dropped here.
    RunningFilters().removeAll(nullptr);
}
