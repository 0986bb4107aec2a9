/*
 * Declares the holiday editor, which carries the holiday's ID in and out.
 */
#pragma once

#include "messaging/phrases/phrase_library_writes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TdmSMS;

// "节日管理": edits one holiday, a new one (id 0) or the holiday `id`.
class TFmHolidayManger : public QDialog {
    Q_OBJECT
public:
    TFmHolidayManger(TdmSMS &module, qint64 id, const HolidayRow &row,
                     QWidget *parent = nullptr);

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    // Holds the constructor's id until a save succeeds, and the saved holiday's ID after that.
    qint64 id() const { return m_id; }

    QLineEdit *edtHolidayName = nullptr;
    QComboBox *cboFeastType = nullptr;
    QComboBox *cboFeastMonth = nullptr;
    QComboBox *cboFeastDate = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    TdmSMS &m_module;
    qint64 m_id = 0;
};
