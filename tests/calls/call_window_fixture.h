#pragma once

#include "calls/device_events.h"
#include "customers/TFmClientManager.h"
#include "customers/caller_member_editor.h"
#include "data/sql_statement.h"
#include "tests/calls/device_events_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QInputMethodEvent>

#include <functional>

// What a call window showed when the script left it.
struct CallWindowSeen {
    bool closed = false;
    QString status;
    QString recordId;
    QString name;
    QString group;
    QString address;
    QString memberButton;
    QString smsTemplate;
    QString memberRemark;
    QString preparedPhone;
    QString preparedText;
};

// The call windows of DeviceEventsFixture shown and worked the way the operator does, through
// queued clicks and typed keys. Besides the steps of that fixture, inside a window:
//   "close"   click "关闭并保存"           "force"   click "强制关闭"
//   "tick"    click "是否发触发短信"        "member"  click "增加会员" / "修改会员"
//   "answer-button"  click the simulated answer button     "look"  runs m_onLook
//   "remark T", "field1 T", "field2 T"   type T into the remark and the two hang-up fields
//   "simulate N"   opens a simulated call window for N (outside a window)
// The script goes on inside a window until it closes; other modal forms go to m_otherModal.
class CallWindowFixture : public DeviceEventsFixture {
protected:
    void SetUp() override
    {
        DeviceEventsFixture::SetUp();
        InstallCallerMemberEditor();
        m_dialogs.setDefaultModal([this](QDialog *form) {
            if (auto *window = qobject_cast<TFmLdAlert *>(form))
                return runWindow(*window);
            ++m_otherModals;
            return m_otherModal ? m_otherModal(form) : int(QDialog::Rejected);
        });
        AccountSettings.HangupSmsOn = true;
        AccountSettings.OutgoingHangupSmsOn = true;
    }

    // Both hang-up templates, in memory and in the table, as the login leaves them.
    void setTemplates(const QString &incoming, const QString &outgoing)
    {
        AccountSettings.HangupSmsTemplate = incoming;
        AccountSettings.OutgoingHangupSmsTemplate = outgoing;
        m_module->ExecSql(QStringLiteral("UPDATE other SET gjMSG = ?, qdmsg = ?"),
                          {incoming, outgoing});
    }

    int addMember(const QList<std::pair<QString, QVariant>> &columns)
    {
        MemberColumns row(columns.begin(), columns.end());
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), row));
    }

    // Columns of the call log's rows, "|"-joined, oldest first.
    QStringList callRows(const QString &columns)
    {
        QStringList rows;
        QSqlQuery query = RunStatement(
            m_module->connClient.database(),
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ldxx ORDER BY id"));
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << query.value(column).toString();
            rows << values.join(u'|');
        }
        return rows;
    }

    static void click(QAbstractButton *button)
    {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    // Text committed by the input method, as Chinese is typed.
    static void type(QWidget *widget, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(widget, &event);
    }

    void openSimulatedCall(const QString &number)
    {
        MainWindowState.IsSimulatedCall = true;
        CallState.CurrentPhone = number;
        CallState.IsIncomingCall = true;
        ShowCallPopup(*m_window);
    }

    int runWindow(TFmLdAlert &window)
    {
        ++m_openedWindows;
        bool closed = false;
        int result = QDialog::Rejected;
        QObject::connect(&window, &QDialog::finished, &window, [&](int code) {
            closed = true;
            result = code;
        });
        window.show();
        QCoreApplication::processEvents();
        if (m_onShown)
            m_onShown(window);
        while (!closed && !m_script.empty()) {
            const QString step = m_script.front();
            m_script.pop_front();
            windowStep(window, step);
        }
        m_seen.push_back({closed, window.ldzt->text(), window.CallRecordId,
                          window.khname->text(), window.khgroup->text(),
                          window.Label6->text(), window.bsSkinButton7->text(),
                          window.Memo2->toPlainText(), window.Memo3->toPlainText(),
                          window.PreparedSmsPhone, window.PreparedSmsText});
        window.hide();
        return result;
    }

    void windowStep(TFmLdAlert &window, const QString &step)
    {
        const QString text = step.section(u' ', 1);
        if (step == QLatin1String("close"))
            click(window.bsSkinButton13);
        else if (step == QLatin1String("force"))
            click(window.bsSkinButton1);
        else if (step == QLatin1String("tick"))
            click(window.CheckBox1);
        else if (step == QLatin1String("member"))
            click(window.bsSkinButton7);
        else if (step == QLatin1String("look") && m_onLook)
            m_onLook(window);
        else if (step == QLatin1String("answer-button"))
            click(window.bsSkinButton2);
        else if (step.startsWith(QLatin1String("remark ")))
            type(window.Memo1, text);
        else if (step.startsWith(QLatin1String("field1 ")))
            type(window.bsSkinEdit1, text);
        else if (step.startsWith(QLatin1String("field2 ")))
            type(window.bsSkinEdit2, text);
        else
            runStep(step);
    }

    void runCalls(const QStringList &script)
    {
        m_script.assign(script.begin(), script.end());
        while (!m_script.empty()) {
            const QString step = m_script.front();
            m_script.pop_front();
            if (step.startsWith(QLatin1String("simulate ")))
                openSimulatedCall(step.section(u' ', 1));
            else
                runStep(step);
        }
    }

    std::vector<CallWindowSeen> m_seen;
    std::function<void(TFmLdAlert &)> m_onShown;
    std::function<void(TFmLdAlert &)> m_onLook;
    std::function<int(QDialog *)> m_otherModal;
    int m_otherModals = 0;
};
