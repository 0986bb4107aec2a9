/*
 * Builds the progress dialog: a hint label above a bar, in a vertical layout.
 */
#include "platform/vcl/TFmProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFmProgress::TFmProgress(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmProgress"));
    setWindowTitle(QStringLiteral("进度显示"));
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Only the minimum and the starting value are fixed here; the caller sets the maximum for its
    // work.
    ProgressBar->setMinimum(0);
    ProgressBar->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHint);
    layout->addWidget(ProgressBar);
    setMinimumWidth(360);
}
