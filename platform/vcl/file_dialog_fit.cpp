#include "platform/vcl/file_dialog_fit.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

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

constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

// Widens the type and date columns to their texts, and the dialog as far as the screen allows
// so that they stay in view; never narrows what the user widened.
void widenColumns(QTreeView &view)
{
    // The model writes dates in the system's short format; the widest of its digits is a guess
    // of the widest date before any row is there.
    const QString widestDate = QLocale::system().toString(
        QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
    const int textMargins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    QHeaderView *header = view.header();
    bool widened = false;
    for (const int column : {TypeColumn, DateColumn}) {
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
    if (!widened || overflow <= 0 || !dialog->screen())
        return;
    const int frame = dialog->frameGeometry().width() - dialog->width();
    const int room = dialog->screen()->availableGeometry().width() - frame;
    const int width = std::min(dialog->width() + overflow, room);
    if (width > dialog->width())
        dialog->resize(width, dialog->height());
}

} // namespace

void FitFileDialog(QFileDialog &dialog)
{
    dialog.setIconProvider(fileTypes());
    dialog.setStyleSheet(QStringLiteral("QToolButton { padding: 1px; }"));
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    // Once the dialog shows (its font and style are final then) and after rows come or change,
    // once for each burst.
    auto *refit = new QTimer(view);
    refit->setSingleShot(true);
    refit->setInterval(0);
    QObject::connect(refit, &QTimer::timeout, view, [view] { widenColumns(*view); });
    refit->start();
    if (QAbstractItemModel *model = view->model()) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, refit,
                         qOverload<>(&QTimer::start));
        QObject::connect(model, &QAbstractItemModel::dataChanged, refit,
                         qOverload<>(&QTimer::start));
    }
}

} // namespace vcl
