/*
 * Keeps a simulated provider's state in memory and answers two interfaces: SMS gateway calls,
 * which return numeric or text codes and debit account balances, and a command service, whose XML
 * commands Execute reads strictly or, when not well-formed, by cutting out tags, then dispatches
 * by Function. load() resets all state and fills accounts, logins, cards, blocked phrases, inbox
 * queues and options from JSON. Each accepted send appends one SentRecord per number; voice,
 * conference and web-message sends draw search IDs from one counter. Uploaded JPEGs and
 * web-message contents stay stored for lookup; sentJson and stateJson expose the rest.
 */
#include "tools/provider-sim/provider_model.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <utility>

namespace providersim {

namespace {

// Recipient limit of BatchSend (-4) and of the voice and web-message commands.
constexpr int MaximumNumbers = 600;
// Content length bounds of BatchSend in code points (-8), the signature not counted.
constexpr int MinimumSmsLength = 3;
constexpr int MaximumSmsLength = 250;
// Text limit in code points and decoded audio limit in bytes for SendVoice2.
constexpr int MaximumVoiceText = 200;
constexpr qint64 MaximumVoiceFile = 1040000;
// SendConfer limits: participants, listeners and TipVoice code points.
constexpr int MaximumParticipants = 15;
constexpr int MaximumListeners = 50;
constexpr int MaximumTipVoice = 30;

// CR and LF are removed, not treated as separators, then items are split on commas, trimmed and
// blanks dropped: " 1, ,2\n3" becomes ["1", "23"].
QStringList numbersOf(const QString &list)
{
    QString cleaned = list;
    cleaned.remove(u'\r');
    cleaned.remove(u'\n');
    QStringList numbers;
    for (const QString &item : cleaned.split(u',', Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            numbers.append(item.trimmed());
    }
    return numbers;
}

// The three parts go in unescaped, so callers pass fixed messages and element() output; the
// multi-argument arg() fills %1 to %3 in one pass, so a percent sign in message is never
// substituted again.
QString reply(const QString &code, const QString &message, const QString &extra = QString())
{
    return QStringLiteral("<Root><Code>%1</Code><Message>%2</Message>%3</Root>")
        .arg(code, message, extra);
}

QString element(const QString &name, const QString &value)
{
    // Only the value is escaped; the name must already be a valid tag name.
    return QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
}

bool validCommandTime(const QString &text)
{
    // An empty time means no fixed send time and is accepted.
    if (text.isEmpty())
        return true;
    if (QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        return true;
    // A date without time must be exactly ten characters in the yyyy-MM-dd form.
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// wav needs RIFF at the start and WAVE at bytes 8 to 11; mp3 needs an ID3 tag or a frame sync of
// 0xFF followed by a byte with its top three bits set. Any other FileType is refused.
bool isAudio(const QByteArray &bytes, const QString &fileType)
{
    const QString type = fileType.toLower();
    if (type == u"wav")
        return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
    if (type == u"mp3") {
        if (bytes.startsWith("ID3"))
            return true;
        return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
               && (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
    }
    return false;
}

// Strict reading of a command: every element with text, by name (the last one wins).
bool parseCommand(const QString &command, QMap<QString, QString> *fields)
{
    // The stack of open element names sends character data to the innermost element, so whitespace
    // between children lands in their parent's field; CDATA text counts as characters too.
    QXmlStreamReader reader(command);
    QStringList open;
    while (!reader.atEnd()) {
        reader.readNext();
        // A document type is not read: none of its entities is expanded.
        if (reader.tokenType() == QXmlStreamReader::DTD)
            return false;
        if (reader.isStartElement()) {
            // Each start tag empties its field again, which makes a repeated element keep only its
            // last text.
            open.append(reader.name().toString());
            (*fields)[open.last()] = QString();
        } else if (reader.isCharacters() && !open.isEmpty()) {
            (*fields)[open.last()] += reader.text().toString();
        } else if (reader.isEndElement()) {
            open.removeLast();
        }
    }
    // On a syntax error fields may hold partial values; Execute then replaces them.
    if (reader.hasError())
        return false;
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        // Content keeps its whitespace, every other field is trimmed.
        if (it.key() != u"Content")
            it.value() = it.value().trimmed();
    }
    return true;
}

// What a careless reader does with a command that is no XML: the text between the first
// opening and the first closing tag of each name.
QMap<QString, QString> cutCommand(const QString &command)
{
    static const QStringList names = {
        QStringLiteral("Function"),        QStringLiteral("LoginName"),
        QStringLiteral("Password"),        QStringLiteral("ReceiveNum"),
        QStringLiteral("AuditorNum"),      QStringLiteral("EndAction"),
        QStringLiteral("TurnPersonPhone"), QStringLiteral("IsRecord"),
        QStringLiteral("FixSendTime"),     QStringLiteral("CallShowNum"),
        QStringLiteral("SendType"),        QStringLiteral("TextContent"),
        QStringLiteral("FileID"),          QStringLiteral("ByteContent"),
        QStringLiteral("FileType"),        QStringLiteral("Title"),
        QStringLiteral("TipVoice"),        QStringLiteral("MessageType"),
        QStringLiteral("Content")};
    QMap<QString, QString> fields;
    for (const QString &name : names) {
        const QString open = u'<' + name + u'>';
        const int start = command.indexOf(open);
        if (start < 0)
            continue;
        const int end = command.indexOf(QStringLiteral("</") + name + u'>', start);
        if (end < 0)
            continue;
        QString value = command.mid(start + open.size(), end - start - open.size());
        // The wrapper is removed only when it encloses the whole value: 9 is the length of the
        // opening marker, 12 of both markers together.
        if (value.startsWith(QStringLiteral("<![CDATA[")) && value.endsWith(QStringLiteral("]]>")))
            value = value.mid(9, value.size() - 12);
        fields.insert(name, value);
    }
    return fields;
}

} // namespace

ProviderModel::ProviderModel() = default;

// Sent records, uploads, web pages and the search counter are cleared along with the configured
// data, so a load starts a fresh session.
void ProviderModel::load(const QJsonObject &config)
{
    m_accounts.clear();
    m_logins.clear();
    m_cards.clear();
    m_phrases.clear();
    m_inbox.clear();
    m_sent.clear();
    m_uploads.clear();
    m_webPages.clear();
    m_searchCounter = 0;
    mergeAccounts(config.value(u"accounts").toObject());
    const QJsonObject logins = config.value(u"apiLogins").toObject();
    for (auto it = logins.begin(); it != logins.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        CommandLogin login;
        login.password = value.value(u"password").toString();
        login.sms = value.value(u"sms").toInteger();
        login.voice = value.value(u"voice").toInteger();
        m_logins.insert(it.key(), login);
    }
    mergeCards(config.value(u"cards").toObject());
    QStringList phrases;
    for (const QJsonValue &phrase : config.value(u"phrases").toArray())
        phrases.append(phrase.toString());
    setPhrases(phrases);
    const QJsonObject inbox = config.value(u"inbox").toObject();
    for (auto it = inbox.begin(); it != inbox.end(); ++it) {
        QStringList records;
        for (const QJsonValue &record : it.value().toArray())
            records.append(record.toString());
        queueInbox(it.key(), records);
    }
    // Option defaults when absent: success code 0, upload limit 60000 bytes, both upload flags
    // off.
    m_batchSendSuccessCode = config.value(u"batchSendSuccessCode").toInt(0);
    m_uploadLimit = config.value(u"uploadLimit").toInteger(60000);
    m_redirectFirstUpload = config.value(u"uploadRedirect").toBool(false);
    m_mixedCaseUploadUrl = config.value(u"uploadMixedCaseUrl").toBool(false);
    const QString clock = config.value(u"clock").toString();
    // A missing, empty or "real" clock, and also an unparsable one, leave the clock invalid, and
    // now() then uses the real time.
    m_fixedClock = clock.isEmpty() || clock == u"real"
                       ? QDateTime()
                       : QDateTime::fromString(clock, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Fields absent from the JSON keep the account's previous values, or GatewayAccount's defaults for
// a new name.
void ProviderModel::mergeAccounts(const QJsonObject &accounts)
{
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        GatewayAccount account = m_accounts.value(it.key());
        if (value.contains(u"pwd"))
            account.password = value.value(u"pwd").toString();
        account.registered = value.value(u"registered").toBool(account.registered);
        account.balance = value.value(u"balance").toInteger(account.balance);
        account.partLength = value.value(u"partLen").toInt(account.partLength);
        account.longPartLength = value.value(u"longPartLen").toInt(account.longPartLength);
        if (value.contains(u"sigFlag"))
            account.signatureFlag = value.value(u"sigFlag").toVariant().toString();
        if (value.contains(u"signature"))
            account.signature = value.value(u"signature").toString();
        m_accounts.insert(it.key(), account);
    }
}

// Unlike accounts, each listed card is replaced whole: missing fields become empty, 0 or unused.
void ProviderModel::mergeCards(const QJsonObject &cards)
{
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        PrepaidCard card;
        card.password = value.value(u"pwd").toString();
        card.value = value.value(u"value").toInteger();
        card.used = value.value(u"used").toBool(false);
        m_cards.insert(it.key(), card);
    }
}

void ProviderModel::setPhrases(const QStringList &phrases)
{
    m_phrases = phrases;
}

void ProviderModel::queueInbox(const QString &account, const QStringList &records)
{
    // Appends after any records already queued for that account.
    m_inbox[account].append(records);
}

QDateTime ProviderModel::now() const
{
    return m_fixedClock.isValid() ? m_fixedClock : QDateTime::currentDateTime();
}

int ProviderModel::codePoints(const QString &text)
{
    // Counts Unicode code points, so a character outside the Basic Multilingual Plane counts once
    // instead of as two UTF-16 units.
    return static_cast<int>(text.toUcs4().size());
}

// Up to partLength code points is one part, beyond that ceil(length / longPartLength), with the
// divisor kept at 1 or more. With 70 and 67: 70 gives 1, 71 gives 2, 134 gives 2, 135 gives 3.
int ProviderModel::partsOf(const QString &text, int partLength, int longPartLength)
{
    const int length = codePoints(text);
    if (length <= partLength)
        return 1;
    const int perPart = qMax(1, longPartLength);
    return (length + perPart - 1) / perPart;
}

// The order of checks decides which code a faulty request gets: -3 account, -9 empty mobile, -4
// too many numbers, -6 send time, -8 length, -7 blocked phrase, -5 balance. The fifth argument is
// ignored.
int ProviderModel::BatchSend(const QString &corpId, const QString &password, const QString &mobile,
                             const QString &content, const QString &, const QString &sendTime)
{
    auto account = m_accounts.find(corpId);
    if (account == m_accounts.end() || !account->registered || account->password != password)
        return -3;
    // Text of only commas passes here yet yields no numbers, so it costs nothing and records
    // nothing.
    if (mobile.trimmed().isEmpty())
        return -9;
    const QStringList numbers = numbersOf(mobile);
    if (numbers.size() > MaximumNumbers)
        return -4;
    const bool scheduled = !sendTime.isEmpty();
    // A scheduled time must be exactly 14 characters in yyyyMMddHHmmss form.
    if (scheduled
        && (sendTime.size() != 14
            || !QDateTime::fromString(sendTime, QStringLiteral("yyyyMMddHHmmss")).isValid()))
        return -6;
    const int length = codePoints(content);
    if (length < MinimumSmsLength || length > MaximumSmsLength)
        return -8;
    if (CheckBkey(content) != u"ok")
        return -7;
    // Billing counts the signature in 【】 while the length check above does not: 65 code points
    // plus a four-character signature and its two brackets make 71, two parts per number.
    QString billed = content;
    if (!account->signature.isEmpty())
        billed += QStringLiteral("【") + account->signature + QStringLiteral("】");
    const qint64 cost = static_cast<qint64>(numbers.size())
                        * partsOf(billed, account->partLength, account->longPartLength);
    if (cost > account->balance)
        return -5;
    account->balance -= cost;
    for (const QString &number : numbers)
        m_sent.append({QStringLiteral("sms"), corpId, number, content, sendTime, scheduled, {}, {}});
    // The success code comes from the configuration, 0 unless batchSendSuccessCode is set.
    return m_batchSendSuccessCode;
}

int ProviderModel::SelSum(const QString &corpId, const QString &password) const
{
    const auto account = m_accounts.find(corpId);
    if (account == m_accounts.end() || !account->registered)
        return -1;
    if (account->password != password)
        return -3;
    // The balance is narrowed to int for the reply.
    return static_cast<int>(account->balance);
}

QString ProviderModel::Get(const QString &corpId, const QString &password)
{
    const auto account = m_accounts.find(corpId);
    if (account == m_accounts.end() || !account->registered || account->password != password)
        return QString();
    // take() removes the queue, so the records are delivered once; an empty text means both a
    // failed login and an empty inbox.
    return m_inbox.take(corpId).join(QStringLiteral("||"));
}

int ProviderModel::ChargeUp(const QString &corpId, const QString &password, const QString &cardNo,
                            const QString &cardPassword)
{
    auto account = m_accounts.find(corpId);
    if (account == m_accounts.end() || !account->registered)
        return -1;
    if (account->password != password)
        return -3;
    auto card = m_cards.find(cardNo);
    // An unknown card, a wrong card password and a used card all give -7; marking the card used
    // makes a second top-up with it fail.
    if (card == m_cards.end() || card->password != cardPassword || card->used)
        return -7;
    account->balance += card->value;
    card->used = true;
    return 0;
}

int ProviderModel::UpdPwd(const QString &corpId, const QString &password,
                          const QString &newPassword)
{
    auto account = m_accounts.find(corpId);
    if (account == m_accounts.end() || !account->registered)
        return -1;
    if (account->password != password)
        return -3;
    // Checked only after the login succeeded.
    if (newPassword.isEmpty())
        return -2;
    account->password = newPassword;
    return 0;
}

QString ProviderModel::CheckBkey(const QString &text) const
{
    QStringList found;
    for (const QString &phrase : m_phrases) {
        // Empty phrases are skipped because every text contains the empty string; matching is
        // case-sensitive and found phrases are listed in configured order.
        if (!phrase.isEmpty() && text.contains(phrase))
            found.append(phrase);
    }
    return found.isEmpty() ? QStringLiteral("ok") : found.join(u',');
}

QString ProviderModel::getuserinfo(const QString &userId, const QString &password) const
{
    const auto account = m_accounts.find(userId);
    if (account == m_accounts.end() || !account->registered || account->password != password)
        return QStringLiteral("-3");
    // balance, partLen, three zeros, longPartLen, signature flag and signature; a freshly loaded
    // demo v10001 gives "10000,70,0,0,0,67,1,演示商店". The last arg() fills %4 and %5 in one pass, so
    // a percent sign in the flag is not substituted again.
    return QStringLiteral("%1,%2,0,0,0,%3,%4,%5")
        .arg(account->balance)
        .arg(account->partLength)
        .arg(account->longPartLength)
        .arg(account->signatureFlag, account->signature);
}

QString ProviderModel::Execute(const QString &command, bool *wellFormed)
{
    QMap<QString, QString> fields;
    *wellFormed = parseCommand(command, &fields);
    // The caller learns through wellFormed which reading was used.
    if (!*wellFormed)
        fields = cutCommand(command);
    const QString function = fields.value(QStringLiteral("Function"));
    if (function == u"ShowAccount")
        return executeShowAccount(fields);
    if (function == u"SendVoice2")
        return executeSendVoice(fields);
    if (function == u"SendConfer")
        return executeSendConference(fields);
    if (function == u"SendMessage")
        return executeSendMessage(fields);
    return reply(CodeUnknown, QStringLiteral("未知命令"));
}

// The pointer stays valid only while m_logins is unchanged; handlers look the login up again with
// operator[] to debit it.
const CommandLogin *ProviderModel::commandLogin(const QMap<QString, QString> &fields) const
{
    const auto login = m_logins.find(fields.value(QStringLiteral("LoginName")));
    if (login == m_logins.end() || login->password != fields.value(QStringLiteral("Password")))
        return nullptr;
    return &login.value();
}

QString ProviderModel::nextSearchId(QChar prefix)
{
    // One counter serves all prefixes, so IDs are unique across kinds: a first voice send gets V1,
    // a web message after it W2; load() resets it.
    return prefix + QString::number(++m_searchCounter);
}

// Replies with the login's remaining SMS and voice quota.
QString ProviderModel::executeShowAccount(const QMap<QString, QString> &fields)
{
    const CommandLogin *login = commandLogin(fields);
    if (login == nullptr)
        return reply(CodeLogin, QStringLiteral("登录失败"));
    return reply(CodeOk, QStringLiteral("操作成功"),
                 element(QStringLiteral("SMS"), QString::number(login->sms))
                     + element(QStringLiteral("Voice"), QString::number(login->voice)));
}

QString ProviderModel::executeSendVoice(const QMap<QString, QString> &fields)
{
    const CommandLogin *login = commandLogin(fields);
    if (login == nullptr)
        return reply(CodeLogin, QStringLiteral("登录失败"));
    const QString parameterError = QStringLiteral("参数错误");
    const QStringList numbers = numbersOf(fields.value(QStringLiteral("ReceiveNum")));
    // Too many numbers is reported before any parameter error.
    if (numbers.size() > MaximumNumbers)
        return reply(CodeTooManyNumbers, QStringLiteral("号码超过600个"));
    if (numbers.isEmpty() || fields.value(QStringLiteral("EndAction")) != u"1")
        return reply(CodeParameter, parameterError);
    // These features are not offered, so any value for them is a parameter error.
    for (const char *name : {"TurnPersonPhone", "IsRecord", "CallShowNum", "FileID"}) {
        if (!fields.value(QLatin1String(name)).isEmpty())
            return reply(CodeParameter, parameterError);
    }
    const QString sendTime = fields.value(QStringLiteral("FixSendTime"));
    if (!validCommandTime(sendTime))
        return reply(CodeParameter, parameterError);
    const QString sendType = fields.value(QStringLiteral("SendType"));
    const QString text = fields.value(QStringLiteral("TextContent"));
    const QString base64 = fields.value(QStringLiteral("ByteContent"));
    QString content;
    QString sha1;
    // SendType 0 takes 1 to 200 code points of text without ByteContent; SendType 2 takes base64
    // audio without text; any other type is refused.
    if (sendType == u"0") {
        const int length = codePoints(text);
        if (length < 1 || length > MaximumVoiceText || !base64.isEmpty())
            return reply(CodeParameter, parameterError);
        content = text;
    } else if (sendType == u"2") {
        if (!text.isEmpty())
            return reply(CodeParameter, parameterError);
        // Invalid base64 aborts decoding instead of being skipped, and non-Latin-1 characters
        // become '?', which also fails.
        const auto decoded = QByteArray::fromBase64Encoding(
            base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > MaximumVoiceFile
            || !isAudio(decoded.decoded, fields.value(QStringLiteral("FileType"))))
            return reply(CodeParameter, parameterError);
        // The record describes the file by type and size, for example "file:wav:2048 bytes", and
        // keeps its SHA-1 in hex.
        content = QStringLiteral("file:%1:%2 bytes")
                      .arg(fields.value(QStringLiteral("FileType")))
                      .arg(decoded.decoded.size());
        sha1 = QString::fromLatin1(
            QCryptographicHash::hash(decoded.decoded, QCryptographicHash::Sha1).toHex());
    } else {
        return reply(CodeParameter, parameterError);
    }
    // The login was found above, so operator[] returns it without inserting; a modifiable
    // reference is needed to debit it.
    CommandLogin &account = m_logins[fields.value(QStringLiteral("LoginName"))];
    if (numbers.size() > account.voice)
        return reply(CodeBalance, QStringLiteral("余额不足"));
    // One voice unit per number, taken only when all of them are covered.
    account.voice -= numbers.size();
    const QString searchId = nextSearchId(u'V');
    for (const QString &number : numbers) {
        m_sent.append({QStringLiteral("voice"), fields.value(QStringLiteral("LoginName")), number,
                       content, sendTime, !sendTime.isEmpty(), searchId, sha1});
    }
    return reply(CodeOk, QStringLiteral("提交成功"), element(QStringLiteral("SearchID"), searchId));
}

QString ProviderModel::executeSendConference(const QMap<QString, QString> &fields)
{
    const CommandLogin *login = commandLogin(fields);
    if (login == nullptr)
        return reply(CodeLogin, QStringLiteral("登录失败"));
    const QString parameterError = QStringLiteral("参数错误");
    const QStringList participants = numbersOf(fields.value(QStringLiteral("ReceiveNum")));
    const QStringList listeners = numbersOf(fields.value(QStringLiteral("AuditorNum")));
    // No separate too-many-numbers reply here: every count limit, a long TipVoice and an empty
    // Title give the parameter error.
    if (participants.isEmpty() || participants.size() > MaximumParticipants
        || listeners.size() > MaximumListeners
        || codePoints(fields.value(QStringLiteral("TipVoice"))) > MaximumTipVoice
        || fields.value(QStringLiteral("Title")).isEmpty())
        return reply(CodeParameter, parameterError);
    CommandLogin &account = m_logins[fields.value(QStringLiteral("LoginName"))];
    // Each participant and each listener costs one voice unit: 3 participants and 2 listeners take
    // 5.
    const qint64 cost = participants.size() + listeners.size();
    if (cost > account.voice)
        return reply(CodeBalance, QStringLiteral("余额不足"));
    account.voice -= cost;
    const QString searchId = nextSearchId(u'C');
    const QString tip = fields.value(QStringLiteral("TipVoice"));
    // Participants are recorded before listeners, each with the tip as content and its role.
    for (const auto &[seats, role] : {std::pair{&participants, QStringLiteral("participant")},
                                      std::pair{&listeners, QStringLiteral("listener")}}) {
        for (const QString &number : *seats) {
            m_sent.append({QStringLiteral("conference"),
                           fields.value(QStringLiteral("LoginName")), number, tip, QString(), false,
                           searchId, QString(), role});
        }
    }
    return reply(CodeOk, QStringLiteral("提交成功"), element(QStringLiteral("SearchID"), searchId));
}

QString ProviderModel::executeSendMessage(const QMap<QString, QString> &fields)
{
    const CommandLogin *login = commandLogin(fields);
    if (login == nullptr)
        return reply(CodeLogin, QStringLiteral("登录失败"));
    const QString parameterError = QStringLiteral("参数错误");
    // The title must start with a signature in 【】 followed directly by the fixed salutation.
    static const QRegularExpression titlePattern(QStringLiteral("^【[^】]*】尊敬的客户，"));
    const QString title = fields.value(QStringLiteral("Title"));
    const QStringList numbers = numbersOf(fields.value(QStringLiteral("ReceiveNum")));
    const QString sendTime = fields.value(QStringLiteral("FixSendTime"));
    const QString content = fields.value(QStringLiteral("Content"));
    if (numbers.size() > MaximumNumbers)
        return reply(CodeTooManyNumbers, QStringLiteral("号码超过600个"));
    if (!titlePattern.match(title).hasMatch() || numbers.isEmpty()
        || fields.value(QStringLiteral("MessageType")) != u"0" || !validCommandTime(sendTime)
        || content.trimmed().isEmpty())
        return reply(CodeParameter, parameterError);
    CommandLogin &account = m_logins[fields.value(QStringLiteral("LoginName"))];
    if (numbers.size() > account.sms)
        return reply(CodeBalance, QStringLiteral("余额不足"));
    account.sms -= numbers.size();
    const QString searchId = nextSearchId(u'W');
    // The content is kept under the search ID for webMessagePage, while each record carries only
    // the title.
    m_webPages.insert(searchId, content);
    for (const QString &number : numbers) {
        m_sent.append({QStringLiteral("web"), fields.value(QStringLiteral("LoginName")), number,
                       title, sendTime, !sendTime.isEmpty(), searchId, QString()});
    }
    return reply(CodeOk, QStringLiteral("提交成功"), element(QStringLiteral("SearchID"), searchId));
}

QString ProviderModel::Upload(const QString &loginName, const QString &password, bool hasFile,
                              const QByteArray &content, const QString &uploadBaseUrl)
{
    const auto login = m_logins.find(loginName);
    if (login == m_logins.end() || login->password != password)
        return reply(CodeLogin, QStringLiteral("登录失败"));
    if (!hasFile || content.isEmpty())
        return reply(CodeParameter, QStringLiteral("没有文件"));
    if (content.size() > m_uploadLimit)
        return reply(CodeParameter, QStringLiteral("文件太大"));
    // Only the JPEG start marker FF D8 FF is checked.
    if (!content.startsWith("\xFF\xD8\xFF"))
        return reply(CodeParameter, QStringLiteral("不是JPG文件"));
    // Equal content gives an equal name, so uploading the same image again replaces its entry and
    // returns the same URL.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    // The mixed-case address is served only as written.
    const QString name = m_mixedCaseUploadUrl ? QStringLiteral("Pic") + hash.toUpper()
                                                    + QStringLiteral(".Jpg")
                                              : hash + QStringLiteral(".jpg");
    m_uploads.insert(name, content);
    return reply(CodeOk, QStringLiteral("上传成功"),
                 element(QStringLiteral("Url"), uploadBaseUrl + QStringLiteral("/upload/") + name));
}

std::optional<QByteArray> ProviderModel::uploadedFile(const QString &name) const
{
    // In the default mode names are stored lowercase and the request is lowered too, so any letter
    // case matches; in mixed-case mode only the exact name does.
    const auto it = m_uploads.find(m_mixedCaseUploadUrl ? name : name.toLower());
    if (it == m_uploads.end())
        return std::nullopt;
    return it.value();
}

std::optional<QString> ProviderModel::webMessagePage(const QString &searchId) const
{
    // Search IDs are stored with uppercase prefixes, so "w3" finds W3.
    const auto it = m_webPages.find(searchId.toUpper());
    if (it == m_webPages.end())
        return std::nullopt;
    return it.value();
}

QJsonArray ProviderModel::sentJson() const
{
    // One object per record in send order; fields a channel does not use come out as empty
    // strings.
    QJsonArray sent;
    for (const SentRecord &record : m_sent) {
        sent.append(QJsonObject{{QStringLiteral("channel"), record.channel},
                                {QStringLiteral("account"), record.account},
                                {QStringLiteral("mobile"), record.mobile},
                                {QStringLiteral("content"), record.content},
                                {QStringLiteral("sendTime"), record.sendTime},
                                {QStringLiteral("scheduled"), record.scheduled},
                                {QStringLiteral("searchId"), record.searchId},
                                {QStringLiteral("sha1"), record.sha1},
                                {QStringLiteral("role"), record.role}});
    }
    return sent;
}

// Passwords, card values, phrases and sent records are left out; searchCounter plus one is the
// number of the next search ID.
QJsonObject ProviderModel::stateJson() const
{
    QJsonObject accounts;
    for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it) {
        accounts.insert(it.key(), QJsonObject{{QStringLiteral("registered"), it->registered},
                                              {QStringLiteral("balance"), it->balance},
                                              {QStringLiteral("signature"), it->signature}});
    }
    QJsonObject logins;
    for (auto it = m_logins.begin(); it != m_logins.end(); ++it) {
        logins.insert(it.key(), QJsonObject{{QStringLiteral("sms"), it->sms},
                                            {QStringLiteral("voice"), it->voice}});
    }
    QJsonObject cards;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
        cards.insert(it.key(), QJsonObject{{QStringLiteral("used"), it->used}});
    QJsonObject inbox;
    for (auto it = m_inbox.begin(); it != m_inbox.end(); ++it)
        inbox.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return QJsonObject{{QStringLiteral("accounts"), accounts},
                       {QStringLiteral("apiLogins"), logins},
                       {QStringLiteral("cards"), cards},
                       {QStringLiteral("inbox"), inbox},
                       {QStringLiteral("uploads"), QJsonArray::fromStringList(m_uploads.keys())},
                       {QStringLiteral("searchCounter"), m_searchCounter}};
}

} // namespace providersim
