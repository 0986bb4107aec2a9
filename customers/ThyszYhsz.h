#pragma once

#include "customers/card_settings_store.h"
#include "data/dataset.h"

#include <QDialog>

#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;
class QTabWidget;
class QTableView;
class TdmSMS;

// "会员卡设置": the card levels (zkk) and the discount schemes (kyhzl) with their upkeep.
class ThyszYhsz : public QDialog {
    Q_OBJECT
public:
    explicit ThyszYhsz(TdmSMS &module, QWidget *parent = nullptr);

    // Opens both grids on the main file; runs on the first show.
    void FormShow();

    // Levels: "增加", "修改" (and a double click), "删除".
    void bsSkinButton5Click();
    void bsSkinButton3Click();
    void bsSkinButton4Click();
    // Schemes: "增加", "修改" (and a double click), "删除".
    void bsSkinButton2Click();
    void bsSkinButton66Click();
    void bsSkinButton1Click();

    QTabWidget *bsSkinPageControl1 = nullptr;
    QGroupBox *bsSkinGroupBox1 = nullptr;
    QGroupBox *bsSkinGroupBox2 = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QTableView *bsSkinDBGrid9 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton4 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton66 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;

    // Schemes and levels, each on a connection of its own to the main file.
    TDataset ADOQuery1{QStringLiteral("ADOQuery1"), nullptr};
    TDataset ADOQuery2{QStringLiteral("ADOQuery2"), nullptr};

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *gridOf(CardTable table) const;
    TDataset &datasetOf(CardTable table);
    // The ID of the grid's current row; nothing when the grid has no rows.
    std::optional<qint64> currentId(CardTable table);
    // Reads the grid again and makes the row with that ID current.
    void reopen(CardTable table, std::optional<qint64> id = std::nullopt);
    void editLevel(std::optional<qint64> id);
    void editScheme(std::optional<qint64> id);
    void deleteRow(CardTable table);
    // The duplicate check when the name is new or changed, then `save`, which gives nothing
    // for input it refuses. Shows the refusal and returns false when nothing was saved.
    bool saveChecked(CardTable table, const QString &name, std::optional<qint64> id,
                     const QString &oldName, const std::function<std::optional<qint64>()> &save);

    TdmSMS &m_module;
    bool m_shown = false;
};
