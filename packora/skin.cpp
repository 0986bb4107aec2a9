/*
 * Returns the main window's look as one Qt style sheet. Its rules select widgets by object name
 * (FrmMain, Panel1, Panel2, ListBox1), so they affect only widgets with those names. Each panel's
 * edges are white on the top and left and darker on the right and bottom. The button rules cover
 * only push buttons inside Panel1.
 */
#include "packora/skin.h"

namespace packora {

QString windowStyleSheet()
{
    // A light blue skin: raised panels, gradient buttons, a plain list.
    return QStringLiteral(R"(
#FrmMain {
    background-color: #e9eff7;
}
#Panel1, #Panel2 {
    background-color: #dde6f2;
    border-top: 1px solid #ffffff;
    border-left: 1px solid #ffffff;
    border-right: 1px solid #9fb1c9;
    border-bottom: 1px solid #9fb1c9;
}
#Panel1 QPushButton {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfeff, stop:1 #cfdcee);
    border: 1px solid #7f97b8;
    border-radius: 3px;
    color: #1d2b40;
}
#Panel1 QPushButton:hover {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3ecf8);
    border-color: #4f77ad;
}
#Panel1 QPushButton:pressed {
    background-color: #bccde4;
}
#Panel1 QPushButton:focus {
    border-color: #3466a8;
}
#ListBox1 {
    background-color: #ffffff;
    border: 1px solid #9fb1c9;
    selection-background-color: #3466a8;
    selection-color: #ffffff;
}
)");
}

}  // namespace packora
