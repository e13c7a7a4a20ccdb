/*
 * Defines the process-wide window pointer, null before any code can read it.
 */
#include "app/mainWindowInstance.h"

MainWindow* mainWindowInstance = nullptr;
