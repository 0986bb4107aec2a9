/*
 * Builds the XML commands sent to the command service, one element per line, joined with CR LF.
 * User values pass through toHtmlEscaped, either inline or through element, while fixed elements
 * are written literally and some are left empty. SendVoice2 is built in parts so a large Base64
 * payload can sit between a head and a tail without being escaped; SendVoice2Command joins the
 * parts into one string.
 */
#include "messaging/api_commands.h"

#include <QStringList>

QString ShowAccountCommand(const QString &loginName, const QString &password)
{
    const QStringList lines = {
        QStringLiteral("<Root>"),
        QStringLiteral("<Function>ShowAccount</Function>"),
        QStringLiteral("<LoginName>") + loginName.toHtmlEscaped() + QStringLiteral("</LoginName>"),
        QStringLiteral("<Password>") + password.toHtmlEscaped() + QStringLiteral("</Password>"),
        QStringLiteral("</Root>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// Wraps the escaped value in start and end tags of the given name; for example
// element("LoginName", "a&b") gives <LoginName>a&amp;b</LoginName>.
QString element(const char *name, const QString &value)
{
    const QString tag = QString::fromLatin1(name);
    return QLatin1Char('<') + tag + QLatin1Char('>') + value.toHtmlEscaped() + QStringLiteral("</")
           + tag + QLatin1Char('>');
}

} // namespace

PayloadCommand SendVoice2CommandParts(const QString &loginName, const QString &password,
                                      const VoiceSendRequest &request)
{
    const QString crlf = QStringLiteral("\r\n");
    // In file mode SendType is 2 and TextContent is empty; otherwise SendType is 0, the text goes
    // into TextContent and FileType stays empty.
    const QStringList head = {
        QStringLiteral("<Root>"),
        QStringLiteral("<Function>SendVoice2</Function>"),
        element("LoginName", loginName),
        element("Password", password),
        QStringLiteral("<SignedData></SignedData>"),
        QStringLiteral("<RequestData>"),
        element("ReceiveNum", request.numbers),
        QStringLiteral("<EndAction>1</EndAction>"),
        QStringLiteral("<TurnPersonPhone></TurnPersonPhone>"),
        QStringLiteral("<IsRecord></IsRecord>"),
        element("FixSendTime", request.fixSendTime),
        QStringLiteral("<CallShowNum></CallShowNum>"),
        request.fileMode ? QStringLiteral("<SendType>2</SendType>")
                         : QStringLiteral("<SendType>0</SendType>"),
        element("TextContent", request.fileMode ? QString() : request.text),
        QStringLiteral("<FileID></FileID>"),
    };
    const QStringList tail = {
        element("FileType", request.fileMode ? request.fileType : QString()),
        QStringLiteral("</RequestData>"),
        QStringLiteral("</Root>"),
    };
    PayloadCommand command;
    // The ByteContent start tag ends the head right after the last CR LF, with no line break
    // before the payload, and its end tag opens the tail. In text mode the payload stays empty,
    // which gives <ByteContent></ByteContent>.
    command.head = head.join(crlf) + crlf + QStringLiteral("<ByteContent>");
    if (request.fileMode)
        command.payload = request.fileBase64;
    command.tail = QStringLiteral("</ByteContent>") + crlf + tail.join(crlf);
    return command;
}

QString SendVoice2Command(const QString &loginName, const QString &password,
                          const VoiceSendRequest &request)
{
    const PayloadCommand command = SendVoice2CommandParts(loginName, password, request);
    // fromLatin1 is enough because Base64 uses only ASCII characters.
    return command.head + QString::fromLatin1(command.payload) + command.tail;
}

QString SendMessageCommand(const QString &loginName, const QString &password,
                           const WebMessageSendRequest &request)
{
    QString html = request.html;
    // CDATA cannot contain "]]>", so each one is split across two sections: "a]]>b" becomes
    // "a]]]]><![CDATA[>b" inside the wrapping section.
    html.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    // The Title element is escaped as a whole, including the signature brackets and the fixed
    // greeting.
    const QStringList lines = {
        QStringLiteral("<Root>"),
        QStringLiteral("<Function>SendMessage</Function>"),
        element("LoginName", loginName),
        element("Password", password),
        QStringLiteral("<SignedData></SignedData>"),
        QStringLiteral("<RequestData>"),
        element("Title", QStringLiteral("【") + request.signature + QStringLiteral("】尊敬的客户，")
                             + request.title),
        element("FixSendTime", request.fixSendTime),
        QStringLiteral("<MessageType>0</MessageType>"),
        element("ReceiveNum", request.numbers),
        QStringLiteral("<Content><![CDATA[") + html + QStringLiteral("]]></Content>"),
        QStringLiteral("</RequestData>"),
        QStringLiteral("</Root>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString SendConferCommand(const QString &loginName, const QString &password,
                          const QString &participants, const QString &listeners,
                          const QString &tipText)
{
    // The Title is the fixed text 标题 and is not taken from any argument.
    const QStringList lines = {
        QStringLiteral("<Root>"),
        QStringLiteral("<Function>SendConfer</Function>"),
        element("LoginName", loginName),
        element("Password", password),
        QStringLiteral("<SignedData></SignedData>"),
        QStringLiteral("<RequestData>"),
        QStringLiteral("<Title>标题</Title>"),
        element("ReceiveNum", participants),
        element("AuditorNum", listeners),
        element("TipVoice", tipText),
        QStringLiteral("</RequestData>"),
        QStringLiteral("</Root>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}
