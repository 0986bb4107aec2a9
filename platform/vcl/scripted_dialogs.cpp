/*
 * Records each dialog request that tested code makes and answers it from queues filled beforehand,
 * so code that asks the user runs without blocking. The constructor installs the object as the
 * dialog service, and the destructor removes it only if it is still the installed one. Each kind
 * of dialog has its own queue, consumed front first. When a queue is empty, message boxes give the
 * default answer, modal forms get the default handler or Rejected, input boxes give nothing and
 * file dialogs give an empty name.
 */
#include "platform/vcl/scripted_dialogs.h"

#include <QDialog>

#include <utility>

namespace vcl {

ScriptedDialogs::ScriptedDialogs()
{
    setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // An instance created later may have replaced this one, so clearing only this registration
    // leaves that one installed.
    if (&dialogs() == this)
        setDialogService(nullptr);
}

Answer ScriptedDialogs::messageBox(const QString &text, const QString &caption, Buttons buttons,
                                   Icon icon, std::optional<Answer> preselected)
{
    m_shown.append({text, caption, buttons, icon, preselected});
    Answer answer = m_defaultAnswer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // An answer the box cannot give falls back to the box's first button.
    const bool yesNo = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
    // For example, a queued Ok on a YesNo box returns Yes, and a queued No on an Ok/Cancel box
    // returns Cancel.
    if (yesNo && answer == Answer::Ok)
        return Answer::Yes;
    if (!yesNo && (answer == Answer::Yes || answer == Answer::No))
        return answer == Answer::Yes ? Answer::Ok : Answer::Cancel;
    return answer;
}

int ScriptedDialogs::showModal(QDialog *form)
{
    ++m_modalCount;
    ModalHandler handler = m_defaultModal;
    if (!m_modalHandlers.empty()) {
        handler = std::move(m_modalHandlers.front());
        m_modalHandlers.pop_front();
    }
    if (!handler)
        return QDialog::Rejected;
    const int result = handler(form);
    // The form's result is set as if it had been closed with that value, so callers reading
    // result() afterwards see the handler's answer.
    form->setResult(result);
    return result;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString &caption, const QString &prompt,
                                                 const QString &, bool)
{
    m_inputPrompts.append(caption + u'/' + prompt);
    if (m_inputs.empty())
        return std::nullopt;
    const std::optional<QString> answer = std::exchange(m_inputs.front(), std::nullopt);
    m_inputs.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(const QString &, const QString &, const QString &folder)
{
    m_fileDialogFolders.append(folder);
    if (m_fileNames.empty())
        return QString();
    const QString name = m_fileNames.front();
    m_fileNames.pop_front();
    return name;
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &suggestedName,
                                      const QString &filter)
{
    m_saveDialogs.append(caption + u'/' + suggestedName + u'/' + filter);
    return openFileName(caption, filter, QString());
}

QString ScriptedDialogs::folderName(const QString &prompt, const QString &folder)
{
    return openFileName(prompt, QString(), folder);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown &shown : m_shown)
        result.append(shown.text);
    return result;
}

bool ScriptedDialogs::wasShown(const QString &text) const
{
    return texts().contains(text);
}

bool ScriptedDialogs::openDocument(const QString &target)
{
    m_openedDocuments.append(target);
    return m_documentsOpen;
}

} // namespace vcl
