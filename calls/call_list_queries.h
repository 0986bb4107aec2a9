#pragma once

#include <QDate>
#include <QString>

class TDataset;

// The kinds of calls the call list shows.
enum class CallListKind { Missed, Incoming, Outgoing, All };

// What ldxx.ztype holds for the kind; empty for All.
QString CallKindText(CallListKind kind);

// Opens the calls of the kind, newest first. Throws DatabaseError.
void OpenCallList(TDataset &calls, CallListKind kind);

// Opens the calls of the kind from the start of `from` up to, not including, the day after
// `to`, newest first. Throws DatabaseError.
void OpenCallListBetween(TDataset &calls, CallListKind kind, const QDate &from, const QDate &to);

// "当前电话信息：" with the number of rows and "条".
QString CallCountText(int count);
