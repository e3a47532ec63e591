/*
 * Declares Qt Test cases for threads too long to load whole.
 */
#pragma once

#include <QObject>

class LongViewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAtTheFirstUnreadPost_data();
    void opensAtTheFirstUnreadPost();
    void everyPostIsReachableAndMarksAsInTheWholePage();
};
