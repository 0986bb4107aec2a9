// Books kill-test sales in an account until it is killed, or kills itself at a step of a sale.
// Arguments: home folder, member id, two goods ids, first bill number, and either "run" or
// the step message count at which to die.
#include "core/session.h"
#include "data/TdmSMS.h"
#include "sales/checkout_transaction.h"
#include "tests/sales/kill_test_sale.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 7)
        return 2;
    Session.AppPath = arguments[1];
    Session.SmsAccount = QStringLiteral("v100");
    Session.CurrentOperator = QStringLiteral("店长");
    const qint64 member = arguments[2].toLongLong();
    const qint64 cola = arguments[3].toLongLong();
    const qint64 bread = arguments[4].toLongLong();
    int number = arguments[5].toInt();
    const bool run = arguments[6] == QStringLiteral("run");
    const int dieAt = arguments[6].toInt();

    TdmSMS module;
    module.OpenDatabases();
    std::puts("ready");
    std::fflush(stdout);
    int steps = 0;
    const CheckoutStepObserver observer = [&](const QString &) {
        if (!run && ++steps == dieAt)
            std::raise(SIGKILL);
    };
    for (int sale = 0; run || sale < 1; ++sale) {
        if (!RunCheckout(module, KillTestSale(number++, member, cola, bread), observer)
                 .committed())
            return 1;
    }
    return 0;
}
