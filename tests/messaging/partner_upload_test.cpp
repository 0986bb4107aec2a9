/*
 * Checks PostPartnerFileUpload against the provider simulator. A good upload follows the
 * simulator's redirect and comes back as reply text holding the picture's address; refusals also
 * come back as reply text carrying their code, while a missing file or an HTTP 500 fault raises
 * SoapError. The second test uses the fixture's own simulator; the first starts its own with
 * redirects turned on.
 */
#include "messaging/partner_upload.h"

#include "messaging/soap_client.h"
#include "tests/messaging/simulator_fixture.h"

#include <QFile>

namespace {

class PartnerUploadTest : public SimulatorFixture {
protected:
    QString writeFile(const QString &name, const QByteArray &content)
    {
        // Writes the bytes under the home directory and returns the full path; a failed open
        // records a failure.
        QFile file(homePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
};

TEST_F(PartnerUploadTest, PictureGoesUpThroughTheRedirectAndComesBackAsAnAddress)
{
    QJsonObject config = testConfig();
    config.insert(QStringLiteral("uploadRedirect"), true);
    // A separate simulator with uploadRedirect set, and the command endpoint pointed at it.
    providersim::ProviderSimulator simulator(config);
    ASSERT_TRUE(simulator.start());
    ProviderSettings.CommandEndpoint = simulator.commandEndpoint();
    // The bytes begin with the JPEG start-of-image and APP0 markers, followed by 55000 filler
    // bytes.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(55000, 'j');
    const QString reply = PostPartnerFileUpload(QStringLiteral("api"), QStringLiteral("apipass"),
                                                writeFile(QStringLiteral("图片.jpg"), jpeg));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("<Root><Code>0000</Code><Message>上传成功"
                                                "</Message><Url>http://127.0.0.1:")))
        << reply.toStdString();
    const QJsonArray log = simulator.log();
    // Two requests are logged: the first answered with a redirect, the second carrying the upload,
    // whose password appears masked.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].toObject().value(u"reply").toString(), QStringLiteral("redirect"));
    EXPECT_EQ(log[1].toObject().value(u"params").toObject().value(u"Password").toString(),
              QStringLiteral("***"));
}

TEST_F(PartnerUploadTest, RefusalsComeBackAsRepliesAndFailuresAsErrors)
{
    const QString text = writeFile(QStringLiteral("a.jpg"), "not a picture");
    // A file that is not a picture is refused with code 1003 and a wrong password with 1001, both
    // as replies, not exceptions.
    EXPECT_TRUE(PostPartnerFileUpload(QStringLiteral("api"), QStringLiteral("apipass"), text)
                    .startsWith(QStringLiteral("<Root><Code>1003</Code>")));
    EXPECT_TRUE(PostPartnerFileUpload(QStringLiteral("api"), QStringLiteral("wrong"), text)
                    .startsWith(QStringLiteral("<Root><Code>1001</Code>")));
    EXPECT_THROW(PostPartnerFileUpload(QStringLiteral("api"), QStringLiteral("apipass"),
                                       homePath(QStringLiteral("missing.jpg"))),
                 SoapError);
    // Making the upload service answer HTTP 500 turns the call into a SoapError.
    providersim::FaultRule rule;
    rule.service = QStringLiteral("upload");
    rule.mode = QStringLiteral("http500");
    m_simulator->addFault(rule);
    EXPECT_THROW(PostPartnerFileUpload(QStringLiteral("api"), QStringLiteral("apipass"), text),
                 SoapError);
}

} // namespace
