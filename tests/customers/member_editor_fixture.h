#pragma once

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "platform/vcl/dialogs.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QSqlQuery>

// An open account with a started session holding every right, the card-opening SMS on and
// a count of the triggered-SMS hand-overs.
class MemberEditorFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("收银员");
        Session.SmsAccount = QStringLiteral("acc01");
        Session.OperatorRights.fill(true);
        AccountSettings.CardOpenSmsOn = true;
        AccountSettings.CardOpenSmsTemplate =
            QStringLiteral("<%开卡时间%>|<%姓名%>|<%手机号%>|<%会员卡号%>|<%姓%>|<%名%>");
        Services().StartTriggeredSmsTimer = [this] { ++m_handOvers; };
        m_groupId = static_cast<int>(
            scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                   {QStringLiteral("默认分组")}));
    }
    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // The frame's rule for guarded commands: a missing right shows the command's refusal.
    static void showRightRefusals()
    {
        Services().CheckRight = [](Right right, const QString &refusal) {
            if (!Session.SessionStarted || HasRight(right))
                return true;
            vcl::MessageBox(refusal);
            return false;
        };
    }

    // A click delivered through the event loop.
    static void click(QAbstractButton *button) { QueuedClick(button); }

    int m_handOvers = 0;
    int m_groupId = 0;
};
