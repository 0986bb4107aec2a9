// Recharges two members of an account by turns until it is killed, or kills itself at a step
// of the first recharge. Arguments: home folder, two member ids, and either "run" or the step
// at which to die.
#include "core/session.h"
#include "data/TdmSMS.h"
#include "sales/recharge_transaction.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5)
        return 2;
    Session.AppPath = arguments[1];
    Session.SmsAccount = QStringLiteral("v100");
    Session.CurrentOperator = QStringLiteral("店长");
    const qint64 members[] = {arguments[2].toLongLong(), arguments[3].toLongLong()};
    const bool run = arguments[4] == QStringLiteral("run");
    const int dieAt = arguments[4].toInt();

    TdmSMS module;
    module.OpenDatabases();
    std::puts("ready");
    std::fflush(stdout);
    const RechargeStepObserver observer = [&](int step) {
        if (!run && step == dieAt)
            std::raise(SIGKILL);
    };
    for (int round = 0; run || round < 1; ++round) {
        RechargeRequest request;
        request.memberId = members[round % 2];
        request.cardNumber = QStringLiteral("K%1").arg(request.memberId);
        request.memberName = QStringLiteral("会员");
        request.kind = QStringLiteral("存款优惠");
        request.paid = QStringLiteral("8");
        request.credited = QString::number(10 + round % 3);
        if (!RunRecharge(module, request, observer).committed)
            return 1;
    }
    return 0;
}
