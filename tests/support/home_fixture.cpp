#include "tests/support/home_fixture.h"

void HomeFixture::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    Globals = TelvoroGlobals{};
    Globals.AppPath = m_home.path() + u'/';
    vcl::setDialogService(&m_dialogs);
    vcl::setClock(&m_clock);
}

void HomeFixture::TearDown()
{
    vcl::setClock(nullptr);
    vcl::setDialogService(nullptr);
    Globals = TelvoroGlobals{};
}

QString HomeFixture::homePath(const QString &relative) const
{
    return Globals.AppPath + relative;
}
