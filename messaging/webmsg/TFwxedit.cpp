/*
 * A modal HTML editor that hosts the page built into the program in a web view and drives it only
 * through JavaScript on that page's elements. m_ready, set from loadFinished, guards every script
 * call, so inserting and fetching do nothing until the page has loaded. Memo7 carries the HTML
 * both ways: a caller fills it before showing the dialog, a finished load pushes it into the page,
 * and fetchHtml writes the page's HTML back into it before "确认" accepts. "插入图片" runs TFsctpwj and
 * inserts the returned address as an img element; "预览" fetches the HTML and shows it in TFwxshow.
 */
#include "messaging/webmsg/TFwxedit.h"

#include "messaging/webmsg/TFsctpwj.h"
#include "messaging/webmsg/TFwxshow.h"
#include "messaging/webmsg/web_engine_pages.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

using vcl::button;

// A JavaScript string literal of the text.
QString scriptString(const QString &text)
{
    // Wrapping the text in a one-element JSON array and cutting off the brackets leaves a quoted,
    // escaped literal: for text `a"b` the array is `["a\"b"]` and the result is `"a\"b"`. toJson
    // yields UTF-8, hence fromUtf8.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QUrl WebEditorPageUrl()
{
    return QUrl(QStringLiteral("qrc:/webmsg/wxedit.html"));
}

TFwxedit::TFwxedit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fwxedit"));
    setWindowTitle(QStringLiteral("网信编辑器"));
    resize(760, 560);
    // Closing by the window button then reports Rejected.
    setResult(QDialog::Rejected);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bsSkinButton158 = button(QStringLiteral("查看HTML代码"), "bsSkinButton158", this);
    bsSkinButton161 = button(QStringLiteral("插入图片"), "bsSkinButton161", this);
    bsSkinButton3 = button(QStringLiteral("预览"), "bsSkinButton3", this);
    bsSkinButton1 = button(QStringLiteral("确认"), "bsSkinButton1", this);
    bsSkinButton2 = button(QStringLiteral("取消"), "bsSkinButton2", this);
    for (QPushButton *command : {bsSkinButton158, bsSkinButton161, bsSkinButton3})
        bar->addWidget(command);
    bar->addStretch();
    bar->addWidget(bsSkinButton1);
    bar->addWidget(bsSkinButton2);
    layout->addLayout(bar);

    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    WebBrowser1 = new QWebEngineView(bsSkinPageControl1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setPage(new LockedWebPage(WebEditorPageUrl(), WebBrowser1));
    // The page built into the program shows the pictures uploaded to the provider.
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          true);
    Memo7 = new QPlainTextEdit(bsSkinPageControl1);
    Memo7->setObjectName(QStringLiteral("Memo7"));
    bsSkinPageControl1->addTab(WebBrowser1, QStringLiteral("网页编辑器"));
    bsSkinPageControl1->addTab(Memo7, QStringLiteral("HTML代码"));
    layout->addWidget(bsSkinPageControl1, 1);

    // Connected before the load starts at the end of the constructor, so the first loadFinished is
    // not missed.
    connect(WebBrowser1, &QWebEngineView::loadFinished, this,
            &TFwxedit::WebBrowser1DownloadComplete);
    connect(bsSkinButton158, &QPushButton::clicked, this, &TFwxedit::bsSkinButton158Click);
    connect(bsSkinButton161, &QPushButton::clicked, this, &TFwxedit::bsSkinButton161Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFwxedit::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFwxedit::bsSkinButton2Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &TFwxedit::bsSkinButton3Click);
    WebBrowser1->load(WebEditorPageUrl());
}

void TFwxedit::WebBrowser1DownloadComplete(bool ok)
{
    // A failed load clears the flag, so later inserts and fetches do nothing until a load
    // succeeds.
    m_ready = ok;
    // Runs on every successful load, so whatever Memo7 holds is inserted again each time the page
    // reloads.
    if (ok && !Memo7->toPlainText().isEmpty())
        insertHtml(Memo7->toPlainText());
}

void TFwxedit::insertHtml(const QString &html)
{
    if (!m_ready)
        return;
    // The HTML goes in as a script literal, so its quotes and line breaks cannot end the script
    // early.
    WebBrowser1->page()->runJavaScript(
        QStringLiteral("document.getElementById('zhtml').value = %1;"
                       "document.getElementById('insertHtml').click();")
            .arg(scriptString(html)));
}

void TFwxedit::fetchHtml(std::function<void(const QString &html)> done)
{
    if (!m_ready)
        return;
    // The result arrives asynchronously and may come after the dialog is gone; the guard then
    // drops it.
    QPointer<TFwxedit> self(this);
    // runJavaScript hands back the value of the last statement, which is zhtml's value after
    // getHtml has been clicked.
    WebBrowser1->page()->runJavaScript(
        QStringLiteral("document.getElementById('getHtml').click();"
                       "document.getElementById('zhtml').value;"),
        [self, done = std::move(done)](const QVariant &value) {
            if (!self)
                return;
            self->Memo7->setPlainText(value.toString());
            emit self->htmlFetched();
            // `done` runs after Memo7 is updated and htmlFetched is emitted, so a caller that
            // accepts here leaves Memo7 holding the current HTML.
            done(value.toString());
        });
}

void TFwxedit::bsSkinButton158Click()
{
    // Only refreshes Memo7, the HTML code tab, from the page.
    fetchHtml([](const QString &) {});
}

void TFwxedit::bsSkinButton161Click()
{
    if (!m_ready)
        return;
    // Stack-allocated, so it is destroyed when this handler returns.
    TFsctpwj upload(this);
    // Nothing is inserted again when the page reports another load.
    Memo7->clear();
    if (vcl::ShowModal(&upload) != QDialog::Accepted)
        return;
    // pictureUrl is non-empty here, because the upload dialog accepts only through its confirm
    // button.
    insertHtml(ImageElement(upload.pictureUrl()));
}

void TFwxedit::bsSkinButton1Click()
{
    // The dialog closes once the HTML is back, not before.
    QPointer<TFwxedit> self(this);
    // Before the page has loaded, fetchHtml does nothing and the dialog stays open.
    fetchHtml([self](const QString &) {
        if (self)
            self->accept();
    });
}

void TFwxedit::bsSkinButton2Click()
{
    reject();
}

void TFwxedit::bsSkinButton3Click()
{
    QPointer<TFwxedit> self(this);
    fetchHtml([self](const QString &html) {
        if (self)
            TFwxshow::Show(html, self);
    });
}
