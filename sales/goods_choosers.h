#pragma once

#include <QDialog>
#include <QSqlRecord>

#include <optional>

class NumberedColumnsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// A plain chooser over the shared goods dataset (spADOQuery): OK means its current row is the
// chosen goods, Cancel that none was chosen. "确认" and a double click confirm. It opens wide
// enough for its columns where the screen has room.
class TGoodsChooser : public QDialog {
    Q_OBJECT
public:
    // The goods row under the grid's cursor; nothing on an empty list.
    std::optional<QSqlRecord> chosenGoods() const;

    QTableView *bsSkinDBGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    TGoodsChooser(QWidget *parent, const QString &name, const QString &title,
                  const QString &cancelCaption);
    // Keeps the chooser within its screen where its opener placed it.
    void showEvent(QShowEvent *event) override;
    // Puts the grid's current row on the dataset's first row.
    void selectFirstRow();

    NumberedColumnsModel *m_columns = nullptr;
};

// The goods found by an entry field; the label counts them when shown.
class TuFmSPshow : public TGoodsChooser {
    Q_OBJECT
public:
    explicit TuFmSPshow(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// "选择商品": the goods as the main window's goods grid holds them.
class TFormspxxxs : public TGoodsChooser {
    Q_OBJECT
public:
    explicit TFormspxxxs(QWidget *parent = nullptr);
};

// "查找并选择商品": a search box over every goods; Enter in the box only searches.
class Tfchoosesp : public TGoodsChooser {
    Q_OBJECT
public:
    explicit Tfchoosesp(QWidget *parent = nullptr);

    // Enter in the box or "查询(回车)".
    void btnSearchClick();

    QLineEdit *edtSearch = nullptr;
    QPushButton *btnSearch = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
