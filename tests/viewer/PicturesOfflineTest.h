#pragma once

#include "fixture/FixtureServer.h"

#include <QObject>

class PicturesOfflineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedPicturesShowWithoutTheNetwork_data();
    void storedPicturesShowWithoutTheNetwork();
    void picturesTooLargeToDecodeAreNeverGivenToTheEngine();

private:
    FixtureServer mServer;
};
