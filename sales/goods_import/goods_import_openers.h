#pragma once

class QTreeWidgetItem;
class QWidget;

// The goods tab's "文本导入" and "Excel导入" on the selected group node: right 19, a group
// other than the root, the wizard modal, then the log line. True when the wizard ran (the
// caller lists the group again).
bool ImportGoodsFromText(QWidget &window, const QTreeWidgetItem *group);
bool ImportGoodsFromExcel(QWidget &window, const QTreeWidgetItem *group);
