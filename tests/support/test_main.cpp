#include "tests/support/runtime_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web pages' browser: shared drawing context, and no sandbox (tests may run as root).
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const RuntimeFolder runtime;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
