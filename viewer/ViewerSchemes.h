#pragma once

// Makes the viewer's private link scheme "zorv" and its picture scheme known
// to the browser engine.
// Must run before the QApplication is created.
void registerViewerSchemes();
