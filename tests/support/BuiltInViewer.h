#pragma once

class MainWindow;
class PostViewer;

// The window's tests make the viewer from the viewer's code linked into
// them, not from its plugin, so that they can look into it.
void useBuiltInViewer();

// The window's viewer, made now if it was not yet.
PostViewer& postViewer(MainWindow& window);
