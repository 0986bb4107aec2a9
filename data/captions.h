#pragma once

#include <QStringList>

// Captions of the member and goods fields that imports offer, and the columns they map to,
// pair by pair in the same order.
extern const QStringList CustomerFieldCaptions;
extern const QStringList CustomerFieldColumns;
extern const QStringList GoodsFieldCaptions;
extern const QStringList GoodsFieldColumns;
