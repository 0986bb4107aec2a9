#pragma once

#include "customers/member_import_wizard.h"

class QLineEdit;
class QRadioButton;

// "从文本文件中导入会员信息": members of one group from the lines of a delimited text file.
class TFmImportTextClient : public TMemberImportWizard {
    Q_OBJECT
public:
    explicit TFmImportTextClient(QWidget *parent = nullptr);

    void setGroup(const QString &id, const QString &name);
    // Any of the five separator boxes.
    void rdoQiTaClick();
    void edtSeperatorChange();
    // The separator the boxes choose; empty when none is chosen.
    QString separator() const;

    QRadioButton *rdoDouHao = nullptr;
    QRadioButton *rdoKongGe = nullptr;
    QRadioButton *rdoTab = nullptr;
    QRadioButton *rdoFenHao = nullptr;
    QRadioButton *rdoQiTa = nullptr;
    QLineEdit *edtSeperator = nullptr;

protected:
    TFmImportTextClient(std::unique_ptr<ImportDestination> destination, QWidget *parent);

    int sourceRowCount() const override;
    ImportSourceRow sourceRow(int index) const override;
    int sourceColumnCount() const override;
    QString fileFilter() const override;
    bool openSource(const QString &fileName) override;
    bool sourceReady() override;
    QStringList sourceNotes() const override;

private:
    QStringList m_lines;
    // What the reading refused or could not decode, for the import's log.
    QStringList m_notes;
    QString m_separator;
};
