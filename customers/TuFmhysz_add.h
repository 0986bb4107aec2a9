#pragma once

#include "customers/card_settings_rules.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// "存储方式设置": the boxes of one card level or one discount scheme. "保存" runs the checks
// of the boxes, then the opener's save; the dialog closes with OK only when that saved.
class TuFmhysz_add : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Level, Scheme };

    explicit TuFmhysz_add(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }

    // The opener's save, run once the boxes passed their checks; true when it saved. Its
    // refusals are its own to show; the dialog stays open with every box as typed.
    std::function<bool()> onSave;

    // The kind chosen in the list and the text of the two amount boxes of its page: ljxf
    // (credited, spending, price) and zhje (deposit, cash, uses).
    SchemeKind schemeKind() const;
    QString ljxfText() const;
    QString zhjeText() const;
    // Shows a stored scheme: its kind and page, the amounts (a "0" on the first page shows
    // "100"); the kind cannot be changed then.
    void showScheme(SchemeKind kind, qint64 ljxf, qint64 zhje);

    void bsSkinComboBox1Change();
    void btnSaveClick();
    void btnCancelClick();

    // Level panel.
    QWidget *pnlLevel = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLineEdit *bsSkinEdit4 = nullptr;
    QLineEdit *bsSkinEdit5 = nullptr;
    // Scheme panel.
    QWidget *pnlScheme = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QComboBox *bsSkinComboBox1 = nullptr;
    QStackedWidget *pcKind = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QPlainTextEdit *bsSkinMemo1 = nullptr;

    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QWidget *buildLevelPanel();
    QWidget *buildSchemePanel();
    // The first failed check's message after the boxes took their defaults; empty when
    // every check passed.
    QString checkBoxes();

    Mode m_mode;
};
