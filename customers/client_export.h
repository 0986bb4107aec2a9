#pragma once

class QWidget;

// The member grid's export: asks where to save the .xlsx, writes qryClient's members while
// the progress window shows how far it got, and says whether it was saved. False when
// nothing was written (cancelled or failed).
bool ExportClientsToExcel(QWidget *owner);
