#pragma once

#include "sales/goods_barcode.h"

#include <QDialog>
#include <QSqlRecord>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The goods editor "商品设置": adds a goods, or changes or shows one goods by its ID.
class TTFmsptManager : public QDialog {
    Q_OBJECT
public:
    explicit TTFmsptManager(QWidget *parent = nullptr);

    // The ways in. Add: a new goods of the group (both may be empty: the user chooses one).
    // Change: that goods as stored; viewOnly hides "保存".
    void prepareAdd(const QString &groupId, const QString &groupName);
    void prepareChange(int goodsId, bool viewOnly);

    // True: "保存" appends a new goods; false: it changes the goods being edited.
    bool AddMode = true;

    // The goods saved last (its ID), or nothing before a successful save.
    std::optional<int> savedGoodsId() const { return m_savedId; }
    const GoodsBarcodePictures &barcodePictures() const { return m_pictures; }

    // The goods.
    QLineEdit *spmcEdit = nullptr;
    QLineEdit *sbhEdit = nullptr;
    QPushButton *autoNumberButton = nullptr;
    QLineEdit *txmEdit = nullptr;
    QPushButton *autoBarcodeButton = nullptr;
    QLabel *barcodePicture = nullptr;
    QLineEdit *groupIdEdit = nullptr;
    QLineEdit *lidtextEdit = nullptr;
    QToolButton *groupButton = nullptr;
    QLineEdit *spdwEdit = nullptr;
    QLineEdit *sggEdit = nullptr;
    QPushButton *printLabelButton = nullptr;
    QPushButton *checkBarcodeButton = nullptr;
    QLineEdit *djEdit = nullptr;
    QLineEdit *jhdjEdit = nullptr;
    QLineEdit *zgkcEdit = nullptr;
    QLineEdit *zdkcEdit = nullptr;
    QLineEdit *slEdit = nullptr;
    QLineEdit *zdzkEdit = nullptr;
    QComboBox *spysBox = nullptr;
    QComboBox *spjjBox = nullptr;
    QComboBox *spcmBox = nullptr;
    QLineEdit *spgysEdit = nullptr;
    QLineEdit *spzkEdit = nullptr;
    QLineEdit *spppEdit = nullptr;
    QLineEdit *spdpjEdit = nullptr;
    QLineEdit *spcjEdit = nullptr;
    QLineEdit *spzpEdit = nullptr;
    QPlainTextEdit *spmmMemo = nullptr;
    QLabel *pictureBox = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // Commands.
    void autoNumberButtonClick();
    void autoBarcodeButtonClick();
    void txmEditChange();
    void checkBarcodeButtonClick();
    void printLabelButtonClick();
    void groupButtonClick();
    void pictureBoxDblClick();
    void saveButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildGoodsPanel();
    QWidget *buildDetailPanel();
    QWidget *buildPicturePanel();
    void connectCommands();

    void fillFromGoods(const QSqlRecord &goods);
    void showPicture(const QString &file);
    bool drawBarcodePictures(const QString &code);
    // The first field whose number does not fit: its message, focus there; false then.
    bool numbersFit();

    std::optional<int> m_goodsId;
    std::optional<int> m_savedId;
    GoodsBarcodePictures m_pictures;
};
