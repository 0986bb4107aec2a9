#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTreeWidget;
class TSmsTab;

// Page 2 of the SMS tab: the phrase categories, their phrases, the search and the commands
// that use and maintain them.
class TPhrasePage : public QWidget {
    Q_OBJECT
public:
    TPhrasePage(TSmsTab &tab, QWidget *parent);

    // Reads the categories into the tree (after the login opened the databases).
    void LoadPhraseTree();

    void tvPharseTypeClick();
    void bsSkinButton26Click();
    void btnUsePharseClick();
    void N54Click();
    void N55Click();
    void N56Click();
    void N12Click();
    void N13Click();
    void N14Click();

    QTreeWidget *tvPharseType = nullptr;
    QMenu *pmPharseType = nullptr;
    QAction *N54 = nullptr;
    QAction *N55 = nullptr;
    QAction *N56 = nullptr;
    QTableView *bsSkinDBGrid4 = nullptr;
    QMenu *pmPharse = nullptr;
    QAction *mnuUsePharse = nullptr;
    QAction *N97 = nullptr;
    QAction *N98 = nullptr;
    QAction *N12 = nullptr;
    QAction *N13 = nullptr;
    QAction *N14 = nullptr;
    QLineEdit *edtSearchPharse = nullptr;
    QPushButton *bsSkinButton26 = nullptr;
    QPushButton *btnUsePharse = nullptr;
    QLabel *lblPharseCount = nullptr;

private:
    // The selected category node, or nothing for none or the root, with the refusal shown.
    QString selectedCategory(const QString &refusal) const;
    // The current phrase's row in qryPharse, or -1.
    int currentRow() const;
    // Lists the selected node's phrases again, with the count.
    void showPhrases(int count);
    void editPhrase(qint64 id);

    TSmsTab &m_tab;
};
