#pragma once

#include "sales/recharge_scheme.h"

#include <QDialog>
#include <QSqlRecord>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdmSMS;

// "会员充值": puts money or uses on a member card under the bonus rule of its scheme.
class Thycz : public QDialog {
    Q_OBJECT
public:
    explicit Thycz(TdmSMS &module, QWidget *parent = nullptr);

    // Enter in the search box: lookup by text; an empty box opens the chooser.
    void edtSearchKeyEnter();
    // "查询(回车)": the member chooser at the window's left, 60 pixels below its top.
    void btnSearchClick();
    // "IC": the card number read into the search box and looked up.
    void btnICClick();
    // "赠送次数": the uses typed by hand.
    void btnBonusClick();
    // "保存".
    void btnSaveClick();

    QLineEdit *edtSearch = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnIC = nullptr;
    QLineEdit *hykh = nullptr;
    QLineEdit *khmc = nullptr;
    QLineEdit *knye = nullptr;
    QLineEdit *yhfs = nullptr;
    QLineEdit *edtPaid = nullptr;
    QLabel *lblCredited = nullptr;
    QLineEdit *edtCredited = nullptr;
    QPushButton *btnBonus = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QCheckBox *chkPrint = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    // The hidden scheme kind.
    QLabel *lblKind = nullptr;

    qint64 memberId() const { return m_memberId; }

private:
    void buildControls();
    void clearMember();
    void lookUp(const QString &text);
    void chooseMember();
    // The checks, then the member and its scheme; false when refused.
    bool loadMember(const QSqlRecord &member);
    void applyScheme(const RechargeSchemeFields &fields);
    void paidChanged();

    TdmSMS &m_module;
    qint64 m_memberId = 0;
    RechargeRate m_rate{0, 1};
    bool m_bonus = false;
    QString m_creditedBeforeBonus;
    bool m_loading = false;
};

// The main window's "会员充值": the recharge window, modal over the window.
void OpenMemberRecharge(QWidget &window);
