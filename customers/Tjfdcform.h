#pragma once

#include "data/dataset.h"

#include <QDialog>

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

// "根据积分导出客户信息": members by a range of points, by a range of card balance or uses
// left, or by their bills (matched by name); the first two columns go to an .xlsx file and
// the selected members' mobile numbers to the SMS page.
class Tjfdcform : public QDialog {
    Q_OBJECT
public:
    explicit Tjfdcform(QWidget *parent = nullptr);
    ~Tjfdcform() override;

    // Runs the three queries with their start values.
    void FormCreate();
    // Hides the mobile columns (and the number imports) when numbers are hidden.
    void FormShow();
    // Shows only the page of that index (0 to 2) under the caption.
    void ShowOnlyPage(int index, const QString &caption);

    void btnRefreshJifenClick();
    void bsSkinButton3Click();
    void bsSkinButton7Click();
    void bsSkinButton1Click();
    void bsSkinButton4Click();
    void bsSkinButton8Click();
    void bsSkinButton6Click();
    void bsSkinButton105Click();
    void bsSkinButton10Click();
    void MenuItem25Click();
    void MenuItem27Click();
    void RadioButton1Click();
    void RadioButton2Click();

    QTabWidget *bsSkinPageControl1 = nullptr;
    QWidget *bsSkinTabSheet1 = nullptr;
    QWidget *bsSkinTabSheet2 = nullptr;
    QWidget *bsSkinTabSheet3 = nullptr;
    QTableView *dbname = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QTableView *bsSkinDBGrid2 = nullptr;
    QSpinBox *edtjifen = nullptr;
    QSpinBox *edtjifen1 = nullptr;
    QSpinBox *bsSkinSpinEdit1 = nullptr;
    QSpinBox *bsSkinSpinEdit2 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QRadioButton *RadioButton6 = nullptr;
    QLabel *bsSkinStdLabel1 = nullptr;
    QLabel *lblJiFenCount = nullptr;
    QLabel *bsSkinStdLabel3 = nullptr;
    QPushButton *btnRefreshJifen = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton7 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton4 = nullptr;
    QPushButton *bsSkinButton8 = nullptr;
    QPushButton *bsSkinButton6 = nullptr;
    QPushButton *bsSkinButton105 = nullptr;
    QPushButton *bsSkinButton10 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;
    QPushButton *bsSkinButton9 = nullptr;
    // "导入号码" of each page, with the menu of the two imports.
    QList<QPushButton *> importButtons;
    QMenu *importMenu = nullptr;
    QAction *MenuItem25 = nullptr;
    QAction *MenuItem27 = nullptr;

    TDataset ADOQuery1;
    TDataset ADOQuery2;
    TDataset ADOQuery3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPointsPage();
    QWidget *buildBalancePage();
    QWidget *buildConsumptionPage();
    // The buttons of a page's command row and their names.
    struct CommandNames {
        QPushButton **exportButton;
        const char *exportName;
        QPushButton **selectAll;
        const char *selectAllName;
        const char *importName;
        QPushButton **close;
        const char *closeName;
    };
    // The page's command row: export, select all, number import, close.
    void addCommandRow(QWidget *page, QBoxLayout &layout, const CommandNames &names);
    void openQuery(TDataset &query, const QString &sql, const QVariantList &values);
    QTableView *shownGrid();
    TDataset &shownQuery();
    void numbersToSms(bool personalised);
    void hideMobileColumns();

    bool m_numbersHidden = false;
};
