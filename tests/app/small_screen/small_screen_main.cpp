// The main window's tests on the commonest shop laptop's screen, 1366×768: the offscreen
// platform is given that one screen before the application starts.
#include "tests/support/runtime_folder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screens.json"));
    QFile file(configuration);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.toLocal8Bit());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const RuntimeFolder runtime;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
