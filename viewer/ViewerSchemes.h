#pragma once

// Makes the viewer's private link scheme "zorv" known to the browser engine.
// Must run before the QApplication is created.
void registerViewerSchemes();
