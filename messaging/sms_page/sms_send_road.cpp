// The send command of the SMS page: rights and checks, account and cost, confirmation, the
// send record, the requests to the gateway and what is left in the list afterwards.
#include "messaging/sms_page/TSmsSendPage.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/transaction.h"
#include "messaging/TWsReqObject.h"
#include "messaging/phrase_check.h"
#include "messaging/provider_support.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/sms_page/sms_text_parts.h"
#include "messaging/user_info.h"
#include "platform/vcl/dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// One request to the gateway and what became of it.
struct Request {
    QStringList numbers;
    QList<int> indexes;
    // The text of every number; one per number in a personalised send.
    QStringList texts;
};

QString countsText(int ok, int wrong)
{
    return QStringLiteral("成功 %1 条，失败 %2 条").arg(ok).arg(wrong);
}

} // namespace

void TSmsSendPage::btnSendSMSClick()
{
    // The mode is read once, so the right that is checked and the limit that is applied belong to
    // the same send.
    const bool personalised = PersonalisedMode;
    const bool allowed =
        personalised
            ? Services().CheckRight(Right::SendPersonalSms,
                                    QStringLiteral("您没有权限发送个性短信，请联系管理。"))
            : Services().CheckRight(Right::SendPlainSms,
                                    QStringLiteral("您没有权限发送普通短信，请联系管理。"));
    if (!allowed)
        return;
    try {
        // A true result from removeQuotes or a false one from checkTextAndList ends the press
        // before any cost is asked for.
        if (removeQuotes() || !checkTextAndList())
            return;
        // A personalised send goes out as one request per number, so it is capped at
        // PersonalisedSendLimit numbers; ordinary sends have no cap here.
        if (personalised && lbTelphone->count() > PersonalisedSendLimit) {
            vcl::MessageBox(QStringLiteral("个性短信不能发送超过1000条。"), vcl::CaptionNotice);
            return;
        }
    } catch (...) {
        vcl::MessageBox(QStringLiteral("其他错误，请重试。"), vcl::CaptionNotice);
        return;
    }
    // Phrases are checked on the message together with the edtQianMing text.
    if (!PhrasesAcceptedForSend(mmoSmsMessage->toPlainText() + edtQianMing->text()))
        return;
    // Controls stay disabled for the whole of sendToProvider, including its confirmation dialog,
    // and come back when it returns.
    EnableSmsControls(false);
    sendToProvider();
    EnableSmsControls(true);
}

