#pragma once

#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/program_state.h"
#include "core/session.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/scripted_dialogs.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

// Each test gets its own home folder as AppPath, a fresh program state, scripted dialogs and a
// clock it sets by hand.
class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path under the test's home folder.
    QString homePath(const QString &relative = QString()) const;

    QTemporaryDir m_home;
    vcl::ScriptedDialogs m_dialogs;
    vcl::ManualClock m_clock;

private:
    // XDG_CONFIG_HOME as it was before the test, put back afterwards.
    std::optional<QByteArray> m_configHome;
};
