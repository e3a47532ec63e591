/*
 * Declares the layout checks for hostile and very wide post bodies.
 */
#pragma once

#include <QObject>

class PostBoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void hostileStylesStayInTheirPost_data();
    void hostileStylesStayInTheirPost();
    void widePicturesStillScrollIntoView();
};
