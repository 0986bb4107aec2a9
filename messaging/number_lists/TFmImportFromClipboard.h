#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// "从剪粘板导入": numbers pasted or typed one a line.
class TFmImportFromClipboard : public QDialog {
    Q_OBJECT
public:
    // `importLines` receives the memo's lines when "导入" accepts them.
    TFmImportFromClipboard(std::function<void(const QStringList &)> importLines,
                           QWidget *parent = nullptr);

    void btnImportClick();

    QPlainTextEdit *mmoPhonenumbers = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    std::function<void(const QStringList &)> m_importLines;
};
