#pragma once

#include <QObject>
#include <QString>

class QAction;
class QPushButton;
class QTreeWidgetItem;
class QWidget;
class TMemberPage;

// The member page's commands on groups: the buttons under the tree ("增加", "修改", "删除")
// and the tree menu's "增加同级组", "重命名", "删除组" and its four commands that bring a
// group's numbers to the SMS page.
class TMemberGroupCommands : public QObject {
    Q_OBJECT
public:
    TMemberGroupCommands(QWidget &window, TMemberPage &page);

    void btnAddClientTypeClick();
    void N43Click();
    void btnEditClientTypeClick();
    void N46Click();
    void btnDeleteCLientTypeClick();
    void N44Click();
    void N50Click();
    void N65Click();
    void N34Click();
    void N38Click();
    // Off while numbers are hidden from this operator.
    void hideNumbers(bool hidden);

    QPushButton *btnAddClientType = nullptr;
    QPushButton *btnEditClientType = nullptr;
    QPushButton *btnDeleteCLientType = nullptr;
    QAction *N43 = nullptr;
    QAction *N46 = nullptr;
    QAction *N44 = nullptr;
    QAction *N50 = nullptr;
    QAction *N65 = nullptr;
    QAction *N34 = nullptr;
    QAction *N38 = nullptr;

private:
    void renameGroup(bool fromButton);
    void deleteGroup(bool fromButton);
    // The group's members (and those of the groups below it) into the SMS page's list.
    void groupNumbersToSms(bool personalised, const QString &field);
    // Lists the selected group's members, as a click on it does.
    void listSelectedGroup();

    QWidget &m_window;
    TMemberPage &m_page;
};
