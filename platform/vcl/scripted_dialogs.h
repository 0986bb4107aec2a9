#pragma once

#include "platform/vcl/dialogs.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace vcl {

// Stand-in for the dialogs: records every message, answers from a script and never blocks.
class ScriptedDialogs final : public DialogService {
public:
    struct Shown {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
        std::optional<Answer> preselected;
    };
    using ModalHandler = std::function<int(QDialog *)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    Answer messageBox(const QString &text, const QString &caption, Buttons buttons, Icon icon,
                      std::optional<Answer> preselected) override;
    int showModal(QDialog *form) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &defaultText, bool hidden) override;
    QString openFileName(const QString &caption, const QString &filter,
                         const QString &folder) override;
    QString folderName(const QString &prompt, const QString &folder) override;
    QString saveFileName(const QString &caption, const QString &suggestedName,
                         const QString &filter) override;
    bool openDocument(const QString &target) override;

    // Answers of input boxes in order (nothing = cancelled); afterwards cancelled.
    void queueInput(std::optional<QString> answer) { m_inputs.push_back(std::move(answer)); }
    // Answers of file and folder dialogs in order; afterwards empty (cancelled).
    void queueFileName(const QString &fileName) { m_fileNames.push_back(fileName); }
    // Prompts of the input boxes shown so far.
    const QStringList &inputPrompts() const { return m_inputPrompts; }
    // The save dialogs shown so far, each as caption/suggested name/filter.
    const QStringList &saveDialogs() const { return m_saveDialogs; }
    // The start folders of the file and folder dialogs shown so far.
    const QStringList &fileDialogFolders() const { return m_fileDialogFolders; }

    // The next answers, in order; afterwards the default answer.
    void queueAnswer(Answer answer) { m_answers.push_back(answer); }
    void setDefaultAnswer(Answer answer) { m_defaultAnswer = answer; }
    // What the next modal forms do, in order; afterwards the default handler (Rejected).
    void queueModal(ModalHandler handler) { m_modalHandlers.push_back(std::move(handler)); }
    void setDefaultModal(ModalHandler handler) { m_defaultModal = std::move(handler); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    bool wasShown(const QString &text) const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    QString lastCaption() const
    {
        return m_shown.isEmpty() ? QString() : m_shown.last().caption;
    }
    int modalCount() const { return m_modalCount; }
    // Documents and addresses opened so far; openDocument answers setDocumentsOpen (true).
    const QStringList &openedDocuments() const { return m_openedDocuments; }
    void setDocumentsOpen(bool open) { m_documentsOpen = open; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    std::deque<Answer> m_answers;
    Answer m_defaultAnswer = Answer::Ok;
    std::deque<ModalHandler> m_modalHandlers;
    ModalHandler m_defaultModal;
    int m_modalCount = 0;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_fileNames;
    QStringList m_inputPrompts;
    QStringList m_fileDialogFolders;
    QStringList m_saveDialogs;
    QStringList m_openedDocuments;
    bool m_documentsOpen = true;
};

} // namespace vcl
