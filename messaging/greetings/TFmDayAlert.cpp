/*
 * Shows the daily reminder popup, with one row per kind of date and its hint, stacked on
 * bsSkinPanel3. Rows with something to do become blue underlined links whose clicks reach their
 * handler through eventFilter and m_links; the other rows stay black. The birthday and holiday
 * links switch the SMS tab to personalised sending, and birthdays also add today's numbers; the
 * other links open a sheet of the reminders page. Every handler then closes the popup, and
 * FmDayAlert points at the live popup until its destructor clears it.
 */
#include "messaging/greetings/TFmDayAlert.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "messaging/reminders/TRemindersPage.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/clock.h"

#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

constexpr int ClientHeight = 217;
constexpr int ItemLeft = 18;
constexpr int ItemTop = 8;
// Each row sits ItemPitch pixels below the previous one: the first at y 8, the second at 34 and
// the seventh at 164.
constexpr int ItemPitch = 26;
constexpr int ItemWidth = 236;
constexpr int ItemHeight = 20;

// Returns the first child of type T on the main window's page, or null when the page service, the
// page or such a child is missing.
template <typename T>
T *findOnPage(MainWindowPage which)
{
    QWidget *page = Services().Page ? Services().Page(which) : nullptr;
    return page ? page->findChild<T *>() : nullptr;
}

void showPage(MainWindowPage which)
{
    if (Services().ShowPage)
        Services().ShowPage(which);
}

} // namespace

TFmDayAlert::TFmDayAlert(QWidget *owner, const DayCounts &counts)
    : TFmTextAlert(owner, ClientHeight)
{
    setObjectName(QStringLiteral("FmDayAlert"));
    // The destructor clears this pointer only when it still points here, so a newer popup's
    // pointer is kept.
    FmDayAlert = this;
    bsSkinStdLabel1 = lblTitle;
    bsSkinStdLabel1->setObjectName(QStringLiteral("bsSkinStdLabel1"));
    bsSkinStdLabel1->setText(QStringLiteral("每日提醒"));
    bsSkinStdLabel1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The base's alert label is hidden because the rows take its place, and the base's title label
    // is reused as bsSkinStdLabel1.
    lblAlert->hide();

    lblBirthday = addItem("lblBirthday", BirthdayHint(counts.birthdays), counts.birthdays > 0,
                          &TFmDayAlert::lblBirthdayClick);
    // Holidays are active when any is listed; every other kind is active when its count is above
    // 0.
    lblHoliday = addItem("lblHoliday", HolidayHint(counts.holidays), !counts.holidays.isEmpty(),
                         &TFmDayAlert::lblHolidayClick);
    lblCustomDate = addItem("lblCustomDate", EventHint(CustomDateEvent, counts.customDate),
                            counts.customDate > 0, &TFmDayAlert::lblCustomDateClick);
    lblJiFen = addItem("lblJiFen", PointsHint(counts.points), counts.points > 0,
                       &TFmDayAlert::lblJiFenClick);
    bsSkinStdLabel3 = addItem("bsSkinStdLabel3", EventHint(CustomDate2Event, counts.customDate2),
                              counts.customDate2 > 0, &TFmDayAlert::bsSkinStdLabel3Click);
    bsSkinStdLabel4 = addItem("bsSkinStdLabel4", EventHint(ExpiryEvent, counts.expiry),
                              counts.expiry > 0, &TFmDayAlert::bsSkinStdLabel4Click);
    bsSkinStdLabel2 = addItem("bsSkinStdLabel2", EventHint(CustomDate1Event, counts.customDate1),
                              counts.customDate1 > 0, &TFmDayAlert::bsSkinStdLabel2Click);
}

TFmDayAlert::~TFmDayAlert()
{
    if (FmDayAlert == this)
        FmDayAlert = nullptr;
}

QLabel *TFmDayAlert::addItem(const char *name, const QString &text, bool active,
                             void (TFmDayAlert::*click)())
{
    auto *label = new QLabel(text, bsSkinPanel3);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(ItemLeft, ItemTop + m_items * ItemPitch, ItemWidth, ItemHeight);
    label->setTextFormat(Qt::PlainText);
    // m_items counts every row, active or not, so positions follow the order of the addItem calls.
    ++m_items;
    if (!active) {
        label->setStyleSheet(QStringLiteral("color: black;"));
        return label;
    }
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    // Only active rows get the filter and a map entry, so eventFilter passes the black rows
    // straight on.
    label->installEventFilter(this);
    m_links.insert(label, click);
    return label;
}

bool TFmDayAlert::eventFilter(QObject *watched, QEvent *event)
{
    const auto link = m_links.constFind(watched);
    // A click fires on button release, and only while the pointer is still inside the label, so
    // pressing and then dragging off cancels it.
    if (link != m_links.constEnd() && event->type() == QEvent::MouseButtonRelease) {
        auto *label = static_cast<QLabel *>(watched);
        if (label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            (this->*(link.value()))();
            return true;
        }
    }
    return TFmTextAlert::eventFilter(watched, event);
}

void TFmDayAlert::openPersonalisedSms(bool withBirthdays)
{
    TSmsTab *tab = findOnPage<TSmsTab>(MainWindowPage::Sms);
    if (!tab)
        return;
    showPage(MainWindowPage::Sms);
    // The mode switches first, so its question can never empty the numbers added below.
    tab->bsSkinXFormButton15Click();
    TSmsSendPage *page = tab->sendPage;
    if (!page->PersonalisedMode)
        return;
    // One number is added from the sj column of qryCheckBirthday for each birthday counted today,
    // and ShowTelCount runs after all of them are in.
    if (withBirthdays && dmSMS) {
        const int count = dmSMS->CountBirthdaysOn(vcl::Today());
        for (int row = 0; row < count; ++row)
            page->lbTelphone->addItem(
                dmSMS->qryCheckBirthday.value(row, QStringLiteral("sj")).toString());
        page->ShowTelCount();
    }
    // The main window is raised and focus goes to the message box, ready for typing.
    tab->window()->activateWindow();
    page->mmoSmsMessage->setFocus(Qt::OtherFocusReason);
}

void TFmDayAlert::openReminderSheet(int sheet)
{
    TRemindersPage *page = findOnPage<TRemindersPage>(MainWindowPage::Events);
    if (!page)
        return;
    showPage(MainWindowPage::Events);
    // The sheet constant is used directly as the tab index of pcAutoSend.
    page->pcAutoSend->setCurrentIndex(sheet);
}

void TFmDayAlert::lblBirthdayClick()
{
    openPersonalisedSms(true);
    // close() runs after the page is opened, so the popup closes even when the target page could
    // not be found.
    close();
}

void TFmDayAlert::lblHolidayClick()
{
    openPersonalisedSms(false);
    close();
}

void TFmDayAlert::lblCustomDateClick()
{
    openReminderSheet(TRemindersPage::CustomDate);
    close();
}

void TFmDayAlert::bsSkinStdLabel2Click()
{
    openReminderSheet(TRemindersPage::CustomDate1);
    close();
}

void TFmDayAlert::bsSkinStdLabel3Click()
{
    openReminderSheet(TRemindersPage::CustomDate2);
    close();
}

void TFmDayAlert::bsSkinStdLabel4Click()
{
    openReminderSheet(TRemindersPage::Expiry);
    close();
}

void TFmDayAlert::lblJiFenClick()
{
    openReminderSheet(TRemindersPage::Points);
    close();
}
