#pragma once

#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "tests/support/database_fixture.h"

#include <functional>
#include <memory>
#include <utility>

// Makes the main window's login log in to the account "v100", then run `more` (naming the
// operator, setting balances...).
inline void LogInToTestAccount(std::function<void()> more = {})
{
    setLoginProcedure([more = std::move(more)](TFmMain *) {
        Session.SmsAccount = QStringLiteral("v100");
        if (more)
            more();
        return true;
    });
}

// Creates the real main window, which logs in, lets `prepare` adjust it (areas, size), shows it
// and grants the operator every right.
inline std::unique_ptr<TFmMain> StartMainWindow(const std::function<void(TFmMain &)> &prepare = {})
{
    auto window = std::make_unique<TFmMain>();
    window->FormCreate();
    if (prepare)
        prepare(*window);
    window->show();
    Session.OperatorRights.fill(true);
    return window;
}

// The main window's tests over the open account "v100": the fixture's data module is the
// program's dmSMS, and the window's login logs in to "v100".
class MainWindowFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        LogInToTestAccount();
    }

    void TearDown() override
    {
        m_window.reset();
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A window started with StartMainWindow, closed before the account.
    std::unique_ptr<TFmMain> m_window;
};
