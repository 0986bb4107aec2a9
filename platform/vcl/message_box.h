#pragma once

#include "platform/vcl/dialogs.h"

#include <QMessageBox>

#include <memory>
#include <optional>

namespace vcl {

// The Qt box that the real dialog service shows: icon, caption, text and buttons, with
// `preselected` as its default button when the box has it.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString &text, const QString &caption,
                                             Buttons buttons, Icon icon,
                                             std::optional<Answer> preselected, QWidget *parent);

} // namespace vcl
