#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "短信内容设置": one notice or greeting text of the OtherPara row with its placeholder
// menu and length line. While it is open the in-memory copy follows the text, so the line
// counts what would go out; "取消" puts the stored text back.
class TFmBirthdayMSG : public QDialog {
    Q_OBJECT
public:
    // menuName and items: the menu under "个性插入"; each item inserts prefix + caption + "%>".
    TFmBirthdayMSG(const QString &column, const QString &menuName, const QStringList &items,
                   const QString &prefix, QWidget *parent = nullptr);

    void bsSkinDBMemo1Change();
    void MenuItemClick(const QString &caption);
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void reject() override;

    const QString &column() const { return m_column; }

    QToolButton *btnInsertCustomWord = nullptr;
    QMenu *menu = nullptr;
    QPlainTextEdit *bsSkinDBMemo1 = nullptr;
    QLabel *lblAlert = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    QString m_column;
    QString m_prefix;
    QString m_stored;
};
