#pragma once

#include "app/TFmMain.h"
#include "calls/TFmLdAlert.h"
#include "calls/calls_area.h"
#include "core/call_state.h"
#include "platform/voicebox/control_commands.h"
#include "platform/voicebox/simulated_box.h"
#include "tests/support/database_fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <deque>
#include <memory>

// What a call window showed when the script closed it.
struct ClosedCallWindow {
    QString number;
    QString region;
    QString status;
    QString recordId;
    QString caption;
    // Whether Timer1 ran, and the seconds it showed on its next tick.
    bool durationRunning = false;
    QString seconds;
};

// The main window with its account's database open and the simulated box on the test clock,
// driven by a script of the box's control commands. A call window opens modally; the script
// goes on inside it until "close", so the later events arrive while it is open.
//   "ring 1 13800138000"...  a control command      "+5"    the clock 5 seconds on
//   "close"                  the innermost call window closes
//   "exit"                   the main window closes
class DeviceEventsFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        attachAreas();
        AttachCallsArea();
        voicebox::SimulatedBox::instance().reset({1, 2});
        m_window = std::make_unique<TFmMain>();
        m_window->FormCreate();
        m_dialogs.setDefaultModal([this](QDialog *form) {
            ++m_openedWindows;
            runScript();
            closing(form);
            return int(QDialog::Rejected);
        });
    }
    // Areas that join the main window before the calls area.
    virtual void attachAreas() {}
    void TearDown() override
    {
        m_window.reset();
        voicebox::SimulatedBox::instance().reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    void run(const QStringList &script)
    {
        m_script.assign(script.begin(), script.end());
        runScript();
        EXPECT_TRUE(m_script.empty()) << "left over: " << m_script.front().toStdString();
    }

    void runScript()
    {
        while (!m_script.empty()) {
            const QString step = m_script.front();
            m_script.pop_front();
            if (step == QLatin1String("close"))
                return;
            runStep(step);
        }
    }

    // One step of the script other than "close".
    void runStep(const QString &step)
    {
        if (step == QLatin1String("exit")) {
            m_window->close();
        } else if (step.startsWith(u'+')) {
            m_clock.advanceSeconds(step.mid(1).toInt());
        } else {
            const QString answer = voicebox::ExecuteControlCommand(step);
            EXPECT_TRUE(answer.startsWith(QLatin1String("OK")))
                << step.toStdString() << ": " << answer.toStdString();
        }
        QCoreApplication::processEvents();
    }

    void closing(QDialog *form)
    {
        auto *window = qobject_cast<TFmLdAlert *>(form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(FmLdAlert.data(), window);
        const bool running = window->Timer1->isActive();
        window->Timer1Timer();
        m_closed.push_back({window->ldphone->text(), window->ld_dq->text(),
                            window->ldzt->text(), window->CallRecordId, window->windowTitle(),
                            running, window->time_len_labl->text()});
    }

    std::unique_ptr<TFmMain> m_window;
    std::deque<QString> m_script;
    std::vector<ClosedCallWindow> m_closed;
    int m_openedWindows = 0;
};
