// Takes one use at a time from a member's count card until it is killed. Arguments: home
// folder and the member id.
#include "core/session.h"
#include "data/TdmSMS.h"
#include "sales/count_card_use.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    Session.AppPath = arguments[1];
    Session.SmsAccount = QStringLiteral("v100");
    Session.CurrentOperator = QStringLiteral("店长");
    // Logged in, so each use writes its log line.
    Session.SessionStarted = true;
    TdmSMS module;
    module.OpenDatabases();
    std::puts("ready");
    std::fflush(stdout);
    CountCardUseRequest request;
    request.memberId = arguments[2].toLongLong();
    request.cardNumber = QStringLiteral("K%1").arg(request.memberId);
    request.memberName = QStringLiteral("会员");
    request.uses = Money::fromWhole(1);
    for (;;) {
        if (!RunCountCardUse(module, request).committed())
            return 1;
    }
}
