/*
 * A dialog that picks a JPEG file, uploads it to the provider and exposes the returned address,
 * plus helpers to build an img element and to read one element out of the upload reply. The steps
 * run in a fixed order: choosing a file puts its path in Label2 and enables upload; a successful
 * upload replaces that path with the returned http or https address and enables confirm; confirm
 * accepts. Label2 is the shared state, holding first the path and then the address. pictureUrl
 * returns it only while confirm is enabled, so a caller gets an empty string unless the last
 * upload succeeded.
 */
#include "messaging/webmsg/TFsctpwj.h"

#include "core/provider_state.h"
#include "messaging/partner_upload.h"
#include "platform/vcl/dialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

QString ImageElement(const QString &url)
{
    // Escaping keeps a quote or ampersand in the address from ending the attribute; `a&b` becomes
    // `a&amp;b`.
    return QStringLiteral("<img alt=\"\" src=\"") + url.toHtmlEscaped() + QStringLiteral("\" />");
}

// Plain text search with no XML parsing. For reply `<code> 0000 </code>` and name `Code`, the
// case-insensitive match finds `<code>`, `from` points just after it, the text up to `</code>` is
// ` 0000 `, and trimming returns `0000`.
QString UploadReplyElement(const QString &reply, const QString &name)
{
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    // Only the first occurrence of the element counts.
    const qsizetype start = reply.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = reply.indexOf(close, from, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    return reply.mid(from, end - from).trimmed();
}

TFsctpwj::TFsctpwj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fsctpwj"));
    setWindowTitle(QStringLiteral("图片上传"));
    resize(460, 180);
    // Closing the window any other way than through confirm therefore reads as Rejected.
    setResult(QDialog::Rejected);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("允许上传的图片格式：jpg、jpeg，图片大小不超过50KB。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: green;"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label1);
    layout->addWidget(Label2, 1);
    auto *buttons = new QHBoxLayout;
    const auto make = [this](const QString &caption, const char *name) {
        auto *created = new QPushButton(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    bsSkinButton158 = make(QStringLiteral("选择图片文件"), "bsSkinButton158");
    bsSkinButton1 = make(QStringLiteral("上传"), "bsSkinButton1");
    bsSkinButton2 = make(QStringLiteral("确认插入图片"), "bsSkinButton2");
    bsSkinButton3 = make(QStringLiteral("取消"), "bsSkinButton3");
    // Upload waits for a chosen file, and confirm waits for a successful upload.
    bsSkinButton1->setEnabled(false);
    bsSkinButton2->setEnabled(false);
    for (QPushButton *command : {bsSkinButton158, bsSkinButton1, bsSkinButton2, bsSkinButton3})
        buttons->addWidget(command);
    layout->addLayout(buttons);
    connect(bsSkinButton158, &QPushButton::clicked, this, &TFsctpwj::bsSkinButton158Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFsctpwj::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFsctpwj::bsSkinButton2Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &TFsctpwj::bsSkinButton3Click);
}

void TFsctpwj::bsSkinButton158Click()
{
    const QString path =
        vcl::OpenFileName(QStringLiteral("打开图片"), QStringLiteral("图片文件 (*.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    // A file of exactly PictureUploadLimit bytes passes; one byte more is refused and the dialog's
    // state is left unchanged.
    if (QFileInfo(path).size() > PictureUploadLimit) {
        vcl::MessageBox(QStringLiteral("文件超过50KB，不能上传。"), vcl::CaptionNotice);
        return;
    }
    Label2->setText(path);
    bsSkinButton1->setEnabled(true);
    // Label2 now holds a path, not an address, so any earlier upload can no longer be confirmed.
    bsSkinButton2->setEnabled(false);
}

void TFsctpwj::bsSkinButton1Click()
{
    QString reply;
    try {
        // Label2 still holds the chosen file's path at this point. A thrown error shows its text
        // and leaves the buttons as they were.
        reply = PostPartnerFileUpload(GatewayState.ApiLoginName, GatewayState.ApiPassword,
                                      Label2->text());
    } catch (const std::exception &error) {
        vcl::ShowError(QString::fromStdString(error.what()));
        return;
    }
    const QString url = UploadReplyElement(reply, QStringLiteral("Url"));
    const QString scheme = QUrl(url).scheme();
    // Any code but `0000`, including a missing Code element, counts as a failure and shows the
    // reply's Message.
    if (UploadReplyElement(reply, QStringLiteral("Code")) != u"0000") {
        bsSkinButton2->setEnabled(false);
        vcl::MessageBox(UploadReplyElement(reply, QStringLiteral("Message")), vcl::CaptionNotice);
        return;
    }
    // An empty or missing Url parses with an empty scheme and is refused here too.
    if (scheme != u"http" && scheme != u"https") {
        bsSkinButton2->setEnabled(false);
        vcl::MessageBox(QStringLiteral("图片地址无效，不能插入：") + url, vcl::CaptionNotice);
        return;
    }
    Label2->setText(url);
    bsSkinButton2->setEnabled(true);
}

void TFsctpwj::bsSkinButton2Click()
{
    accept();
}

void TFsctpwj::bsSkinButton3Click()
{
    reject();
}

QString TFsctpwj::pictureUrl() const
{
    // Confirm is enabled only after a successful upload, so this returns an address or nothing.
    return bsSkinButton2->isEnabled() ? Label2->text() : QString();
}
