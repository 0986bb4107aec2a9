#include "packora/frm_main.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails with its error instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Kvp生成器"));

    TFrmMain FrmMain;
    FrmMain.show();
    return application.exec();
}
