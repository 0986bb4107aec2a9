/*
 * Checks two program-wide helpers on the HomeFixture home: ResetProgramState, which must return
 * every global state object and the Services hooks to their starting values, and
 * MakePrivateFolder, which must create nested owner-only folders while leaving the mode of an
 * existing folder alone and must fail below a file. The first test changes one field in each
 * object, resets once, then checks each field; the second reads the modes back through QFile and
 * stat.
 */
#include "core/account_state.h"
#include "core/call_state.h"
#include "core/channeldata.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/private_files.h"
#include "core/provider_state.h"
#include "core/public_config.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "core/Tzprint.h"
#include "tests/support/home_fixture.h"

#include <QFile>

#include <sys/stat.h>

namespace {

using ProgramState = HomeFixture;

TEST_F(ProgramState, OneResetPutsEveryStateObjectBack)
{
    // Each value set here differs from the default checked after the reset, so a field the reset
    // missed fails its check.
    Session.SmsAccount = QStringLiteral("v100");
    Session.OperatorRights[5] = true;
    Session.SessionStarted = true;
    Account.SmsBalance = 12;
    AccountSettings.HangupSmsOn = true;
    MainWindowState.SendMode = QStringLiteral("gx");
    SmsConfig.skinindex = 3;
    PublicConfig.RunTimes = 4;
    ProviderSettings.UseIpEndpoint = true;
    GatewayState.FirstSendSaved = true;
    CallState.IsIncomingCall = true;
    ChannelHandles[2].PlayHandle = 7;
    ReceiptSummary.PaymentKind = QStringLiteral("现金");
    bool shown = false;
    // The hook is replaced so the test shows the reset restores the services, not only the data.
    Services().ShowLabel = [&](MainWindowLabel, const QString &) { shown = true; };

    ResetProgramState();

    EXPECT_TRUE(Session.SmsAccount.isEmpty());
    EXPECT_FALSE(Session.OperatorRights[5]);
    EXPECT_FALSE(Session.SessionStarted);
    EXPECT_EQ(Account.SmsBalance, 0);
    EXPECT_FALSE(AccountSettings.HangupSmsOn);
    // The default SendMode is "pt", not empty, and a reset PlayHandle is -1, not 0.
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("pt"));
    EXPECT_EQ(SmsConfig.skinindex, 0);
    EXPECT_EQ(PublicConfig.RunTimes, 0);
    EXPECT_FALSE(ProviderSettings.UseIpEndpoint);
    EXPECT_FALSE(GatewayState.FirstSendSaved);
    EXPECT_FALSE(CallState.IsIncomingCall);
    EXPECT_EQ(ChannelHandles[2].PlayHandle, -1);
    EXPECT_TRUE(ReceiptSummary.PaymentKind.isEmpty());
    // After the reset the hook can still be called and has no effect, and SetupVoiceBox is left
    // unset.
    Services().ShowLabel(MainWindowLabel::HolidayCount, QStringLiteral("1"));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(Services().SetupVoiceBox);
}

TEST_F(ProgramState, PrivateFoldersAreOwnerOnlyAllTheWayDown)
{
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The trailing slash still yields all three levels a, b and c, each checked below.
    ASSERT_TRUE(MakePrivateFolder(homePath(QStringLiteral("a/b/c/"))));
    for (const char *folder : {"a", "a/b", "a/b/c"}) {
        const QFileDevice::Permissions permissions =
            QFile::permissions(homePath(QString::fromLatin1(folder)));
        EXPECT_EQ(permissions & ownerOnly, ownerOnly) << folder;
        EXPECT_EQ(permissions & others, QFileDevice::Permissions()) << folder;
    }
    // A folder that exists keeps its mode, the sticky bit of a shared folder included.
    const QString open = homePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    // 01777: everyone may write, with the sticky bit set.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    ASSERT_TRUE(MakePrivateFolder(open));
    ASSERT_TRUE(MakePrivateFolder(open + QStringLiteral("/inner")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &status), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    EXPECT_EQ(status.st_mode & 07777, 01777u);
    EXPECT_EQ(QFile::permissions(open + QStringLiteral("/inner")) & others,
              QFileDevice::Permissions());

    // A folder below a file cannot be made.
    QFile blocker(homePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating a folder under a plain file fails and is reported as false.
    EXPECT_FALSE(MakePrivateFolder(homePath(QStringLiteral("file/inside"))));
}

} // namespace
