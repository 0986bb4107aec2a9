#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Lengths, parts and cost of an SMS text with member placeholders "<%...%>".

// The assumed length of a placeholder's value.
int PlaceholderWidth(const QString &placeholder);
// Every placeholder of the text in order; one left open runs to the end of the text.
QStringList ExtractPlaceholders(const QString &text);

// The text cut into parts of at most partSize counted characters. A placeholder that does not
// fit the room left is cut there and its tail begins the next part, so the lists can hold
// more parts than the total length alone gives.
struct SmsParts {
    QStringList texts;
    QList<int> lengths;
    int lengthSum() const;
};
SmsParts SplitIntoParts(const QString &fullText, int partSize);

// What the send page's counters show for a text and the account's signature.
struct SmsLengthInfo {
    int contentLength = 0;
    int signatureLength = 0;
    int totalLength = 0;
    int partSize = 0;
    int partCount = 0;
    SmsParts parts;
};
// smsPartLength: characters per part of a text with double-byte characters or placeholders;
// plain ASCII texts get twice that.
SmsLengthInfo ComputeSmsLengthInfo(const QString &text, const QString &signature,
                                   int smsPartLength);

// Parts charged per number: partLengthSum is the sum of the part lengths, signature the
// account's signature (its brackets count two), partLength and longPartLength the sizes of
// getuserinfo.
int SmsCostPerNumber(int partLengthSum, const QString &signature, int partLength,
                     int longPartLength);
