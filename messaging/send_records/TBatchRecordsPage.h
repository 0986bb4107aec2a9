#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class TDataModule1;
class TDataset;
struct BatchSendTables;

// What makes a batch-send records page of one kind: its names, columns, tables and texts.
struct BatchRecordsPageSetup {
    struct Column {
        const char *field;
        const char16_t *title;
        int width; // 0: the default
    };
    QString sheet;
    QString firstDay;
    QString lastDay;
    QString queryButton;
    QString countLabel;
    QString detailsButton;
    QString exportButton;
    QString grid;
    QList<Column> ownColumns; // after the columns every kind shares
    const BatchSendTables *tables = nullptr;
    TDataset TDataModule1::*records = nullptr;
    QString countText;   // %1 sends, %2 accepted numbers
    QString exportTitle; // the worksheet's title
    QString exportLog;   // the log line of an export
};

// The sends of one kind over a span of days, their batches and the export.
class TBatchRecordsPage : public QWidget {
    Q_OBJECT
public:
    TBatchRecordsPage(BatchRecordsPageSetup setup, QWidget *parent);

    void queryClick();
    void exportClick();
    // The details command, run by its button and a double click.
    virtual void detailsClick() = 0;

protected:
    // The current row of a non-empty grid; -1 otherwise.
    int currentRow() const;
    TDataset &records() const;
    // Opens the batches of the send on a row; false after telling why it failed.
    bool openDetails(int row);
    // Places a command of the kind's own before the export.
    void addCommand(QPushButton *button);

    QDateEdit *m_firstDay = nullptr;
    QDateEdit *m_lastDay = nullptr;
    QPushButton *m_queryButton = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_detailsButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QTableView *m_grid = nullptr;

private:
    void bindGrid();
    void applyWidths();

    BatchRecordsPageSetup m_setup;
    QList<BatchRecordsPageSetup::Column> m_columns;
    QHBoxLayout *m_bar = nullptr;
};
