/*
 * Declares the Qt Test cases that give hostile post markup to the viewer, with one loopback server
 * recording what gets fetched.
 */
#pragma once

#include "fixture/FixtureServer.h"

#include <QObject>

class HostilePostsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    /* Qt Test runs this before each case and data row, so recorded requests don't carry over. */
    void init();
    void windowShowsHostilePostsHarmlessly();
    void clickedWebLinkOpensInTheBrowser();
    void titlesInPostsShowAsWrittenInToolTips();
    void viewerHoldsWhereABodyWasNotCleaned_data();
    void viewerHoldsWhereABodyWasNotCleaned();
    void picturesFromTheWebLoadOnlyWhenAllowed_data();
    void picturesFromTheWebLoadOnlyWhenAllowed();

private:
    FixtureServer mServer;
};
