#pragma once

#include "core/rights.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The pages of the main window, by what they hold.
enum class MainWindowPage {
    Counter,
    Calls,
    Sms,
    WebSms,
    Members,
    Goods,
    Events,
    Statistics,
    Notices,
    System,
};

// The labels of the main window that other areas fill.
enum class MainWindowLabel {
    // Balances of the SMS account and of the trigger account.
    SmsBalance,
    TriggerSmsBalance,
    // What the command service reports: SMS and voice.
    CommandServiceSms,
    CommandServiceVoice,
    // Counts of the event reminders.
    HolidayCount,
    BirthdayCount,
    CustomDateCount,
    CustomDate1Count,
    CustomDate2Count,
    ExpiryCount,
    JiFenCount,
};

// What the frame and the areas call in each other. The frame sets its entries when it is
// built; each area sets its own when it attaches itself. An empty SetupVoiceBox or
// PromptMemberAreaPassword gets the frame's behaviour of a missing service.
struct MainWindowServices {
    // Closes and reopens the voice boxes and registers the window for their events.
    std::function<void(QWidget &window)> SetupVoiceBox;
    // Shows a toast at the bottom right; the tag tells what its text is.
    std::function<void(const QString &title, const QString &text, int tag)> ShowToast;
    // Number of members whose card expires within the span of the range code (1 to 4).
    std::function<int(int rangeCode)> CountExpiryInRange;
    // Prompts for the member-area password; nothing when cancelled.
    std::function<std::optional<QString>()> PromptMemberAreaPassword;
    // Closes the member page's dataset when the member area is locked.
    std::function<void()> CloseMemberDataset;
    // Shows the simulated-call group over the main window's current page.
    std::function<void(QWidget &page)> ShowSimulatedCall;
    // A custom field chosen from the menu "自定义字段": the send page inserts its placeholder.
    std::function<void(const QString &field)> FieldMenuClick;
    // The staff list "员工管理" and the receipt settings "小票打印设置", shown modally; empty
    // until the area that owns them attaches.
    std::function<void(QWidget &window)> OpenEmployeeList;
    std::function<void(QWidget &window)> OpenReceiptPrinterSettings;
    // The points rule "消费积分设置", shown modally; empty until its dialog attaches.
    std::function<void(QWidget &window)> OpenPointsRuleSettings;
    // The exit prompt and shutdown; true lets the window close. Until the program
    // attaches its exit sequence it only closes the voice boxes.
    std::function<bool(QWidget &window)> FormCloseQuery;
    // The exit's voice-box step: stops the selected channel's recording, closes every box.
    std::function<void()> CloseVoiceBoxes;
    // Tests a right before a guarded command and shows the command's refusal when it is
    // missing; true when the command may run. Without the frame: the rule, silently.
    std::function<bool(Right right, const QString &refusal)> CheckRight;

    // Sends one triggered SMS through the trigger account, logs it and shows the toast.
    std::function<void(const QString &phone, const QString &text)> SendTriggeredSms;
    // Shows a page of the SMS tab's notebook, by its index; set by the page that owns it.
    std::function<void(int index)> ShowSmsNotebookPage;
    // A saved web message chosen in the phrase library: its text with the marker and its page
    // as stored (Base64). Set by the web-message page; empty until then.
    std::function<void(const QString &conn, const QString &conn2)> UseWebMessagePhrase;

    // Set by the frame: a text into one of its labels, and one of its pages.
    std::function<void(MainWindowLabel label, const QString &text)> ShowLabel;
    std::function<QWidget *(MainWindowPage page)> Page;
    // Set by the frame: arms the one-shot timer that sends the pending triggered SMS.
    std::function<void()> StartTriggeredSmsTimer;
    // Set by the frame: runs its action "接收短信".
    std::function<void()> ReceiveSms;
    // Set by the frame: brings one of its pages to the front.
    std::function<void(MainWindowPage page)> ShowPage;
    // Set by the frame: saves the account's config.ini; false when it could not be written.
    std::function<bool()> SaveSmsConfig;
    // The reminders page's part of the frame's ShowOptions; set by the page that owns it.
    std::function<void()> ShowReminderOptions;
    // Set by the frame: runs its action "增加会员(F5)" (addCustom).
    std::function<void()> AddCustom;
    // Set by the frame: forgets the counter's current member after members changed.
    std::function<void()> ClearCurrentMember;
    // Set by the frame: fills the menu "自定义字段" again after its captions changed.
    std::function<void()> RebuildCustomFieldMenu;
    // The member editor, modal over `owner`, on a new member with a caller's number, and on
    // the member with that ID; set by the customers area, empty until then.
    std::function<void(QWidget &owner, const QString &number)> AddMemberForNumber;
    std::function<void(QWidget &owner, int memberId)> ChangeMemberById;
    // Set by the greetings area: today's hints, the daily sends, the alert window and its
    // sound. Empty until then.
    std::function<void()> DayAlertCheck;
    // Set by the greetings area: the toast after many days without greetings.
    std::function<void()> SendCSAlertMsg;
    // The member lookup popup, set by the customers area: lists what the statement selects
    // (or, for a search text, the members matching it) with its top-left corner at the point
    // when one is given. The chosen row's ID (the statement must give ID); nothing when
    // cancelled, when the list was empty, and until the area attaches.
    std::function<std::optional<int>(QWidget *parent, const QString &sql,
                                     const QString &searchText,
                                     const std::optional<QPoint> &position)>
        ChooseMember;
    // Set by the SMS page: switches it to ordinary or personalised sending (the page's own
    // switch, whose question may be refused), then appends the numbers to its list as they
    // are. False when the switch was refused; nothing appended then.
    std::function<bool(bool personalised, const QStringList &numbers)> AppendNumbersToSmsPage;
    // Set by the SMS page: switches it to ordinary sending (as above), appends the numbers as
    // they are, puts the text into the message when one is given and shows the list's count.
    // False when the switch was refused; nothing put in then.
    std::function<bool(const QStringList &numbers, const std::optional<QString> &text)>
        PutNumbersOnOrdinarySmsPage;
    // Set by the customers area: the member editor, modal over `owner`, adding a member with
    // the caller's mobile number and showing the number's calls.
    std::function<void(QWidget &owner, const QString &number)> AddMemberFromCallList;
    // Set by the SMS page: shows its "定时设置" button.
    std::function<void()> ShowSmsTimedSendButton;
    // The recharge form "会员充值", modal over the window; empty until the recharge area
    // attaches.
    std::function<void(QWidget &window)> OpenMemberRecharge;
    // Set by the customers area: the member editor on a member of the expiry list, under
    // right 2, over the window.
    std::function<void(QWidget &window, int memberId)> EditExpiryMember;
};

MainWindowServices &Services();
// Puts every service back to its missing-service behaviour (tests).
void ResetMainWindowServices();

// An area's part of the main window: it adds its controls to the pages it owns and connects
// its handlers and timers. Runs once per window, right after the frame is built.
using MainWindowExtension = std::function<void(QWidget &window)>;

void AddMainWindowExtension(MainWindowExtension extension);
const std::vector<MainWindowExtension> &MainWindowExtensions();
// Forgets every area's part, so that the next window has only those added since (tests).
void ResetMainWindowExtensions();
