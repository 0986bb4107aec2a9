#pragma once

#include "app/system_options.h"
#include "data/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The program-wide values that the login sets and every area reads. One instance, so
// tests can put it back to its start state with `Globals = TelvoroGlobals{}`.
struct TelvoroGlobals {
    // The program's home folder, always with a trailing "/".
    QString AppPath;
    // The first parameter "d": numbered step messages during login and checkout.
    bool DebugSteps = false;

    QString SmsAccount;
    QString SmsPassword;
    QString MainConnectionString;
    QString CurrentOperator;
    // Rights 1 to 43 of the operator's group; index 0 unused.
    std::array<bool, 44> OperatorRights{};
    // True once the main window has been shown; rights and the operation log apply from then.
    bool SessionStarted = false;

    // The operator name and password as typed at the login.
    QString LoginOperatorName;
    QString LoginOperatorPassword;
    QString SmsSignature;
    QString TriggerSignature;
    int SmsPartLength = 70;
    int SmsSplitPartLength = 67;
    QStringList CustomDateCaptions;
    qint64 SmsBalance = 0;
    qint64 TriggerSmsBalance = 0;
    // Points per currency unit: 1 / jfnumst of the account's config.ini.
    double PointsFactor = 1.0;

    // Loaded by the data module when the account's databases open.
    bool ManualPriceEdit = false;
    bool HangupSmsOn = false;
    bool OutgoingHangupSmsOn = false;
    QString HangupSmsTemplate;
    QString OutgoingHangupSmsTemplate;
    bool ConsumptionSmsOn = false;
    bool PointsSmsOn = false;
    bool CardOpenSmsOn = false;
    bool RechargeSmsOn = false;
    QString ConsumptionSmsTemplate;
    QString PointsSmsTemplate;
    QString CardOpenSmsTemplate;
    QString RechargeSmsTemplate;
    // When SMS were first sent (OtherPara.sendcc).
    QDateTime LastSendDate;

    // Notice and greeting templates of the OtherPara row, under the names of its columns.
    QString BirthDayMSG;
    QString CustomDateMSG;
    QString JiFenMSG;
    QString zdymsg1;
    QString zdymsg2;
    QString zdymsg3;
    QString Birthday2ClientMsg;
    QString zdymsg1ClientMsg;
    QString zdymsg2ClientMsg;
    QString zdymsg3ClientMsg;
    QString zdymsg4ClientMsg;
    QString CustomDateMobiles;
    QString JiFenMobiles;
    QString BirthdayMobiles;
    QString zdyphone1;
    QString zdyphone2;
    QString zdyphone3;
    // The six number texts split into one number per entry.
    QStringList CustomDateMobileList;
    QStringList JiFenMobileList;
    QStringList BirthdayMobileList;
    QStringList zdyphone1List;
    QStringList zdyphone2List;
    QStringList zdyphone3List;
    // Days (yyyymmdd) on which each notice and greeting was last sent.
    int Birthday2ClientSendDate = 0;
    int CustomDateSendDate = 0;
    int JiFenSendDate = 0;
    int BirthdaySendDate = 0;
    int zdymsg1ClientSendDate = 0;
    int zdymsg2ClientSendDate = 0;
    int zdymsg3ClientSendDate = 0;
    int zdymsg4ClientSendDate = 0;
    int zdySendDate1 = 0;
    int zdySendDate2 = 0;
    int zdySendDate3 = 0;

    // The main window's shared flags.
    bool MemberViewOnly = false;
    int CardReaderHandle = -100;
    bool IsSimulatedCall = false;
    int TextAlertCount = 0;
    QString SendMode = QStringLiteral("pt");
    // The member page starts locked behind the member-area password (a salted hash).
    bool MemberAreaLocked = true;
    bool MemberAreaLockOn = false;
    QString MemberAreaPassword;
    // Options of system.ini read at creation and at the first show.
    int ReceiptStyle = 2;
    int ScannerOnly = 0;
    SystemOptionValues SystemOptions;
    PrinterSettingValues PrinterSettings;
    bool HideNumbers = false;
    bool ShowPointsCommandsHidden = false;
    // The provider's service numbers shown in the main window's caption.
    QString ServiceHotline;
};

inline TelvoroGlobals Globals;
