#include "packora/frm_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationDisplayName(QStringLiteral("Kvp生成器"));

    TFrmMain FrmMain;
    FrmMain.show();
    return application.exec();
}
