#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window "进度显示": a hint and a gauge. It has no behaviour of its own; a
// long command creates it, sets both while it works and frees it.
class TFmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFmProgress(QWidget *owner = nullptr);

    QLabel *lblHint = nullptr;
    QProgressBar *ProgressBar = nullptr;
};
