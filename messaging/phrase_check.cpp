/*
 * Runs the provider's refused-phrase check on a text and reports the outcome in message boxes,
 * either as a gate before a send or as a standalone command. Both paths send the text to CheckBkey
 * and treat only the exact reply "ok" as a pass.
 */
#include "messaging/phrase_check.h"

#include "messaging/qlbkeyserver.h"
#include "platform/vcl/dialogs.h"

#include <exception>

namespace {

void refusePhrases(const QString &reply)
{
    vcl::MessageBox(QStringLiteral("包含非法短语：\n") + reply, vcl::CaptionNotice,
                    vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

bool PhrasesAcceptedForSend(const QString &text)
{
    QString reply;
    // Any kind of exception counts as a failed check here, so the send is blocked and the operator
    // is asked to retry.
    try {
        reply = GetService1Soap(false)->CheckBkey(text);
    } catch (...) {
        vcl::MessageBox(QStringLiteral("语法检测错误，请重试。"), vcl::CaptionNotice);
        return false;
    }
    if (reply != u"ok") {
        refusePhrases(reply);
        return false;
    }
    return true;
}

void ShowPhraseCheck(const QString &text)
{
    QString reply;
    try {
        reply = GetService1Soap(false)->CheckBkey(text);
    } catch (const std::exception &error) {
        vcl::ShowError(QString::fromStdString(error.what()));
        return;
    }
    if (reply == u"ok")
        vcl::MessageBox(QStringLiteral("语法检测正常。"), vcl::CaptionNotice);
    else
        refusePhrases(reply);
}
