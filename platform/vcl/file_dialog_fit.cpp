#include "platform/vcl/file_dialog_fit.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace vcl {
namespace {

// Qt names folders "Folder" and files by their MIME type's comment, English wherever no
// translation is installed.
class ChineseFileTypes final : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral("文件");
    }
};

// Shared by every dialog and never deleted: a model's gathering thread may still ask it while
// its dialog goes.
QAbstractFileIconProvider *fileTypes()
{
    static auto *const provider = new ChineseFileTypes;
    return provider;
}

constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// Qt writes sizes and dates in the machine's locale ("8 bytes", "14 Dec 2026"): here files'
// sizes are in Chinese and dates in the program's form, whatever the machine. Sorting stays
// the file model's own, by the values.
class ProgramFormats final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files
            || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn)
            return files->lastModified(source).toString(DateFormat);
        // A folder's size stays as the model shows it (no text).
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(files->size(source));
    }
};

// Widens the size, type and date columns to their texts and, when it widened one or the dialog
// has just shown, the dialog as far as the screen allows so that every column is in view; never
// narrows what the user widened.
void widenColumns(QTreeView &view, bool justShown)
{
    // The widest of the digits is a guess of the widest date before any row is there.
    const QString widestDate = QDateTime(QDate(2028, 12, 28), QTime(20, 58)).toString(DateFormat);
    const int textMargins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    QHeaderView *header = view.header();
    bool widened = false;
    for (const int column : {SizeColumn, TypeColumn, DateColumn}) {
        int wanted = static_cast<const QAbstractItemView &>(view).sizeHintForColumn(column);
        if (column == DateColumn)
            wanted = std::max(wanted, view.fontMetrics().horizontalAdvance(widestDate) + textMargins);
        if (header->sectionSize(column) < wanted) {
            header->resizeSection(column, wanted);
            widened = true;
        }
    }
    const int overflow = header->length() - view.viewport()->width();
    QWidget *dialog = view.window();
    if ((!widened && !justShown) || overflow <= 0 || !dialog->screen())
        return;
    const int frame = dialog->frameGeometry().width() - dialog->width();
    const int room = dialog->screen()->availableGeometry().width() - frame;
    const int width = std::min(dialog->width() + overflow, room);
    if (width > dialog->width())
        dialog->resize(width, dialog->height());
}

// Widens the side bar to its widest place: Qt sizes it by its first, and the home folder's name
// below it was cut. The files' side gives the room; widenColumns then widens the dialog.
void widenSidebar(QWidget &dialog)
{
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() != 2 || splitter->widget(0) != sidebar)
        return;
    const QScrollBar *bar = sidebar->verticalScrollBar();
    const int wanted = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth()
                       + (bar->isVisible() ? bar->width() : 0);
    QList<int> sizes = splitter->sizes();
    if (sizes[0] >= wanted)
        return;
    sizes[1] = std::max(0, sizes[1] - (wanted - sizes[0]));
    sizes[0] = wanted;
    splitter->setSizes(sizes);
}

// Widens the columns each time the dialog shows (its font and style are final then) and after
// rows come or change, once for each burst.
class ColumnFitter final : public QObject {
public:
    ColumnFitter(QFileDialog &dialog, QTreeView &view) : QObject(&view)
    {
        m_refit.setSingleShot(true);
        m_refit.setInterval(0);
        // A hidden dialog's sizes are not yet its own: rows that come before it shows wait.
        connect(&m_refit, &QTimer::timeout, &view, [this, &view] {
            if (!view.isVisible())
                return;
            if (m_justShown)
                widenSidebar(*view.window());
            widenColumns(view, std::exchange(m_justShown, false));
        });
        dialog.installEventFilter(this);
        if (QAbstractItemModel *model = view.model()) {
            connect(model, &QAbstractItemModel::rowsInserted, &m_refit,
                    qOverload<>(&QTimer::start));
            connect(model, &QAbstractItemModel::dataChanged, &m_refit,
                    qOverload<>(&QTimer::start));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            m_justShown = true;
            m_refit.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer m_refit;
    bool m_justShown = false;
};

} // namespace

void FitFileDialog(QFileDialog &dialog)
{
    dialog.setIconProvider(fileTypes());
    dialog.setStyleSheet(QStringLiteral("QToolButton { padding: 1px; }"));
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    dialog.setProxyModel(new ProgramFormats(&dialog));
    new ColumnFitter(dialog, *view);
}

} // namespace vcl
