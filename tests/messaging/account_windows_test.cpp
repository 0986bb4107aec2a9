/*
 * Drives the top-up, password-change and account-settings windows with mouse clicks against the
 * simulated provider from TriggeredSmsFixture, reading each outcome from the recorded dialogs.
 * SetUp adds two cards to the simulator: C1, unused and worth 50, and C2, already used. The
 * password tests check the session password and also the encrypted copy the windows write to
 * system.ini, which storedPassword reads back so it can be decrypted with CipherKey.
 */
#include "core/ini_file.h"
#include "data/string_cipher.h"
#include "messaging/Tfdxzhset.h"
#include "messaging/account/TFmCharge.h"
#include "messaging/account/TFmModifyPass.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class AccountWindowsTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        // C2 is marked used, so the top-up table expects it to be refused.
        m_simulator->mergeCards(QJsonDocument::fromJson(R"({
            "C1": {"pwd": "card1", "value": 50},
            "C2": {"pwd": "card2", "value": 50, "used": true}
        })")
                                    .object());
    }

    // Faults here always target the gateway service, with FaultRule's default count.
    void fault(const QString &operation, const QString &mode)
    {
        providersim::FaultRule rule;
        rule.service = QStringLiteral("gateway");
        rule.operation = operation;
        rule.mode = mode;
        m_simulator->addFault(rule);
    }

    QString storedPassword() const
    {
        // Reads the Password entry of the system section; the QString() default makes a missing
        // entry read as empty, which the refusal test relies on.
        return IniFile(Session.AppPath + QStringLiteral("system.ini"))
            .readString(QStringLiteral("system"), QStringLiteral("Password"), QString());
    }
};