void TSmsSendPage::sendToProvider()
{
    const int count = lbTelphone->count();
    int costPerNumber = 0;
    // Everything up to the confirmation runs inside one try, so a failed account lookup or any
    // throw here ends with the network-check message and nothing recorded.
    try {
        const QStringList info = SplitDelimitedText(
            GetService1Soap(false)->getuserinfo(Session.SmsAccount, Session.SmsPassword));
        const int balance = UserInfoNumber(info, UserInfoBalance);
        const int partLength = UserInfoNumber(info, UserInfoPartLength);
        const int longPartLength = UserInfoNumber(info, UserInfoLongPartLength);
        int lengthSum = 0;
        for (int length : SmsPartLengths)
            lengthSum += length;
        // Worked example: part lengths summing to 150, a three-character signature, partLength 70
        // and longPartLength 67 give 3 parts per number, so 200 numbers cost 600.
        costPerNumber =
            SmsCostPerNumber(lengthSum, edtQianMing1->text(), partLength, longPartLength);
        // The product is held in 64 bits for the comparison with the balance.
        const qint64 cost = qint64(costPerNumber) * count;
        const QString signature = edtQianMing1->text().isEmpty()
                                      ? QStringLiteral("使用短信签名：否")
                                      : QStringLiteral("使用短信签名：【") + edtQianMing1->text()
                                            + QStringLiteral("】");
        const QString question = signature + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("此次发送短信共计费 %1 条").arg(cost)
                                 + QStringLiteral("\r\n") + QStringLiteral("\r\n\r\n确认要发送吗？")
                                 + QStringLiteral("\r\n\r\n") + ProviderSupportParagraph();
        if (vcl::MessageBox(question, vcl::CaptionNoticeInfo, vcl::Buttons::YesNo,
                            vcl::Icon::Question)
            != vcl::Answer::Yes)
            return;
        // The balance is checked only after the user has agreed, so a short balance still shows
        // the confirmation first.
        if (cost > balance) {
            vcl::MessageBox(QStringLiteral("企业号帐户余额不足，请先充值再提交短信息！"),
                            vcl::CaptionNotice);
            return;
        }
    } catch (...) {
        vcl::MessageBox(QStringLiteral("网络检测错误，请重试。"), vcl::CaptionNotice);
        return;
    }

    const bool personalised = PersonalisedMode;
    const bool scheduled = ScheduledSendTime.isValid();
    // The template carries the client signature and, like the send time, is computed once before
    // any request.
    const QString messageTemplate = mmoSmsMessage->toPlainText() + clientSignature();
    const QString sendTime = sendTimeText();
    int ok = 0;
    int wrong = 0;
    int recordId = -1;
    QList<int> sentIndexes;
    QString interruption;

    // The shared WsReqObject is used when one exists; otherwise a gateway is built for this call
    // and destroyed when it returns.
    std::unique_ptr<TWsReqObject> ownGateway;
    TWsReqObject *gateway = WsReqObject;
    if (!gateway) {
        ownGateway = std::make_unique<TWsReqObject>();
        gateway = ownGateway.get();
    }

    try {
        if (!dmSMS)
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        // A scheduled send gets a timed-send record and an immediate one a send log with zero
        // counts; recordId ties every detail row and the final count update to that record.
        recordId = scheduled ? dmSMS->InsertTimedSend(count, costPerNumber * count,
                                                      ScheduledSendTime, messageTemplate,
                                                      personalised)
                             : dmSMS->InsertSendLog(QStringLiteral("短信"), count,
                                                    costPerNumber * count, 0, 0,
                                                    personalised ? 1 : 0, messageTemplate);
        pbSendSMS->setMaximum(count);
        pbSendSMS->setValue(0);
        dmSMS->WriteOperationLog(QStringLiteral("发送短信：%1条").arg(count));

        const QStringList placeholders = ExtractPlaceholders(mmoSmsMessage->toPlainText());
        // Example: 1300 ordinary numbers make requests for indexes 0–599, 600–1199 and 1200–1299;
        // a personalised send makes one request per number.
        const int batchSize = personalised ? 1 : OrdinaryBatchSize;
        for (int first = 0; first < count; first += batchSize) {
            Request request;
            const int last = std::min(first + batchSize, count) - 1;
            for (int index = first; index <= last; ++index) {
                // The window repaints between numbers; no transaction is open here.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                QString number = lbTelphone->item(index)->text();
                if (personalised)
                    number = number.trimmed();
                pnlSendStatus->setText(QStringLiteral("正在发送到 ") + number);
                request.numbers << number;
                request.indexes << index;
            }
            // The bar jumps to the batch's last index plus one, so an ordinary send advances 600
            // at a time.
            pbSendSMS->setValue(last + 1);
            if (personalised) {
                QString text;
                QStringList values;
                // Each number's own text is built from the template by filling the extracted
                // placeholders for that mobile number.
                dmSMS->PersonaliseForMobile(request.numbers.first(), placeholders, values,
                                            messageTemplate, text);
                request.texts << text;
            }

            QString response;
            // Any throw from the gateway becomes code -2 with a network-failure response, so the
            // loop goes on to the next request.
            int code = -2;
            try {
                code = personalised
                           ? gateway->SendSms(request.numbers.first(), request.texts.first(),
                                              QString(), sendTime, response)
                           : gateway->SendSmsBatch(request.numbers.join(u','), messageTemplate,
                                                   QString(), sendTime, response);
            } catch (...) {
                code = -2;
                response = QStringLiteral("访问网络失败。");
            }
            // The pause follows every personalised request, whether it was accepted or not.
            if (personalised && PersonalisedSendPause.count() > 0)
                std::this_thread::sleep_for(PersonalisedSendPause);
            // ok and wrong add parts, not numbers: a costPerNumber of 3 on a 600-number batch adds
            // 1800.
            const int charged = costPerNumber * static_cast<int>(request.numbers.size());
            // Codes 0 and 1 count as accepted; only then are the batch's list indexes kept for
            // removal and the response replaced by the charged part count.
            if (code == 0 || code == 1) {
                ok += charged;
                sentIndexes << request.indexes;
                response = QStringLiteral("发送成功。条数： %1 条").arg(costPerNumber);
            } else {
                wrong += charged;
            }
            pnlSendResponse->setText(response);

            // The detail rows of one request are written in one transaction after that request,
            // each with its response; an exception of either type caught below stops the later
            // batches.
            InTransaction(dmSMS->connClient, [&] {
                for (qsizetype item = 0; item < request.numbers.size(); ++item) {
                    const QString &text =
                        personalised ? request.texts.at(item) : messageTemplate;
                    if (scheduled)
                        dmSMS->InsertTimedSendDetail(recordId, request.numbers.at(item), text,
                                                     response);
                    else
                        dmSMS->InsertSendDetail(recordId, request.numbers.at(item), text,
                                                response);
                }
            });
        }
    } catch (const DatabaseError &error) {
        // An interruption keeps what was done: the counts are still written and accepted numbers
        // still leave the list.
        interruption = error.message();
    } catch (const std::exception &error) {
        interruption = QString::fromStdString(error.what());
    }

    QString countsFailure;
    // recordId stays -1 when no record was inserted, so there is then no row to update.
    if (recordId > 0) {
        try {
            if (scheduled)
                dmSMS->UpdateTimedSendCounts(recordId, ok, wrong);
            else
                dmSMS->UpdateSendLogCounts(recordId, ok, wrong);
        } catch (const DatabaseError &error) {
            countsFailure = error.message();
        }
    }

    // Numbers the gateway accepted leave the list, so a second press never repeats them.
    std::sort(sentIndexes.begin(), sentIndexes.end(), std::greater<int>());
    // Removing from the highest index down keeps each remaining index pointing at the same item;
    // takeItem hands the item back, hence the delete.
    for (int index : sentIndexes)
        delete lbTelphone->takeItem(index);
    ShowTelCount();
    pbSendSMS->setValue(0);
    pnlSendStatus->clear();
    pnlSendResponse->clear();

    // On an interruption or a failed count update, the scheduled time and its panel are left as
    // they were.
    if (!interruption.isEmpty() || !countsFailure.isEmpty()) {
        const QString reason = interruption.isEmpty() ? countsFailure : interruption;
        vcl::MessageBox(QStringLiteral("发送中断：") + reason + QStringLiteral("\r\n\r\n")
                            + countsText(ok, wrong),
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    vcl::MessageBox(QStringLiteral("发送完毕。\r\n\r\n") + countsText(ok, wrong),
                    vcl::CaptionNotice);
    // Only a completed run clears the scheduled time, returning the page to immediate sending.
    ScheduledSendTime = QDateTime();
    pnlDsInfo->setVisible(false);
}
