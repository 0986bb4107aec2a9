#pragma once

#include <QString>
#include <QVariant>

// What a masked mobile number shows; a field still holding it keeps the stored number.
inline const QString MaskedNumber = QStringLiteral("***********");

// True when members' numbers are shown masked: the option "隐藏会员号码" is on and the
// operator (once the session started) lacks the right to see them.
bool NumbersMasked();

// The editor's input as the checks before a save see it.
struct MemberCheckInput {
    QString password;
    QString passwordAgain;
    QString name;
    QString mobile;
    QString mobile2;
    // A new member: the mask is no number then.
    bool newMember = true;
    QString groupId;
    QString groupName;
    bool withoutCard = false;
    QString cardNumber;
};

// The first failed check's message, in the fixed order; empty when the input may be saved.
QString CheckMemberInput(const MemberCheckInput &input);

// A date box's text as stored: NULL for an empty box ("-  -" or a text starting "00"),
// else the normalised date. False when the text is no date.
bool MemberDateValue(const QString &text, QVariant &value);
