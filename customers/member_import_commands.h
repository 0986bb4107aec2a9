#pragma once

#include <QObject>

class QAction;
class QPushButton;
class QWidget;
class TMemberPage;
class TMemberImportWizard;

// The member page's imports: "Excel导入" and "文本导入" open their wizard on the selected
// group, under right 10, then list the group again.
class TMemberImportCommands : public QObject {
    Q_OBJECT
public:
    TMemberImportCommands(QWidget &window, TMemberPage &page);

    void Excel1Click();
    void N52Click();

    QPushButton *btnImportExcelClient = nullptr;
    QPushButton *btnImportTextClient = nullptr;
    QAction *Excel1 = nullptr;
    QAction *N52 = nullptr;
    QAction *MenuItem14 = nullptr;
    QAction *MenuItem26 = nullptr;
    QAction *MenuItem15 = nullptr;

private:
    // The selected group, after the right and the selection are checked.
    bool groupChosen(QString &id, QString &name);
    void listGroup();

    QWidget &m_window;
    TMemberPage &m_page;
};
