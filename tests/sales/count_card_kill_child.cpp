// Takes one use at a time from a member's count card until it is killed. Arguments: home
// folder and the member id.
#include "sales/count_card_use.h"
#include "tests/sales/kill_child.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<QStringList> started = StartKillChild(application, 3);
    if (!started)
        return 2;
    const QStringList &arguments = *started;
    // Logged in, so each use writes its log line.
    Session.SessionStarted = true;
    TdmSMS module;
    OpenKillChildAccount(module);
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
