#pragma once

#include <QString>

// The provider's feedback page, under the feedback host of system.ini.
inline const QString FeedbackPagePath = QStringLiteral("/update/html/ly/ly.asp?");

struct FeedbackReply {
    long status = 0;
    // The page's text as it came (UTF-8).
    QString text;
};

// Posts the feedback form (URL-encoded UTF-8: action=1, name, info, in that order) to the page
// under `host`, with the provider's time-outs. Throws SoapError when no reply arrives.
FeedbackReply PostFeedback(const QString &host, const QString &name, const QString &info);
