/*
 * A preview dialog that shows given HTML in a web view with JavaScript off, with a close button
 * and an Escape shortcut because the page takes key input. Show builds one on the stack, loads the
 * HTML, runs it modally and destroys it on return.
 */
#include "messaging/webmsg/TFwxshow.h"

#include "messaging/webmsg/web_engine_pages.h"
#include "platform/vcl/dialogs.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

TFwxshow::TFwxshow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fwxshow"));
    setWindowTitle(QStringLiteral("网信预览-如果图片不显示，请确认你是否连网"));
    resize(420, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EmbeddedWB1 = new QWebEngineView(this);
    EmbeddedWB1->setObjectName(QStringLiteral("EmbeddedWB1"));
    EmbeddedWB1->setPage(new LockedWebPage(QUrl(), EmbeddedWB1));
    // Scripts in the previewed HTML do not run.
    EmbeddedWB1->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    layout->addWidget(EmbeddedWB1, 1);
    // Its own way out, since the page takes every key and a desktop may offer none.
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QDialog::reject);
}

void TFwxshow::showHtml(const QString &html)
{
    // PreviewBaseUrl is the base that relative addresses in the HTML resolve against.
    EmbeddedWB1->setHtml(html, PreviewBaseUrl());
}

void TFwxshow::Show(const QString &html, QWidget *parent)
{
    // Stack-allocated: the dialog is freed as soon as the modal run ends.
    TFwxshow preview(parent);
    preview.showHtml(html);
    vcl::ShowModal(&preview);
}
