#include "app/TFmMain.h"

#include "app/login_seam.h"

TFmMain::TFmMain(QWidget *parent) : Tfform(parent)
{
    setObjectName(QStringLiteral("FmMain"));
    FormCreate();
}

TFmMain::~TFmMain()
{
    if (FmMain == this)
        FmMain = nullptr;
}

void TFmMain::FormCreate()
{
    setWindowTitle(QString::fromUtf16(ApplicationTitle));
    m_loginAccepted = runLogin(this);
}

void TFmMain::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}
