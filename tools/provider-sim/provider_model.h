#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace providersim {

// An account of the SMS gateway (also the account service's user).
struct GatewayAccount {
    QString password;
    bool registered = true;
    qint64 balance = 0;
    int partLength = 70;
    int longPartLength = 67;
    QString signatureFlag = QStringLiteral("1");
    QString signature;
};

// A login of the command service with its SMS and voice balances.
struct CommandLogin {
    QString password;
    qint64 sms = 0;
    qint64 voice = 0;
};

struct PrepaidCard {
    QString password;
    qint64 value = 0;
    bool used = false;
};

// One message the provider accepted: an SMS, a voice call, a conference seat or a web message.
struct SentRecord {
    QString channel;
    QString account;
    QString mobile;
    QString content;
    QString sendTime;
    bool scheduled = false;
    QString searchId;
    // Hex SHA-1 of a voice file's bytes; empty for everything else.
    QString sha1;
    // A conference seat's "participant" or "listener"; empty for everything else.
    QString role = {};
};

struct UploadedFile {
    QString name;
    QByteArray content;
};

// The provider's state and the rules of every operation; no transport. Not thread-safe: the
// simulator serialises the calls.
class ProviderModel {
public:
    ProviderModel();

    // Replaces the whole state by the one a configuration describes.
    void load(const QJsonObject &config);
    // Adds to or changes parts of the state (same keys as the configuration).
    void mergeAccounts(const QJsonObject &accounts);
    void mergeCards(const QJsonObject &cards);
    void setPhrases(const QStringList &phrases);
    void queueInbox(const QString &account, const QStringList &records);

    // Fixed time when set; the machine's clock otherwise.
    QDateTime now() const;

    // The gateway's operations; the result as the reply text.
    int BatchSend(const QString &corpId, const QString &password, const QString &mobile,
                  const QString &content, const QString &cell, const QString &sendTime);
    int SelSum(const QString &corpId, const QString &password) const;
    QString Get(const QString &corpId, const QString &password);
    int ChargeUp(const QString &corpId, const QString &password, const QString &cardNo,
                 const QString &cardPassword);
    int UpdPwd(const QString &corpId, const QString &password, const QString &newPassword);

    // The account service's operations.
    QString CheckBkey(const QString &text) const;
    QString getuserinfo(const QString &userId, const QString &password) const;

    // The command service: one XML command in, one XML reply out. wellFormed tells
    // whether the command parsed as XML (otherwise its elements were cut out as text).
    QString Execute(const QString &command, bool *wellFormed);

    // The picture upload; returns the reply text.
    QString Upload(const QString &loginName, const QString &password, bool hasFile,
                   const QByteArray &content, const QString &uploadBaseUrl);
    std::optional<QByteArray> uploadedFile(const QString &name) const;
    std::optional<QString> webMessagePage(const QString &searchId) const;

    qint64 uploadLimit() const { return m_uploadLimit; }
    bool redirectFirstUpload() const { return m_redirectFirstUpload; }

    QJsonArray sentJson() const;
    QJsonObject stateJson() const;

    // Billing parts of a text for an account: one part up to partLength code points,
    // otherwise parts of longPartLength.
    static int partsOf(const QString &text, int partLength, int longPartLength);
    static int codePoints(const QString &text);

private:
    QString executeShowAccount(const QMap<QString, QString> &fields);
    QString executeSendVoice(const QMap<QString, QString> &fields);
    QString executeSendConference(const QMap<QString, QString> &fields);
    QString executeSendMessage(const QMap<QString, QString> &fields);
    const CommandLogin *commandLogin(const QMap<QString, QString> &fields) const;
    QString nextSearchId(QChar prefix);

    QMap<QString, GatewayAccount> m_accounts;
    QMap<QString, CommandLogin> m_logins;
    QMap<QString, PrepaidCard> m_cards;
    QStringList m_phrases;
    QMap<QString, QStringList> m_inbox;
    QList<SentRecord> m_sent;
    QMap<QString, QByteArray> m_uploads;
    QMap<QString, QString> m_webPages;
    qint64 m_searchCounter = 0;
    int m_batchSendSuccessCode = 0;
    qint64 m_uploadLimit = 60000;
    bool m_redirectFirstUpload = false;
    bool m_mixedCaseUploadUrl = false;
    QDateTime m_fixedClock;
};

// Command service result codes (only "0000" is fixed by the client; the others are ours).
inline const QString CodeOk = QStringLiteral("0000");
inline const QString CodeLogin = QStringLiteral("1001");
inline const QString CodeBalance = QStringLiteral("1002");
inline const QString CodeParameter = QStringLiteral("1003");
inline const QString CodeTooManyNumbers = QStringLiteral("1004");
inline const QString CodeUnknown = QStringLiteral("9999");

} // namespace providersim
