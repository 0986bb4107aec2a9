#pragma once

#include <QString>

class TdmSMS;
class TWsReqObject;

// The file of the account folder that holds fetched replies until each is stored.
QString ReceivedPendingFile();

// Stores what an earlier fetch left, then fetches the gateway's new replies into Text and
// stores them as rows of receivedMsg ("短信"). The gateway forgets what it handed out, so
// the records are kept in the owner-only pending file until their row is written; a row
// that cannot be written stops the run and waits with the rest for the next fetch.
// Returns the number of rows stored.
int FetchReceivedMessages(TWsReqObject &gateway, TdmSMS &module, const QString &pendingFile,
                          bool ShowEmpty, bool ShowError, QString &Text);
