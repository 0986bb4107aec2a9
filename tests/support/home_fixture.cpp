#include "tests/support/home_fixture.h"

#include "data/desk_member.h"

void HomeFixture::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    ResetProgramState();
    ResetDeskMember();
    Session.AppPath = m_home.path() + u'/';
    // Autostart entries and other per-user files stay inside the test's home.
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        m_configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    vcl::setDialogService(&m_dialogs);
    vcl::setClock(&m_clock);
}

void HomeFixture::TearDown()
{
    vcl::setClock(nullptr);
    vcl::setDialogService(nullptr);
    ResetProgramState();
    ResetDeskMember();
    // The home goes with the fixture: nothing may recreate files under it afterwards.
    if (m_configHome)
        qputenv("XDG_CONFIG_HOME", *m_configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString HomeFixture::homePath(const QString &relative) const
{
    return Session.AppPath + relative;
}
