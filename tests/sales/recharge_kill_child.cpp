// Recharges two members of an account by turns until it is killed, or kills itself at a step
// of the first recharge. Arguments: home folder, two member ids, and either "run" or the step
// at which to die.
#include "sales/recharge_transaction.h"
#include "tests/sales/kill_child.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<QStringList> started = StartKillChild(application, 5);
    if (!started)
        return 2;
    const QStringList &arguments = *started;
    const qint64 members[] = {arguments[2].toLongLong(), arguments[3].toLongLong()};
    const KillStep kill(arguments[4]);

    TdmSMS module;
    OpenKillChildAccount(module);
    const RechargeStepObserver observer = [&](int step) { kill.reach(step); };
    for (int round = 0; kill.run || round < 1; ++round) {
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
