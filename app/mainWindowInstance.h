#pragma once

class MainWindow;

// The one main window, from the moment it has passed the OpenGL check until start-up returns;
// null before. The crash report grabs it and parents its dialog on it.
extern MainWindow* mainWindowInstance;
