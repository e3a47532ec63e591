#include "viewer/SharedGraphicsContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>


QT_BEGIN_NAMESPACE
// Qt's own setter of the context that Qt::AA_ShareOpenGLContexts makes at
// start; the browser engine makes its own the same way when it loads first.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* made = nullptr;

void release()
{
    delete made;
    made = nullptr;
}

} // namespace

namespace SharedGraphicsContext {

void ensure()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    made = new QOpenGLContext;
    made->setFormat(QSurfaceFormat::defaultFormat());
    // Kept even when the platform makes no context (offscreen, no driver),
    // as Qt keeps its own: the engine then draws without one.
    made->create();
    qt_gl_set_global_share_context(made);
    qAddPostRoutine(release);
}

} // namespace SharedGraphicsContext
