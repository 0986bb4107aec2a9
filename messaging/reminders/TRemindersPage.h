#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QModelIndex;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TDataset;
class TSMSConfig;

// The tab "事件提醒": six sheets of members whose dates or points matter, the switches of the
// daily automatic sends and the openers of the dialogs that keep the owner's numbers and
// texts.
class TRemindersPage : public QWidget {
    Q_OBJECT
public:
    enum Sheet { Birthday, Expiry, CustomDate, CustomDate1, CustomDate2, Points, SheetCount };

    explicit TRemindersPage(QWidget *parent = nullptr);

    // Fills the switches, range boxes and points bounds from SmsConfig without storing them.
    void ShowOptions();
    // Hides the number column of every list and disables the import buttons.
    void HideNumbers();
    // Shows the lists of the data module's datasets (when there is a module).
    void BindLists();

    // Range boxes and "刷新".
    void cboBirthdayRangeClick();
    void bsSkinComboBox4Change();
    void cboCustomdateBeforeXDayClick();
    void bsSkinComboBox1Change();
    void bsSkinComboBox2Change();
    void bsSkinButton77Click();
    void btnRefreshCustomDateClick();
    void bsSkinButton69Click();
    void bsSkinButton72Click();
    void edtjifenChange();
    void edtjifen1Change();
    void btnRefreshJifenClick();
    // "全选" of a sheet.
    void SelectAllClick(Sheet sheet);
    // "导入到普通短信" and "导入到个性短信".
    void MenuItem25Click();
    void MenuItem27Click();
    // The quick links of the counter page (bsSkinURLEdit6Click to bsSkinURLEdit9Click): range
    // code 1 to 4 for 3, 7, 15 and 30 days.
    void ExpiryLinkClick(int rangeCode);
    // A double click in the expiry list: the member editor on that row's member.
    void bsSkinDBGrid15DblClick(const QModelIndex &index);
    // The eleven switches "短信提醒" and "自动发送祝福": store the tick in its key and save.
    void ReminderSwitchClick(QCheckBox *box, bool TSMSConfig::*key);
    // The seventeen openers: "提醒号码设置" opens TFmMobileSetup, the other two
    // TFmBirthdayMSG with the column's menu.
    void OpenReminderDialog(const QString &column);

    // Components under their own names.
    QTabWidget *pcAutoSend = nullptr;
    std::array<QLabel *, SheetCount> countLabels{};
    std::array<QTableView *, SheetCount> grids{};
    std::array<QToolButton *, SheetCount> importButtons{};
    std::array<QPushButton *, SheetCount> selectAllButtons{};
    QComboBox *cboBirthdayRange = nullptr;
    QComboBox *bsSkinComboBox4 = nullptr;
    QComboBox *cboCustomdateBeforeXDay = nullptr;
    QComboBox *bsSkinComboBox1 = nullptr;
    QComboBox *bsSkinComboBox2 = nullptr;
    QPushButton *bsSkinButton77 = nullptr;
    QPushButton *btnRefreshCustomDate = nullptr;
    QPushButton *bsSkinButton69 = nullptr;
    QPushButton *bsSkinButton72 = nullptr;
    QDoubleSpinBox *edtjifen = nullptr;
    QDoubleSpinBox *edtjifen1 = nullptr;
    QPushButton *btnRefreshJifen = nullptr;
    // "系统当前时间" of sheets 1 to 4: shows the sheet's notice type, takes no clicks.
    std::array<QCheckBox *, SheetCount> systemTimeBoxes{};
    QMenu *pmImport = nullptr;
    QAction *MenuItem25 = nullptr;
    QAction *MenuItem27 = nullptr;

private:
    QWidget *buildSheet(Sheet sheet);
    // Shows the sheet's columns in their order with their captions.
    void applyColumns(Sheet sheet);
    void storeRangeDays(QComboBox *box, int TSMSConfig::*key);
    void storePoints(QDoubleSpinBox *box, int TSMSConfig::*key);
    // Opens a list; a database error is shown.
    void openList(Sheet sheet, int rangeCode);
    void importSelected(bool personalised);

    bool m_numbersHidden = false;
};
