#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

class IniFile;

// The options of one SMS account, kept in the account's config.ini (section "system").
// A new object holds the defaults of the keys.
class TSMSConfig {
public:
    int skinindex = 0;
    bool AutoLogin = true;
    bool MinimizeTotray = false;
    QString Username;
    QString Password;
    bool AlertByWindow = true;
    bool AlertBySound = true;
    QString AlertSoundFile;
    bool AutoRcveiveMsg = false;
    // Minutes between fetches of received messages; never below 1.
    int ReceiveMsgInterval = DefaultReceiveMsgInterval;
    // Fixed reference dates; an invalid date stands for "none".
    QDate CustomDate;
    QDate CustomDate1;
    QDate CustomDate2;
    QDate CustomDate3;
    int JiFen = 0;
    int JiFen1 = 0;
    bool CustomdateSendMsg = false;
    bool CustomdateSendMsg1 = false;
    bool CustomdateSendMsg2 = false;
    bool CustomdateSendMsg3 = false;
    bool JiFenSendMsg = false;
    bool JiFenSendMsg1 = false;
    bool BirthdaySendMsg = false;
    bool Birthday2ClientMsg = false;
    bool zdy1ClientMsg = false;
    bool zdy2ClientMsg = false;
    bool zdy3ClientMsg = false;
    bool zdy4ClientMsg = false;
    bool AlertOnStart = true;
    std::uint8_t CustomdateType = 0;
    int CustomdateBeforeXDay = 0;
    QString cpw;
    bool Auto_clw = false;
    bool AutoLogindx = false;
    std::uint8_t CustomdateType1 = 0;
    std::uint8_t CustomdateType2 = 0;
    std::uint8_t CustomdateType3 = 0;
    int CustomdateBeforeXDay1 = 0;
    int CustomdateBeforeXDay2 = 0;
    int CustomdateBeforeXDay3 = 0;

    static constexpr int DefaultReceiveMsgInterval = 5;

    // A missing or unreadable file gives the defaults.
    void LoadFromFile(const QString &fileName);
    // Reads every key with its default; does nothing without a file.
    void LoadFromIni(const IniFile *ini);
    // Writes every key; a failure is swallowed (false is returned for those who care).
    bool SaveToFile(const QString &fileName) const;
    void SaveToIni(IniFile *ini) const;
};

// The logged-in account's options.
inline TSMSConfig SmsConfig;
