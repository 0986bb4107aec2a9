#pragma once

#include "data/money.h"
#include "data/text_search.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>
#include <vector>

class TDataset;

// A WHERE condition over Custom with its values bound to the "?" marks in order.
using MemberSearchCondition = TextSearchCondition;

// The columns that one search text is matched against, in the order they are tried. The card
// password is never among them.
const QStringList &FreeTextSearchColumns();

// "(... OR ...)": the text found anywhere in any of the free-text columns, literally (quotes,
// "%" and "_" match themselves). Money reads as its Currency text, dates as shown.
MemberSearchCondition FreeTextCondition(const QString &text);

// The counter's lookup: the text, exactly as typed, found anywhere in the card number, key
// words, address, e-mail, name, identity number, company or initials, and in the mobile number
// when the text is 11 bytes in GBK.
MemberSearchCondition DeskLookupCondition(const QString &text);

// The recharge window's lookup: the text found anywhere in the card number, key words, name,
// second mobile, company or initials, and in the mobile and telephone numbers when it has
// exactly 11 characters.
MemberSearchCondition RechargeLookupCondition(const QString &text);

// Every (column, text) pair found anywhere in its column, AND-joined in order; an empty
// condition when there is no pair.
MemberSearchCondition AllTermsCondition(const std::vector<std::pair<QString, QString>> &terms);

// The card balances of a member list, added exactly: count cards hold remaining uses, the
// other kinds money.
struct CardTotals {
    Money total;
    Money countCards;
    Money storedValueCards;
    Money others;
};

// The totals of the rows that the dataset's statement selects (it must give klx and knje).
CardTotals SumCardBalances(const TDataset &members);
