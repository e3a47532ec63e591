#pragma once

// Makes the viewer's private schemes known to the browser engine: the
// command links "zorv", the pictures the library keeps and the long views'
// requests for posts.
// Must run before any of the engine's objects is made: the viewer's
// plugin runs it as it loads.
void registerViewerSchemes();
