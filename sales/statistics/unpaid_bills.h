#pragma once

class TDataset;

// Bills still on account (isqk) that were not returned, newest first, of every date.
void OpenUnpaidBills(TDataset &bills);
// Whether the row is a debt that can be collected: on account and not returned.
bool IsOpenDebt(const TDataset &bills, int row);
// Clears isqk of the bill while it is still set; false when it no longer was (someone
// collected or returned it meanwhile).
bool CollectUnpaidBill(TDataset &bills, int row);
// Reads the bills again after a collection. The unpaid list keeps the collected bills listed
// (now settled) until it is opened anew; any other list runs its statement again.
void ReloadAfterCollecting(TDataset &bills, int collectedRow);
// Bill lines of any date whose amount is not their quantity times their price (in money
// units, the product rounded to units half away from zero).
void OpenDiscountedLines(TDataset &lines);
