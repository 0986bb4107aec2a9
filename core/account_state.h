#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the login learns of the SMS account: signatures, message lengths and balances.
struct TelvoroAccount {
    QString SmsSignature;
    QString TriggerSignature;
    int SmsPartLength = 70;
    int SmsSplitPartLength = 67;
    QStringList CustomDateCaptions;
    qint64 SmsBalance = 0;
    qint64 TriggerSmsBalance = 0;
    // Points per currency unit: 1 / jfnumst of the account's config.ini.
    double PointsFactor = 1.0;
    // jfnumst itself: the amount that earns one point (never below 1), for exact points.
    int PointsDivisor = 1;
};

inline TelvoroAccount Account;

// The account's settings that the data module loads when the account's databases open.
struct TelvoroAccountSettings {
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
};

inline TelvoroAccountSettings AccountSettings;
