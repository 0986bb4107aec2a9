#pragma once

#include "data/money.h"

#include <QObject>
#include <QString>

// The member being served at the counter, as the desk's labels show it (texts exactly as the
// member row gives them). Every sales window reads and writes the member here.
struct DeskMemberLabels {
    QString khmc;
    QString knje;
    QString hyjf;
    QString hyje;
    QString labgsmc;
    // The mobile number as shown: masked when numbers are hidden from the operator.
    QString labPhone;
    // The member id (Custom.ID); empty when no member is loaded.
    QString hyid;
    QString xflx;
    QString hykh;
    // Card kind.
    QString Label14;
    QString kajb;
    // Last consumption, membership expiry, address.
    QString Label16;
    QString bsSkinLabel9;
    QString Label15;
    // The remark of the remark panel.
    QString bsSkinMemo1;
    // The captions beside knje and hyje (bsSkinLabel5, bsSkinLabel13).
    QString bsSkinLabel5 = QStringLiteral("卡内余额：");
    QString bsSkinLabel13 = QStringLiteral("累计金额：");
};

class ConsumptionDeskMember : public QObject {
    Q_OBJECT
public:
    DeskMemberLabels labels;
    // The member's stored password hash; empty means no password at payment.
    QString MemberPassword;
    // The level's discount factor; 1 means none.
    Money MemberDiscountRate = Money::fromWhole(1);
    // The unmasked mobile number, for messages to the member.
    QString DeskMemberMobile;

    bool loaded() const { return !labels.khmc.isEmpty(); }
    // Empties the member's labels, password, mobile number and rate (back to 1); the captions
    // and the remark stay. Tells the desk.
    void clear();
    // Tells whoever shows the desk that the values changed.
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

// The one desk of the program.
ConsumptionDeskMember &DeskMember();
// Puts the desk back to its starting values (tests, via ResetProgramState).
void ResetDeskMember();
