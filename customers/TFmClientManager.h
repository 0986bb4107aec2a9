#pragma once

#include "customers/member_checks.h"
#include "customers/member_store.h"

#include <QDialog>
#include <QSqlRecord>
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

// The member editor "会员管理": adds a member, or changes or shows one member by its ID.
class TFmClientManager : public QDialog {
    Q_OBJECT
public:
    explicit TFmClientManager(QWidget *parent = nullptr);

    // The three ways in. Add: a new member of the group, with a fresh card number and the card
    // controls off. Modify and view: that member as stored; view hides the save.
    void prepareAdd(const QString &groupId, const QString &groupName);
    void prepareModify(int memberId, bool viewOnly);

    void startCart(bool enable);
    // The page "来电记录" in front, with the calls of the number (newest first).
    void showCallRecords(const QString &number);
    void set_use(bool enable);

    // The member saved last (its ID), or nothing before a successful save.
    std::optional<int> savedMemberId() const { return m_savedId; }

    // Tabs and buttons.
    QTabWidget *bsSkinPageControl1 = nullptr;
    QWidget *bsSkinTabSheet1 = nullptr;
    QWidget *bsSkinTabSheet2 = nullptr;
    QWidget *bsSkinTabSheet3 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton4 = nullptr;

    // The member.
    QLineEdit *Edit1 = nullptr;
    QLineEdit *bsSkinEdit26 = nullptr;
    QToolButton *Image3 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLineEdit *bsSkinDateEdit1 = nullptr;
    QPushButton *btnNoBirthday = nullptr;
    QLineEdit *bsSkinDateEdit2 = nullptr;
    std::array<QPushButton *, 4> expiryButtons{};
    QLineEdit *jsr = nullptr;
    QLineEdit *bsSkinEdit6 = nullptr;
    QPushButton *btnReferrer = nullptr;
    QLabel *jsrm = nullptr;
    QComboBox *bsSkinComboBox4 = nullptr;
    QDateTimeEdit *bsSkinDateEdit3 = nullptr;
    QLineEdit *bsSkinEdit21 = nullptr;
    QLabel *lblAddStar = nullptr;
    QPlainTextEdit *edtCRemark = nullptr;
    QLineEdit *bsSkinEdit10 = nullptr;
    QLineEdit *bsSkinEdit11 = nullptr;
    QLineEdit *bsSkinEdit12 = nullptr;
    QLineEdit *bsSkinEdit13 = nullptr;
    QLineEdit *bsSkinEdit18 = nullptr;
    QLineEdit *bsSkinEdit27 = nullptr;

    // The twelve custom fields: caption labels and boxes, field n at index n - 1.
    std::array<QLabel *, 12> customLabels{};
    std::array<QLineEdit *, 12> customEdits{};

    // The card panel.
    QCheckBox *bsSkinCheckRadioBox1 = nullptr;
    QLabel *lblCardNumber = nullptr;
    QLineEdit *bsSkinEdit4 = nullptr;
    QPushButton *bsSkinButton6 = nullptr;
    QPushButton *bsSkinButton11 = nullptr;
    QLabel *lblCardKind = nullptr;
    QComboBox *bsSkinComboBox1 = nullptr;
    QLabel *lblScheme = nullptr;
    QComboBox *bsSkinComboBox5 = nullptr;
    QComboBox *bsSkinComboBox6 = nullptr;
    QLabel *lblLevel = nullptr;
    QComboBox *bsSkinComboBox2 = nullptr;
    QComboBox *bsSkinComboBox3 = nullptr;
    QLabel *bsSkinStdLabel38 = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *bsSkinEdit7 = nullptr;
    QLabel *lblPasswordAgain = nullptr;
    QLineEdit *bsSkinEdit8 = nullptr;
    QLineEdit *bsSkinEdit5 = nullptr;
    QLineEdit *bsSkinEdit9 = nullptr;
    QPushButton *bsSkinButton12 = nullptr;

    // The photo.
    QLabel *Image4 = nullptr;
    QLineEdit *edt_Photo = nullptr;

    // The member's calls and points.
    QTableView *bsSkinDBGrid14 = nullptr;
    QTableView *bsSkinDBGrid10 = nullptr;
    QLabel *lblRecording = nullptr;
    QPlainTextEdit *memCallRemark = nullptr;

    // Commands of the panels.
    void bsSkinStdLabel23Click(int fieldIndex);
    void bsSkinButton4Click();
    void Image4DblClick();
    void Image3Click();
    void lblRecordingClick();
    // "..." beside "介绍人": the referrer picked in the member lookup popup.
    void btnReferrerClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMemberTab();
    QWidget *buildBasicPanel();
    QWidget *buildCustomFieldPanel();
    QWidget *buildCardPanel();
    QWidget *buildPhotoPanel();
    void buildRecordTabs();
    void connectPanels();
    // The recording and the note of the call in that row of the calls; none for -1.
    void showCallRow(int row);
    void bindCallRecords(const QString &number);

    void FormShow();
    void LoadCustomFieldCaptions();
    void LoadCardLevels(const QString &currentLevel);
    void LoadDiscountSchemes(const QString &condition);
    void fillFromMember(const QSqlRecord &member);
    void selectCardKind(const QString &kind);

    void bsSkinButton1Click();
    void bsSkinComboBox1Change();
    void bsSkinComboBox2Change();
    bool collectColumns(MemberColumns &columns, QString &error) const;
    void addCardColumns(MemberColumns &columns) const;

    // New member: checks as for a new member, creation date now, the card-opening SMS.
    bool NewMemberMode = true;
    QString CurrentSchemeName;
    std::optional<int> m_memberId;
    std::optional<int> m_savedId;
    std::optional<QSqlRecord> m_member;
    QString m_storedLevel;
    bool m_shown = false;
};
