#include "design/advanceProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace design {

void advanceProgress(QProgressDialog* progress, int step)
{
  if (progress)
    progress->setValue(progress->value() + step);
  QCoreApplication::processEvents();
}

} // namespace design
