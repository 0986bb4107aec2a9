#include "packora/application_setup.h"

#include "platform/vcl/standard_dialogs.h"

#include <QApplication>

#include <csignal>

namespace packora {

void PrepareApplication(QApplication& application)
{
    std::signal(SIGXFSZ, SIG_IGN);
    application.setApplicationDisplayName(QStringLiteral("Kvp生成器"));
    vcl::UseChineseStandardDialogs(application);
}

}  // namespace packora
