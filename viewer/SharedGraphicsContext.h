#pragma once

// The browser engine of the viewer draws with graphics contexts shared with
// Qt's own. Qt makes that shared context at start when asked to, which
// brings up the graphics driver (a tenth of a second and more on a software
// one) before the window can show. The program asks for it instead just
// before the viewer's plugin loads, after the first paint.
namespace SharedGraphicsContext {
// Makes the context every later one shares with, once; does nothing when
// there is one already.
void ensure();
} // namespace SharedGraphicsContext
