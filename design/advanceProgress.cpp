/*
 * Moves an optional progress dialog, then delivers pending Qt events, so other slots may run
 * before the caller gets control back.
 */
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

void reachProgress(QProgressDialog* progress, int value)
{
  if (progress)
    progress->setValue(value);
  QCoreApplication::processEvents();
}

} // namespace design
