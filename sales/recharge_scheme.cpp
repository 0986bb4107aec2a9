/*
 * Turns a member's card kind, scheme name and optional kyhzl row into the recharge window's fields
 * and a credited-per-paid rate. It also applies such a rate to a typed paid amount.
 */
#include "sales/recharge_scheme.h"

namespace {

// A rate of credited on paid; nothing is credited per unit of a scheme priced 0.
RechargeRate rateOf(qint64 credited, qint64 paid)
{
    // A 0 denominator cannot scale, so a scheme priced 0 gets rate 0/1, which credits nothing.
    if (paid == 0)
        return {0, 1};
    return {credited, paid};
}

} // namespace

Money RechargeRate::credit(Money paid) const
{
    return paid.scaledBy(numerator, denominator);
}

RechargeSchemeFields LoadRechargeScheme(const QString &cardKind, const QString &schemeName,
                                        const std::optional<RechargeSchemeRow> &row)
{
    RechargeSchemeFields fields;
    if (!row) {
        fields.kind = cardKind;
        fields.schemeText = cardKind;
        return fields;
    }
    fields.kind = row->yhzl;
    fields.schemeText = cardKind + QStringLiteral("      ") + row->yhsm;
    qint64 paid = row->ljxf;
    // Cash-back credits ljxf per ljxf (one for one); other kinds credit zhje per ljxf.
    qint64 credited = row->yhzl == CashBackKind ? row->ljxf : row->zhje;
    fields.rate = rateOf(credited, paid);
    // Cash-back and the no-bonus scheme name override the rate to one for one.
    if (row->yhzl == CashBackKind || schemeName == NoBonusScheme)
        fields.rate = {1, 1};
    // Deposit bonus reads the figures the other way round. For example, ljxf 120 and zhje 100 give
    // rate 120/100, so 50 paid credits 60. Under the no-bonus name, both texts become 100 and the
    // rate stays 1/1.
    if (row->yhzl == DepositBonusKind) {
        if (schemeName == NoBonusScheme) {
            paid = 100;
            credited = 100;
        } else {
            // ljxf is put on the card for zhje paid; 0 counts as 100.
            credited = row->ljxf == 0 ? 100 : row->ljxf;
            paid = row->zhje == 0 ? 100 : row->zhje;
            fields.rate = {credited, paid};
        }
    }
    fields.paid = QString::number(paid);
    fields.credited = QString::number(credited);
    return fields;
}

QString CreditedText(const QString &paidText, const RechargeRate &rate)
{
    // Paid text that is no amount gives an empty credited text instead of an error.
    const std::optional<Money> paid = Money::tryParse(paidText.trimmed());
    if (!paid)
        return QString();
    return rate.credit(*paid).toText();
}
