/*
 * Maps the dialog service's icon, button set and answer values to their QMessageBox counterparts
 * and builds the box from them. The box comes back unshown and owned by the caller, who decides
 * how to run it.
 */
#include "platform/vcl/message_box.h"

namespace vcl {
namespace {

// Icon::None, and any value not listed, gives no icon.
QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Buttons::Ok, and any value not listed, gives the single Ok button.
QMessageBox::StandardButtons qtButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Answer::Ok, and any value not listed, maps to the Ok button.
QMessageBox::StandardButton qtButton(Answer answer)
{
    switch (answer) {
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

std::unique_ptr<QMessageBox> BuildMessageBox(const QString &text, const QString &caption,
                                             Buttons buttons, Icon icon,
                                             std::optional<Answer> preselected, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), caption, text, qtButtons(buttons),
                                             parent);
    // A preselected answer whose button the box lacks leaves Qt's own choice of default button.
    // Yes on an OkCancel box is one such case.
    if (preselected && box->button(qtButton(*preselected)))
        box->setDefaultButton(qtButton(*preselected));
    return box;
}

} // namespace vcl
