#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

// The controls of one send page's number list. Kind 1 is the SMS page, 2 the voice page,
// 3 the web-message page.
struct NumberListControls {
    int kind = 1;
    QListWidget *list = nullptr;
    // Shows "共 %d 条。".
    QLabel *countPanel = nullptr;
    // The number edit with its "输入" button and its "查询" box.
    QLineEdit *edit = nullptr;
    QAbstractButton *inputButton = nullptr;
    QCheckBox *queryBox = nullptr;
    // The "导入号码" button: when it gets the focus, the next import fills this list.
    QToolButton *importButton = nullptr;
    QAbstractButton *deleteButton = nullptr;
    QAbstractButton *clearButton = nullptr;
    QAbstractButton *duplicateFilterButton = nullptr;
    QAbstractButton *exportButton = nullptr;
    // Enables or disables the page's controls together while a filter runs on the list.
    std::function<void(bool enabled)> enableControls;
};

enum class InvalidNumberRule {
    // IsMobileNumberEx
    Mobile,
    // IsValidVoiceNumber
    Voice,
};

// The commands of one number list: typing, input, search, delete, clear, the character
// filter, the export, the imports' appending and the filter threads bound to this list.
// A page makes one for its list; the imports find it by its kind.
class NumberListCommands : public QObject {
    Q_OBJECT
public:
    NumberListCommands(const NumberListControls &controls, QObject *parent);
    ~NumberListCommands() override;

    const NumberListControls &controls() const { return m_controls; }

    // Handlers.
    // Enter runs the input; only digits and backspace pass, and nothing once the edit holds
    // more than 10 characters. True when the key was taken.
    bool EditKeyPress(int key, const QString &text);
    void EditKeyUp();
    void InputClick();
    // Looks the text up in the list and offers to delete it; Yes also clears the edit.
    void LookUp(QLineEdit *searchEdit);
    void DeleteClick();
    void ClearClick();
    // Every item keeps only its digits, blanks, "." and backspace characters.
    void FilterChineseClick();
    void ExportClick();
    void FilterDuplicateClick();
    // `busy` is the flag of the filter family that guards this start.
    void FilterInvalidClick(InvalidNumberRule rule, bool &busy);

    void AppendNumbers(const QStringList &numbers);
    void ShowCount();

    // Filter callbacks, run on the user-interface thread.
    void RemoveFilteredPhone(int index, const QString &number);
    static void GetInvalidPhone(QWidget *owner, int kind, const QStringList &removedNumbers);
    // The end of a filter on this list: its busy flag cleared, the controls back, the count.
    void FilterInvalidTerminate(bool &busy);
    void FilterDuplicateTerminate();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void connectControls();
    void startFilter(class TNumberFilterThread *thread, bool &busy,
                     std::function<void()> terminate);

    NumberListControls m_controls;
};

// The list of a kind (1 to 3), while its page lives.
NumberListCommands *NumberListOfKind(int kind);
// Asks every running filter to stop and waits for it (program end, tests).
void StopNumberFilters();
