#pragma once

// Makes the viewer's private schemes known to the browser engine: the
// command links "zorv", the pictures the library keeps and the long views'
// requests for posts.
// Must run before the QApplication is created.
void registerViewerSchemes();
