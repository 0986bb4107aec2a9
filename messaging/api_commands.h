#pragma once

#include <QByteArray>
#include <QString>

// Commands of the command service. Every value is XML-escaped.

// "<Root>", "<Function>ShowAccount</Function>", login and password, "</Root>", CR LF between.
QString ShowAccountCommand(const QString &loginName, const QString &password);

// One batch of a voice SMS: text read out (SendType 0) or a voice file (SendType 2).
struct VoiceSendRequest {
    QString numbers;
    // Empty for at once.
    QString fixSendTime;
    bool fileMode = false;
    QString text;
    // The whole file's Base64 (its characters need no escaping) and its extension.
    QByteArray fileBase64;
    QString fileType;
};

// A command around a payload that needs no escaping (a file's Base64): head + payload + tail.
// The payload shares the request's bytes.
struct PayloadCommand {
    QString head;
    QByteArray payload;
    QString tail;
};

// "SendVoice2", one element a line, CR LF between...
QString SendVoice2Command(const QString &loginName, const QString &password,
                          const VoiceSendRequest &request);
// ...and the same around the file's Base64, for sending it without a copy per batch.
PayloadCommand SendVoice2CommandParts(const QString &loginName, const QString &password,
                                      const VoiceSendRequest &request);

// One batch of a web message.
struct WebMessageSendRequest {
    QString signature;
    QString title;
    // Empty for at once.
    QString fixSendTime;
    QString numbers;
    // The page's HTML, sent inline in CDATA; any "]]>" in it is split across two sections.
    QString html;
};

// "SendMessage", one element a line, CR LF between; the title reads
// "【" + signature + "】尊敬的客户，" + title.
QString SendMessageCommand(const QString &loginName, const QString &password,
                           const WebMessageSendRequest &request);

// One conference: the participants' and listeners' numbers as the page's memos hold them and
// the tip text. "SendConfer", one element a line, CR LF between; it carries no start time.
QString SendConferCommand(const QString &loginName, const QString &password,
                          const QString &participants, const QString &listeners,
                          const QString &tipText);
