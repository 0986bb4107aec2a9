// Books kill-test sales in an account until it is killed, or kills itself at a step of a sale.
// Arguments: home folder, member id, two goods ids, first bill number, and either "run" or
// the step message count at which to die.
#include "sales/checkout_transaction.h"
#include "tests/sales/kill_child.h"
#include "tests/sales/kill_test_sale.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<QStringList> started = StartKillChild(application, 7);
    if (!started)
        return 2;
    const QStringList &arguments = *started;
    const qint64 member = arguments[2].toLongLong();
    const qint64 cola = arguments[3].toLongLong();
    const qint64 bread = arguments[4].toLongLong();
    int number = arguments[5].toInt();
    const KillStep kill(arguments[6]);

    TdmSMS module;
    OpenKillChildAccount(module);
    int steps = 0;
    const CheckoutStepObserver observer = [&](const QString &) {
        if (!kill.run)
            kill.reach(++steps);
    };
    for (int sale = 0; kill.run || sale < 1; ++sale) {
        if (!RunCheckout(module, KillTestSale(number++, member, cola, bread), observer)
                 .committed())
            return 1;
    }
    return 0;
}
