#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// "提醒号码设置": the owner's notice numbers of one OtherPara column, one per line.
class TFmMobileSetup : public QDialog {
    Q_OBJECT
public:
    // Shows the column as stored; a database error is shown and leaves the memo empty.
    TFmMobileSetup(const QString &column, QWidget *parent = nullptr);

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    const QString &column() const { return m_column; }

    QPlainTextEdit *bsSkinDBMemo1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    QString m_column;
};

// Stores a reminder column from a dialog's memo; a failure is shown and false returned, so
// the dialog stays open with what was typed.
bool StoreReminderColumn(const QString &column, const QString &text);
// The stored text of a reminder column; a failure is shown and gives an empty text.
QString ReadReminderColumn(const QString &column);
