/*
 * Prepares the application, shows the main window and runs the event loop until it quits.
 */
#include "packora/application_setup.h"
#include "packora/frm_main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    packora::PrepareApplication(application);

    TFrmMain FrmMain;
    FrmMain.show();
    return application.exec();
}
