/*
 * A dialog for numbers pasted or typed one per line. On "导入" it splits the memo text, hands the
 * lines to the callback given at construction, shows the import result and closes as accepted.
 * "取消" rejects without calling back.
 */
#include "messaging/number_lists/TFmImportFromClipboard.h"

#include "core/import_text.h"
#include "messaging/number_lists/number_list_imports.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFmImportFromClipboard::TFmImportFromClipboard(
    std::function<void(const QStringList &)> importLines, QWidget *parent)
    : QDialog(parent), m_importLines(std::move(importLines))
{
    setObjectName(QStringLiteral("FmImportFromClipboard"));
    setWindowTitle(QStringLiteral("从剪粘板导入"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("信息接收号码："), this));
    mmoPhonenumbers = new QPlainTextEdit(this);
    mmoPhonenumbers->setObjectName(QStringLiteral("mmoPhonenumbers"));
    layout->addWidget(mmoPhonenumbers, 1);
    layout->addWidget(new QLabel(QStringLiteral("注：每行写一个号码，每个号码末尾回车。"), this));
    auto *buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnImport, &QPushButton::clicked, this, &TFmImportFromClipboard::btnImportClick);
    // Cancel only rejects; the callback never sees the memo.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 400);
}

void TFmImportFromClipboard::btnImportClick()
{
    const QString text = mmoPhonenumbers->toPlainText();
    // Text of only whitespace counts as empty: an error box appears and the dialog stays open for
    // editing.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("输入内容为空。"), vcl::CaptionNotice, vcl::Buttons::Ok,
                        vcl::Icon::Error);
        return;
    }
    // Only `lines.lines` reach the callback. ShowImportResult receives the whole split result to
    // report on.
    const ImportTextLines lines = SplitImportText(text);
    // With no callback nothing is imported, yet the result is still shown and the dialog still
    // closes as accepted.
    if (m_importLines)
        m_importLines(lines.lines);
    ShowImportResult(QStringLiteral("导入完毕。"), lines);
    accept();
}
