#include "sales/employee_list_openers.h"

#include "platform/vcl/dialogs.h"
#include "sales/Tfyggl.h"

#include <memory>

// Opens the staff list modally, either for browsing or as a picker that returns the current
// employee's ID when accepted. Both free the list when they return.
void OpenEmployeeList(QWidget &window)
{
    const auto list = std::make_unique<Tfyggl>(&window);
    vcl::ShowModal(list.get());
}

std::optional<int> ChooseEmployee(QWidget &window, const QPoint &position)
{
    const auto list = std::make_unique<Tfyggl>(&window);
    list->usePickerMode();
    list->setGeometry(position.x(), position.y(), 436, 333);
    if (vcl::ShowModal(list.get()) != QDialog::Accepted)
        return std::nullopt;
    return list->currentEmployeeId();
}
