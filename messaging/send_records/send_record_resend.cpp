/*
 * Turns a send log or scheduled-send row into a SendRecordHeader and refills the SMS send page
 * from it. Each resend first switches the page's mode through SwitchSendPage, which runs the
 * page's mode action and reports whether PersonalisedMode ended as asked; on a refusal it stops
 * before touching the page. fillPage then puts the text in the message box, appends the numbers to
 * the list and refreshes the count. ResendTimedSend also sets MainWindowState.SendMode before the
 * personalised switch.
 */
#include "messaging/send_records/send_record_resend.h"

#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "data/dataset.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QStackedWidget>

namespace {

void fillPage(TSmsSendPage &page, const QString &content, const QStringList &numbers)
{
    page.mmoSmsMessage->setPlainText(content);
    // addItems appends, so numbers already on the page stay in the list.
    page.lbTelphone->addItems(numbers);
    page.ShowTelCount();
}

} // namespace

SendRecordHeader SendRecordHeaderAt(TDataset &records, int row)
{
    const QSqlRecord record = records.record(row);
    SendRecordHeader header;
    header.id = record.value(QStringLiteral("id")).toInt();
    header.content = record.value(QStringLiteral("sendconn")).toString();
    header.sendType = record.value(QStringLiteral("SendType"));
    // Only a scheduled send has a time of its own.
    header.scheduled = record.contains(QStringLiteral("dstime"));
    if (header.scheduled) {
        const QString scheduled = record.value(QStringLiteral("dstime")).toString();
        if (const std::optional<QDateTime> time = datetime::ParseDateTime(scheduled))
            header.scheduledTime = *time;
    }
    return header;
}

bool HoldsPlaceholderMarks(const QString &text)
{
    // Only presence counts, not order: "<%name.%>" matches, while "<%name%>" without a dot does
    // not.
    return text.contains(QStringLiteral("<%")) && text.contains(QStringLiteral("%>"))
           && text.contains(u'.');
}

bool SentPersonalised(const SendRecordHeader &header)
{
    // A null or invalid SendType lets the text decide; otherwise 1 is personalised and any other
    // number, such as 0 or 2, is ordinary.
    if (header.sendType.isNull() || !header.sendType.isValid())
        return HoldsPlaceholderMarks(header.content);
    return header.sendType.toInt() == 1;
}

bool SwitchSendPage(TSmsSendPage &page, bool personalised)
{
    if (personalised)
        page.actSendCustomSMSExecute();
    else
        page.actSendSMSExecute();
    // Reads the mode afterwards, so an action the operator declined shows up as false.
    return page.PersonalisedMode == personalised;
}

void ResendSendLog(TSmsTab &tab, const SendRecordHeader &header, const QStringList &numbers)
{
    TSmsSendPage &page = *tab.sendPage;
    // A template needs both switches to succeed; any other text keeps the page's current mode.
    if (HoldsPlaceholderMarks(header.content)
        && (!SwitchSendPage(page, false) || !SwitchSendPage(page, true)))
        return;
    // Page 0 of the notebook is shown before the page is filled.
    tab.bsSkinNotebook1->setCurrentIndex(0);
    fillPage(page, header.content, numbers);
}

void ResendTimedSend(TSmsTab &tab, const SendRecordHeader &header, const QStringList &numbers)
{
    TSmsSendPage &page = *tab.sendPage;
    if (HoldsPlaceholderMarks(header.content)) {
        // Through the ordinary mode; "pt" keeps what that switch left.
        if (!SwitchSendPage(page, false))
            return;
        // Set after the ordinary switch and before the personalised one.
        MainWindowState.SendMode = QStringLiteral("pt");
        if (!SwitchSendPage(page, true))
            return;
    } else {
        // "gx": the personalised page starts empty; a declined switch asked for nothing.
        const QString askedMode = MainWindowState.SendMode;
        MainWindowState.SendMode = QStringLiteral("gx");
        if (!SwitchSendPage(page, true)) {
            // The operator's earlier mode is put back when the switch is declined.
            MainWindowState.SendMode = askedMode;
            return;
        }
    }
    tab.bsSkinNotebook1->setCurrentIndex(0);
    fillPage(page, header.content, numbers);
}

bool ResendFailedNumbers(TSmsSendPage &page, const SendRecordHeader &header,
                         const QStringList &numbers)
{
    // A send log goes by SendType alone: null gives toInt 0, so ordinary, and its text is not
    // looked at.
    const bool personalised =
        header.scheduled ? SentPersonalised(header) : header.sendType.toInt() == 1;
    if (!SwitchSendPage(page, personalised))
        return false;
    // An unparsed time leaves the page's time panel as it was.
    if (header.scheduled && header.scheduledTime.isValid()) {
        // Also a time that has passed: the operator sees it and may change it.
        page.pnlDsInfo->setVisible(true);
        page.ScheduledSendTime = header.scheduledTime;
        page.lblDsTime->setText(datetime::StoredDateTime(header.scheduledTime));
    }
    fillPage(page, header.content, numbers);
    return true;
}
