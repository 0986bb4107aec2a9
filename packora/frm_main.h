/*
 * Declares the main window, which owns its dialog runner and the file list whose order its list
 * widget mirrors.
 */
#pragma once

#include "packora/dialog_runner.h"
#include "packora/package_file_list.h"

#include <QWidget>

#include <memory>

class QFileDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The builder's one window: the file list, its four commands and the package save.
class TFrmMain : public QWidget {
    Q_OBJECT

public:
    // The runner shows the choosers and messages; tests pass one that answers them.
    explicit TFrmMain(std::unique_ptr<packora::DialogRunner> dialogs = nullptr,
                      QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Read-only view of the listed paths, in the order the list widget shows them.
    const packora::PackageFileList& fileList() const { return m_fileList; }

    // Child widgets, null until the constructor builds them; Qt's parent ownership deletes them
    // with the window.
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Btnremove = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* Button16 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

public slots:
    void Button1Click();
    void BtnremoveClick();
    void BtnClearClick();
    void Button16Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPanels();
    void buildDialogs();
    void addPath(const QString& path);
    void showInformation(const QString& text);
    void showError(const QString& text);

    // Never null once constructed: a null argument is replaced with the base runner.
    std::unique_ptr<packora::DialogRunner> m_dialogs;
    packora::PackageFileList m_fileList;
    // Set on the first show so the window is centred only once.
    bool m_centred = false;
};