TEST_F(AccountWindowsTest, TopUpShowsTheMessageOfEachCode)
{
    TFmCharge charge;
    // Shown so that the isVisible checks below can tell whether a click closed the window.
    charge.show();
    struct Case {
        QString card;
        QString cardPassword;
        QString operation;
        QString mode;
        QString message;
    };
    // A dropped connection reads like code -2, and an unknown code such as -9 gives the bare
    // failure text. The last case charges C1 once its fault-free turn comes, and reports the
    // balance read back afterwards.
    const Case cases[] = {
        {QStringLiteral("C2"), QStringLiteral("card2"), {}, {},
         QStringLiteral("充值失败（可能原因：充值卡号密码不匹配或者卡已经被使用）。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), QStringLiteral("ChargeUp"),
         QStringLiteral("code:-3"), QStringLiteral("充值失败，密码错误。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), QStringLiteral("ChargeUp"),
         QStringLiteral("code:-2"), QStringLiteral("充值失败，其他错误。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), QStringLiteral("ChargeUp"),
         QStringLiteral("code:-1"), QStringLiteral("充值失败，帐号未注册。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), QStringLiteral("ChargeUp"),
         QStringLiteral("code:-9"), QStringLiteral("充值失败。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), QStringLiteral("ChargeUp"),
         QStringLiteral("close"), QStringLiteral("充值失败，其他错误。")},
        {QStringLiteral("C1"), QStringLiteral("card1"), {}, {},
         QStringLiteral("充值成功，当前余额为150。")},
    };
    for (const Case &item : cases) {
        if (!item.mode.isEmpty())
            fault(item.operation, item.mode);
        charge.edtCardNo->setText(item.card);
        charge.edtCardPass->setText(item.cardPassword);
        QTest::mouseClick(charge.bsSkinButton1, Qt::LeftButton);
        // The fault mode is printed with a failure so the failing row can be found.
        EXPECT_EQ(m_dialogs.lastText(), item.message) << item.mode.toStdString();
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        // The window stays open whatever the outcome.
        EXPECT_TRUE(charge.isVisible());
    }
    charge.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/charge.png"));

    // The card is taken although the new balance cannot be read.
    m_simulator->mergeCards(QJsonDocument::fromJson(R"({"C3": {"pwd": "card3", "value": 10}})")
                                .object());
    // The balance query after the charge fails with HTTP 500, so the success text is shown without
    // a balance.
    fault(QStringLiteral("SelSum"), QStringLiteral("http500"));
    charge.edtCardNo->setText(QStringLiteral("C3"));
    charge.edtCardPass->setText(QStringLiteral("card3"));
    QTest::mouseClick(charge.bsSkinButton1, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("充值成功。"));
}

TEST_F(AccountWindowsTest, PasswordChangeStoresTheAcceptedPasswordExactly)
{
    TFmModifyPass modify;
    modify.show();
    modify.edtOldPass->setText(QStringLiteral("pass100"));
    // Leading and trailing blanks belong to the password and must survive every step.
    modify.edtNewPass->setText(QStringLiteral(" abc "));
    modify.edtConfirmPass->setText(QStringLiteral(" abc "));
    modify.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/modify_pass.png"));
    QTest::mouseClick(modify.bsSkinButton1, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("修改成功。"));
    // A successful change closes the window.
    EXPECT_FALSE(modify.isVisible());
    EXPECT_EQ(Session.SmsPassword, QStringLiteral(" abc "));
    const QString stored = storedPassword();
    // The file holds an encrypted form, never the plain password, and that form decrypts to the
    // exact value.
    EXPECT_NE(stored, QStringLiteral(" abc "));
    EXPECT_EQ(DecryptText(stored, CipherKey()), QStringLiteral(" abc "));

    // A fresh start logs in with the remembered password.
    TWsReqObject fresh;
    // The decrypted value must log in from a new object, as it would after a restart.
    EXPECT_GE(fresh.QueryBalance(QStringLiteral("v100"), DecryptText(stored, CipherKey()), false),
              0);
}

TEST_F(AccountWindowsTest, AccountSettingsKeepTheBlanksOfThePassword)
{
    // Gives v100 a password with blanks, so the settings window has to match it untrimmed.
    m_simulator->mergeAccounts(
        QJsonDocument::fromJson(R"({"v100": {"pwd": " abc "}})").object());
    Tfdxzhset settings(QStringLiteral("v100"));
    settings.show();
    settings.edtOldPass->setText(QStringLiteral(" abc "));
    settings.edtConfirmPass->setText(QStringLiteral(" abc "));
    QTest::mouseClick(settings.bsSkinButton1, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功,请重新打开软件。"));
    // The saved password keeps its blanks after encryption and decryption.
    EXPECT_EQ(DecryptText(storedPassword(), CipherKey()), QStringLiteral(" abc "));
}

TEST_F(AccountWindowsTest, RefusedPasswordChangesLeaveThePasswordAlone)
{
    TFmModifyPass modify;
    modify.show();
    struct Case {
        QString oldPassword;
        QString newPassword;
        QString confirmation;
        QString mode;
        QString message;
    };
    // Covers blank old and new fields, a confirmation mismatch, a wrong old password, and forced
    // UpdPwd codes -1 and -2 and a dropped connection, each with its own text.
    const Case cases[] = {
        {{}, QStringLiteral("new1"), QStringLiteral("new1"), {},
         QStringLiteral("旧密码为空，请输入旧密码。")},
        {QStringLiteral("pass100"), {}, {}, {}, QStringLiteral("新密码为空，请输入新密码。")},
        {QStringLiteral("pass100"), QStringLiteral("new1"), QStringLiteral("new2"), {},
         QStringLiteral("新密码与确认密码不符，请重新输入确认密码。")},
        {QStringLiteral("wrong"), QStringLiteral("new1"), QStringLiteral("new1"), {},
         QStringLiteral("密码错误。")},
        {QStringLiteral("pass100"), QStringLiteral("new1"), QStringLiteral("new1"),
         QStringLiteral("code:-1"), QStringLiteral("帐号未注册。")},
        {QStringLiteral("pass100"), QStringLiteral("new1"), QStringLiteral("new1"),
         QStringLiteral("code:-2"), QStringLiteral("其他错误。")},
        {QStringLiteral("pass100"), QStringLiteral("new1"), QStringLiteral("new1"),
         QStringLiteral("close"), QStringLiteral("请求修改密码失败，网络有问题。")},
    };
    for (const Case &item : cases) {
        if (!item.mode.isEmpty())
            fault(QStringLiteral("UpdPwd"), item.mode);
        modify.edtOldPass->setText(item.oldPassword);
        modify.edtNewPass->setText(item.newPassword);
        modify.edtConfirmPass->setText(item.confirmation);
        QTest::mouseClick(modify.bsSkinButton1, Qt::LeftButton);
        EXPECT_EQ(m_dialogs.lastText(), item.message);
        // Every refusal keeps the window open, leaves the session password as it was and writes no
        // Password entry.
        EXPECT_TRUE(modify.isVisible());
        EXPECT_EQ(Session.SmsPassword, QStringLiteral("pass100"));
        EXPECT_TRUE(storedPassword().isEmpty());
    }
}

} // namespace
